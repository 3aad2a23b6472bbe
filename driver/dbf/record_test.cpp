/*
 * Runs the record exports against real table files in a scratch directory, with a fake engine that
 * collects raised errors. Each test starts on a fresh table with NAME (six characters) and NUM
 * (four digits), open exclusively in work area 1. Many tests reopen the table, then check both the
 * exports' results and the raw file bytes: the count at header offset 4, the 0x1A end marker, and
 * each record's leading status byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/files/system_file.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::GetLe32;
using qrd::dbf::StateOf;
using qrd::testing::FakeEngine;

// The 32-byte main header, one 32-byte descriptor for each of the two fields, and the terminating
// byte: 97 bytes.
constexpr uint16_t kHeaderLength = 32 * 3 + 1;
// Status byte, NAME and NUM: 11 bytes per record.
constexpr uint16_t kRecordLength = 1 + 6 + 4;

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    path_ = dir_ + "rec.dbf";
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa_, dir_ + "rec", {Char("NAME", 6), Numeric("NUM", 4, 0)}), 1);
  }

  void TearDown() override {
    // Open files outlive the engine memory they live in otherwise.
    if (wa_ != nullptr) dbfClose(wa_);
  }

  // Appends count records "R<n>" / n and closes the table.
  void Fill(int count) {
    // Records go through the open work area, and nothing here closes the table. For i = 3 the body
    // is "R3    " + "   3". The number must fit in four characters, so count stays below 10000.
    for (int i = 1; i <= count; ++i) {
      std::string body = "R" + std::to_string(i);
      body.resize(6, ' ');
      std::string num = std::to_string(i);
      body += std::string(4 - num.size(), ' ') + num;
      AppendRecord(wa_, body);
    }
  }

  void Reopen(bool readOnly = false) {
    if (wa_ != nullptr) {
      // wa_ is cleared before the assertion, so a failed close is not repeated by TearDown.
      uint16_t closed = dbfClose(wa_);
      wa_ = nullptr;
      ASSERT_EQ(closed, 1);
    }
    wa_ = OpenTable(engine_, 1, path_, false, readOnly);
    ASSERT_NE(wa_, nullptr);
  }

  uint32_t Count() {
    uint32_t count = 0;
    dbfRecCount(wa_, &count);
    return count;
  }

  int32_t Flag(uint16_t (*query)(WORKAREA*, int32_t*)) {
    int32_t flag = -1;
    query(wa_, &flag);
    return flag;
  }

  FakeEngine engine_;
  std::string dir_, path_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(Records, AppendedRecordsSurviveReopeningWithHeaderCountAndEndMarker) {
  Fill(3);
  Reopen();
  EXPECT_EQ(Count(), 3u);
  std::vector<uint8_t> bytes = ReadFileBytes(path_);
  ASSERT_EQ(bytes.size(), kHeaderLength + 3u * kRecordLength + 1);
  EXPECT_EQ(qrd::GetLe32(&bytes[4]), 3u);
  EXPECT_EQ(bytes.back(), 0x1A);
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(dbfGo(wa_, n), 1);
    std::string expected = " R" + std::to_string(n) + "    " + "   " + std::to_string(n);
    EXPECT_EQ(CurrentRecord(wa_), expected);
    VALUE recno{};
    dbfRecno(wa_, &recno);
    EXPECT_EQ(recno.data.i32, static_cast<int32_t>(n));
  }
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(Records, AnExclusiveTableWritesItsCountAtCommitAndAtClose) {
  Fill(3);
  EXPECT_EQ(GetLe32(&ReadFileBytes(path_)[4]), 0u) << "no count written per append";
  ASSERT_EQ(dbfFlush(wa_), 1);
  std::vector<uint8_t> bytes = ReadFileBytes(path_);
  ASSERT_EQ(bytes.size(), kHeaderLength + 3u * kRecordLength + 1) << "the commit writes it all";
  EXPECT_EQ(GetLe32(&bytes[4]), 3u);
  // Offset 97 + 2 × 11 + 1 = 120 is the first NAME character of record 3.
  EXPECT_EQ(bytes[kHeaderLength + 2 * kRecordLength + 1], 'R');
  EXPECT_EQ(bytes.back(), 0x1A);

  Fill(2);
  EXPECT_EQ(Count(), 5u);
  Reopen();
  bytes = ReadFileBytes(path_);
  EXPECT_EQ(GetLe32(&bytes[4]), 5u);
  EXPECT_EQ(bytes.size(), kHeaderLength + 5u * kRecordLength + 1);
  EXPECT_EQ(Count(), 5u);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(Records, AKilledAppenderLeavesTheRecordsThatReachedTheFile) {
  // The process dies after its second write of records: nothing later (no
  // count, no further records) reaches the file.
  static int systemWrites = 0;
  // The gate lambda captures nothing, so its counter is a static, reset here for a repeated run.
  systemWrites = 0;
  qrd::files::SetWriteGate([](int, int64_t, uint64_t) { return ++systemWrites <= 2; });
  const int appended = 20000;
  auto body = [](int n) {
    std::string text = "R" + std::to_string(n);
    text.resize(6, ' ');
    const std::string num = std::to_string(n % 10000);
    return text + std::string(4 - num.size(), ' ') + num;
  };
  for (int n = 1; n <= appended; ++n) AppendRecord(wa_, body(n));
  dbfClose(wa_);
  wa_ = nullptr;
  qrd::files::SetWriteGate(nullptr);
  ASSERT_GT(systemWrites, 2);

  const std::vector<uint8_t> bytes = ReadFileBytes(path_);
  EXPECT_EQ(GetLe32(&bytes[4]), 0u) << "the count was never written";
  // Integer division drops the end marker and any fraction of a record. For example, 131 bytes
  // give (131 − 97) / 11 = 3.
  const uint32_t onDisk = static_cast<uint32_t>((bytes.size() - kHeaderLength) / kRecordLength);
  ASSERT_GT(onDisk, 0u);
  ASSERT_LT(onDisk, static_cast<uint32_t>(appended));
  Reopen();
  // The reported count matches the whole records in the file, not the zero in the header.
  EXPECT_EQ(Count(), onDisk);
  for (uint32_t n = 1; n <= onDisk; ++n) {
    ASSERT_EQ(dbfGo(wa_, n), 1);
    ASSERT_EQ(CurrentRecord(wa_), " " + body(static_cast<int>(n))) << n;
  }
  // The next writer goes on after the last whole record.
  AppendRecord(wa_, body(onDisk + 1));
  Reopen();
  EXPECT_EQ(Count(), onDisk + 1);
  EXPECT_EQ(GetLe32(&ReadFileBytes(path_)[4]), onDisk + 1);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(Records, AWalkInRecordOrderReadsWhatTheTableWroteMeanwhile) {
  Fill(5);
  Reopen();  // exclusive: the records of a walk come in runs
  ASSERT_EQ(dbfGo(wa_, 3), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  uint16_t deleted = 0;
  ASSERT_EQ(dbfSkip(wa_, 1), 1);
  ASSERT_EQ(dbfDeleted(wa_, &deleted), 1);  // reads record 2, and 3 to 5 with it
  EXPECT_EQ(CurrentRecord(wa_), " R2       2");
  // Packing moves record 4 to 3 without reading through the walk.
  ASSERT_EQ(dbfPack(wa_), 1);
  // The run read with record 2 still holds the old record 3. The pack's writes change the file's
  // write count that Serves compares, so record 3 is read again and now holds R4.
  ASSERT_EQ(dbfSkip(wa_, 1), 1);
  ASSERT_EQ(dbfDeleted(wa_, &deleted), 1);
  EXPECT_EQ(CurrentRecord(wa_), " R4       4");
  ASSERT_EQ(dbfSkip(wa_, 1), 1);
  ASSERT_EQ(dbfDeleted(wa_, &deleted), 1);
  EXPECT_EQ(CurrentRecord(wa_), " R5       5");
  ASSERT_EQ(dbfSkip(wa_, 1), 1);
  // After the pack the table has four records, so the skip from record 4 reaches EOF.
  EXPECT_EQ(Flag(dbfEof), 1);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(Records, GoingPastTheEndReachesThePhantomRecord) {
  // Empty table: record 1 is the phantom record, with BOF and EOF.
  EXPECT_EQ(dbfGo(wa_, 1), 0);
  EXPECT_EQ(Flag(dbfBof), 1);
  EXPECT_EQ(Flag(dbfEof), 1);
  EXPECT_TRUE(engine_.errors().empty());

  Fill(10);
  struct Case {
    uint32_t recno;
    uint16_t result;
    uint32_t current;
    int32_t eof;
    int32_t error;
  } cases[] = {
      {5, 1, 5, 0, 0},   {0, 0, 11, 1, 0},  {1, 1, 1, 0, 0},
      {11, 0, 11, 1, 0}, {12, 0, 11, 1, qrd::kErrRecordNumber},
  };
  // Going to 0 or to count + 1 = 11 lands on the phantom without an error. Going to 12 lands there
  // too but raises the record-number error. BOF stays 0 because the table is not empty.
  for (const Case& c : cases) {
    engine_.ClearErrors();
    EXPECT_EQ(dbfGo(wa_, c.recno), c.result) << c.recno;
    EXPECT_EQ(StateOf(wa_)->recno, c.current) << c.recno;
    EXPECT_EQ(Flag(dbfEof), c.eof) << c.recno;
    EXPECT_EQ(Flag(dbfBof), 0) << c.recno;
    EXPECT_EQ(engine_.LastErrorCode(), c.error) << c.recno;
  }
  // The phantom buffer is all spaces, status byte included.
  dbfGo(wa_, 0);
  EXPECT_EQ(CurrentRecord(wa_), std::string(kRecordLength, ' '));
}

TEST_F(Records, ChangesReachTheFileBeforeTheTableMovesOn) {
  Fill(2);
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  std::string image = " CHANGED 42";
  ASSERT_EQ(dbfPutRec(wa_, reinterpret_cast<const uint8_t*>(image.data())), 1);
  EXPECT_EQ(dbfGo(wa_, 0), 0);  // to the phantom record: the change is written first
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  EXPECT_EQ(CurrentRecord(wa_), image);

  // Going cold drops a change without writing it.
  std::string dropped = " DROPPED 99";
  ASSERT_EQ(dbfPutRec(wa_, reinterpret_cast<const uint8_t*>(dropped.data())), 1);
  ASSERT_EQ(dbfGoCold(wa_), 1);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  EXPECT_EQ(CurrentRecord(wa_), image);
}

TEST_F(Records, DeleteAndRecallChangeTheStatusByte) {
  Fill(2);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  uint16_t deleted = 0;
  dbfDeleted(wa_, &deleted);
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  // kHeaderLength + kRecordLength is the status byte of record 2, which holds the deleted mark
  // after the flush.
  EXPECT_EQ(ReadFileBytes(path_)[kHeaderLength + kRecordLength], '*');

  Reopen();
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  dbfDeleted(wa_, &deleted);
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(dbfRecall(wa_), 1);
  dbfDeleted(wa_, &deleted);
  EXPECT_EQ(deleted, 0);
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  EXPECT_EQ(ReadFileBytes(path_)[kHeaderLength + kRecordLength], ' ');

  // Encrypted status bytes keep their encrypted form.
  Reopen();
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  ASSERT_EQ(dbfSetPassword(wa_, "secret"), 1);
  std::string image = "ER1       1";
  ASSERT_EQ(dbfPutRec(wa_, reinterpret_cast<const uint8_t*>(image.data())), 1);
  // With a password set, delete maps the encrypted status E to D and recall maps it back, both in
  // the buffer only.
  ASSERT_EQ(dbfDelete(wa_), 1);
  EXPECT_EQ(CurrentRecord(wa_)[0], 'D');
  ASSERT_EQ(dbfRecall(wa_), 1);
  EXPECT_EQ(CurrentRecord(wa_)[0], 'E');
  // Going cold drops the change, so closing does not write it.
  dbfGoCold(wa_);
}

TEST_F(Records, KeepModeAppendsACopyOfTheCurrentRecord) {
  Fill(2);
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  // Keep mode copies the current record 1 into a new last record 3, and the table then stands on
  // that record.
  EXPECT_EQ(dbfAppend(wa_, 1), 0);
  EXPECT_EQ(StateOf(wa_)->recno, 3u);
  Reopen();
  EXPECT_EQ(Count(), 3u);
  ASSERT_EQ(dbfGo(wa_, 3), 1);
  EXPECT_EQ(CurrentRecord(wa_), " R1       1");
}

TEST_F(Records, ReadOnlyTablesRefuseChanges) {
  Fill(1);
  Reopen(true);
  std::vector<uint8_t> before = ReadFileBytes(path_);
  // A plain append on a read-only table returns 5 and raises the read-only error. Mode 2 also
  // returns 5 but raises nothing.
  EXPECT_EQ(dbfAppend(wa_, 0), 5);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrReadOnly);
  engine_.ClearErrors();
  EXPECT_EQ(dbfAppend(wa_, 2), 5);
  EXPECT_TRUE(engine_.errors().empty());
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  EXPECT_EQ(dbfDelete(wa_), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrReadOnly);
  EXPECT_EQ(dbfZap(wa_), 0);
  EXPECT_EQ(dbfPack(wa_), 0);
  EXPECT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  EXPECT_EQ(ReadFileBytes(path_), before);
}

TEST_F(Records, PutRecNeedsARecordNumber) {
  Fill(1);
  // Forcing recno to 0 in the state reaches the check that comes before any flush or load.
  StateOf(wa_)->recno = 0;
  std::string image(kRecordLength, ' ');
  EXPECT_EQ(dbfPutRec(wa_, reinterpret_cast<const uint8_t*>(image.data())), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrRecordNumber);
}

}  // namespace
