#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/frame/little_endian.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/message_window.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::GetLe32;
using qrd::dbf::StateOf;
using qrd::testing::FakeEngine;

class PackZap : public ::testing::Test {
 protected:
  void Make(const std::vector<FieldDefinition>& fields, int n, std::initializer_list<int> deleted) {
    dir_ = ScratchDir();
    path_ = dir_ + "pz.dbf";
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa_, dir_ + "pz", fields), 1);
    for (int i = 1; i <= n; ++i) AppendRecord(wa_, std::to_string(i));
    for (int i : deleted) {
      ASSERT_EQ(dbfGo(wa_, i), 1);
      ASSERT_EQ(dbfDelete(wa_), 1);
    }
  }

  void TearDown() override {
    if (wa_ != nullptr) dbfClose(wa_);
  }

  uint32_t Count() {
    uint32_t count = 0;
    dbfRecCount(wa_, &count);
    return count;
  }

  // Closes the table and returns the file.
  std::vector<uint8_t> CloseAndRead() {
    EXPECT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
    return ReadFileBytes(path_);
  }

  FakeEngine engine_;
  std::string dir_, path_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(PackZap, PackKeepsTheActiveRecordsInOrder) {
  Make({Char("N", 3)}, 6, {2, 3, 6});
  ASSERT_EQ(dbfPack(wa_), 1);
  EXPECT_EQ(Count(), 3u);
  std::vector<std::string> kept;
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(dbfGo(wa_, n), 1);
    kept.push_back(CurrentRecord(wa_));
  }
  EXPECT_EQ(kept, (std::vector<std::string>{" 1  ", " 4  ", " 5  "}));
  std::vector<uint8_t> bytes = CloseAndRead();
  ASSERT_EQ(bytes.size(), 65u + 3 * 4 + 1);
  EXPECT_EQ(qrd::GetLe32(&bytes[4]), 3u);
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(PackZap, PackOfAnAllDeletedTableLeavesHeaderAndEndMarker) {
  Make({Char("N", 3)}, 4, {1, 2, 3, 4});
  ASSERT_EQ(dbfPack(wa_), 1);
  EXPECT_EQ(Count(), 0u);
  EXPECT_TRUE(StateOf(wa_)->eof);
  std::vector<uint8_t> bytes = CloseAndRead();
  ASSERT_EQ(bytes.size(), 65u + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(qrd::GetLe32(&bytes[4]), 0u);
}

// Only "*" and "D" mark a record deleted: a record with any other status
// byte is live to dbfDeleted and survives pack.
TEST_F(PackZap, RecordsWithAnUnknownStatusByteAreLiveAndKept) {
  Make({Char("N", 3)}, 4, {3});
  std::vector<uint8_t> bytes = CloseAndRead();
  bytes[65 + 1 * 4] = 'X';
  bytes[65 + 3 * 4] = 0;
  WriteFileBytes(path_, bytes);
  wa_ = OpenTable(engine_, 1, path_);
  ASSERT_NE(wa_, nullptr);
  for (uint32_t n : {2u, 4u}) {
    ASSERT_EQ(dbfGo(wa_, n), 1);
    uint16_t deleted = 1;
    ASSERT_EQ(dbfDeleted(wa_, &deleted), 1);
    EXPECT_EQ(deleted, 0) << n;
  }
  ASSERT_EQ(dbfPack(wa_), 1);
  EXPECT_EQ(Count(), 3u);
  std::vector<std::string> kept;
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(dbfGo(wa_, n), 1);
    kept.push_back(CurrentRecord(wa_));
  }
  EXPECT_EQ(kept, (std::vector<std::string>{" 1  ", "X2  ", std::string(1, '\0') + "4  "}));
}

struct Received {
  std::vector<intptr_t> wParams;
};

void Collect(void* context, int message, intptr_t wParam, intptr_t lParam) {
  EXPECT_EQ(message, platform::kWmKeyDown);
  EXPECT_EQ(lParam, 0);
  static_cast<Received*>(context)->wParams.push_back(wParam);
}

TEST_F(PackZap, PackReportsEachNewPercentageOfItsChunks) {
  // 10,000-byte records: six of them fill a 64,512-byte chunk, so the
  // chunks of 20 records start at records 1, 7, 13 and 19.
  Make({Char("A", 9999)}, 20, {5});
  Received received;
  void* window = platform::RegisterMessageWindow(Collect, &received);
  wa_->progressWindow = window;
  ASSERT_EQ(dbfPack(wa_), 1);
  EXPECT_EQ(received.wParams, (std::vector<intptr_t>{-5, -35, -65, -95, -100}));
  EXPECT_EQ(Count(), 19u);

  // A handle that is no longer a window is dropped.
  platform::UnregisterMessageWindow(window);
  ASSERT_EQ(dbfPack(wa_), 1);
  EXPECT_EQ(Value(wa_->progressWindow), nullptr);
}

TEST_F(PackZap, ZapEmptiesTableAndMemoFile) {
  Make({Char("N", 3), {"TEXT", 3072, 'M', 10, 0}}, 3, {});
  std::vector<uint8_t> garbage(2000, 'x');
  WriteFileBytes(dir_ + "PZ.DBT.old", garbage);
  ASSERT_EQ(dbfZap(wa_), 1);
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(StateOf(wa_)->recno, 1u);
  EXPECT_TRUE(StateOf(wa_)->bof);
  EXPECT_TRUE(StateOf(wa_)->eof);
  EXPECT_EQ(Value(wa_->memoOpen), 1);
  EXPECT_EQ(ReadFileBytes(dir_ + "pz.dbt").size(), 24u);
  // The table takes new records after the zap.
  AppendRecord(wa_, "new");
  std::vector<uint8_t> bytes = CloseAndRead();
  ASSERT_EQ(bytes.size(), 97u + 14 + 1);
  EXPECT_EQ(qrd::GetLe32(&bytes[4]), 1u);
  EXPECT_EQ(bytes[97 + 1], 'n');
}

TEST_F(PackZap, SharedTablesAreRefused) {
  Make({Char("N", 3)}, 2, {1});
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = OpenTable(engine_, 1, path_, true);
  ASSERT_NE(wa_, nullptr);
  std::vector<uint8_t> before = ReadFileBytes(path_);
  EXPECT_EQ(dbfPack(wa_), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrExclusiveRequired);
  engine_.ClearErrors();
  EXPECT_EQ(dbfZap(wa_), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrExclusiveRequired);
  EXPECT_EQ(ReadFileBytes(path_), before);
}

// A pack killed halfway leaves the copies and its journal, both put back
// at the next open. The journal takes the case of the table's extension
// ("pz.pk$"); one spelled in another case, as an earlier build or another
// file system left it, is put back just the same.
TEST_F(PackZap, AnInterruptedPackIsPutBackWhateverTheCaseOfItsJournal) {
  for (const char* journal : {"pz.pk$", "pz.PK$", "PZ.PK$"}) {
    SCOPED_TRACE(journal);
    Make({Char("N", 3)}, 3, {2});
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
    const std::vector<uint8_t> before = ReadFileBytes(path_);
    WriteFileBytes(path_ + "$", before);
    WriteFileBytes(path_, std::vector<uint8_t>(before.begin(), before.begin() + 40));
    const std::string line = path_ + "\n";
    WriteFileBytes(dir_ + journal, std::vector<uint8_t>(line.begin(), line.end()));

    wa_ = OpenTable(engine_, 1, dir_ + "PZ", false);
    ASSERT_NE(wa_, nullptr);
    EXPECT_EQ(Count(), 3u);
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
    EXPECT_EQ(ReadFileBytes(path_), before);
    EXPECT_NE(access((dir_ + journal).c_str(), F_OK), 0);
    EXPECT_NE(access((path_ + "$").c_str(), F_OK), 0);
  }
}

}  // namespace
