// Table passwords and whole-table encryption through the driver's exports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/table_test_support.h"
#include "driver/files/cipher.h"
#include "driver/files/lock_regions.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/ntx_test_support.h"
#include "platform/byte_range_lock.h"
#include "platform/message_window.h"
#include "platform/paths.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::testing::FakeEngine;

// 97 bytes: the 32-byte table header, one 32-byte descriptor for each of the two fields, and one
// terminator byte.
constexpr size_t kHeaderLength = 32 * 3 + 1;  // two fields
// 16 bytes: the status byte, then NAME (10) and NUM (5).
constexpr size_t kRecordLength = 1 + 10 + 5;

// Each body is 15 characters, NAME then NUM, so it fills a record after its status byte. SetUp
// deletes the fourth body ("Maus").
const std::vector<std::string> kBodies = {"Haus      12345", "Hund        -17", "Katze     00000",
                                          "Maus          1", "Baum      99999", "Rad           0"};

// Keeps the wParam of key-down messages only. The expected list in the first test shows that each
// progress report arrives as its percentage negated.
void CollectProgress(void* context, int message, intptr_t wParam, intptr_t) {
  if (message == platform::kWmKeyDown) static_cast<std::vector<intptr_t>*>(context)->push_back(wParam);
}

// Each test starts from a closed two-field table with six records, record 4 deleted. plain_ holds
// its bytes, so tests can check that a file went back to them exactly.
class Encryption : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    path_ = dir_ + "words.dbf";
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa, dir_ + "words", {Char("NAME", 10), Char("NUM", 5)}), 1);
    for (const std::string& body : kBodies) AppendRecord(wa, body);
    ASSERT_EQ(dbfGo(wa, 4), 1);
    ASSERT_EQ(dbfDelete(wa), 1);
    ASSERT_EQ(dbfClose(wa), 1);
    plain_ = ReadFileBytes(path_);
    // 97 + 6 * 16 + 1 = 194 bytes: the header, six records and one trailing byte.
    ASSERT_EQ(plain_.size(), kHeaderLength + kBodies.size() * kRecordLength + 1);
  }

  void TearDown() override {
    // Closes a table that a failing assertion left open.
    if (wa_ != nullptr) dbfClose(wa_);
  }

  // Opens words.dbf in work area 1. Shared and read-only are off unless asked for.
  void Open(bool shared = false, bool readOnly = false) {
    wa_ = OpenTable(engine_, 1, path_, shared, readOnly);
    ASSERT_NE(wa_, nullptr);
  }
  void Close() {
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
  }

  // The stored bytes of record n (1-based), status byte included.
  static std::vector<uint8_t> StoredRecord(const std::vector<uint8_t>& file, size_t n) {
    // Record n starts after the header at (n - 1) * 16. For example, record 3 starts at 97 + 32 =
    // 129.
    auto at = file.begin() + static_cast<long>(kHeaderLength + (n - 1) * kRecordLength);
    return {at, at + kRecordLength};
  }

  // Every record read through the driver, with the status byte.
  std::vector<std::string> ReadAll() {
    // Each entry is the status letter followed by the 15-byte body. On an encrypted table read
    // with its password, that letter is 'E' or 'D'.
    std::vector<std::string> records;
    for (uint32_t n = 1; n <= kBodies.size(); ++n) {
      EXPECT_EQ(dbfGo(wa_, n), 1);
      records.push_back(CurrentRecord(wa_));
    }
    return records;
  }

  FakeEngine engine_;
  std::string dir_, path_;
  std::vector<uint8_t> plain_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(Encryption, EncryptThenDecryptRestoresTheTableByteForByte) {
  Open();
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  std::vector<intptr_t> progress;
  // Registered before the run and unregistered right after it, so only the encryption run's
  // reports are collected.
  void* window = platform::RegisterMessageWindow(CollectProgress, &progress);
  wa_->progressWindow = window;
  ASSERT_EQ(dbfEncryptDbf(wa_), 1);
  platform::UnregisterMessageWindow(window);
  Close();

  // recno * 100 / 6 truncates to 16, 33, 50, 66, 83 and 100, one report per record with 100 seen
  // once, each negated.
  EXPECT_EQ(progress, (std::vector<intptr_t>{-16, -33, -50, -66, -83, -100}));
  const std::vector<uint8_t> encrypted = ReadFileBytes(path_);
  ASSERT_EQ(encrypted.size(), plain_.size());
  // The plain table starts with 0x03 (see the next test); the whole-table run changes that version
  // byte.
  EXPECT_EQ(encrypted[0], 0x06);
  uint8_t key[8];
  qrd::files::DeriveRecordKey("Geheim", key);
  for (size_t n = 1; n <= kBodies.size(); ++n) {
    std::vector<uint8_t> stored = StoredRecord(encrypted, n);
    // Deleted records keep 'D'; every other stored status becomes 'E'.
    EXPECT_EQ(stored[0], n == 4 ? 'D' : 'E') << n;
    std::vector<uint8_t> plain = StoredRecord(plain_, n);
    // Only the 15 bytes after the status byte are ciphered. Decrypting them with a key derived
    // from the same password gives back the plain bytes.
    EXPECT_NE(std::memcmp(stored.data() + 1, plain.data() + 1, kRecordLength - 1), 0) << n;
    qrd::files::DecryptBytes(key, stored.data() + 1, kRecordLength - 1);
    EXPECT_EQ(std::memcmp(stored.data() + 1, plain.data() + 1, kRecordLength - 1), 0) << n;
  }

  // Reopened with the password, every record reads back as it was.
  Open();
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  std::vector<std::string> records = ReadAll();
  for (size_t n = 1; n <= kBodies.size(); ++n) {
    EXPECT_EQ(records[n - 1], std::string(n == 4 ? "D" : "E") + kBodies[n - 1]);
  }
  ASSERT_EQ(dbfDecryptDbf(wa_), 1);
  // A successful decryption run clears the password, so later reads see the stored bytes as they
  // are.
  EXPECT_EQ(wa_->passwordSet, 0);
  Close();
  EXPECT_EQ(ReadFileBytes(path_), plain_);
  EXPECT_TRUE(engine_.errors().empty());
}

// With a password set but no whole-table run, each record written is still ciphered on its own.
// Records not written stay plain.
TEST_F(Encryption, RecordsWrittenUnderAPasswordAreStoredEncrypted) {
  Open(true);
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  AppendRecord(wa_, "Neu       00007");
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  Close();
  const std::vector<uint8_t> file = ReadFileBytes(path_);
  EXPECT_EQ(file[0], 0x03);  // only the whole-table run marks the table
  // Record 1 was never written, so it is byte-identical to the plain table.
  EXPECT_EQ(StoredRecord(file, 1), StoredRecord(plain_, 1));
  EXPECT_EQ(StoredRecord(file, 2)[0], 'D');
  // Record 7 is the appended one.
  EXPECT_EQ(StoredRecord(file, 7)[0], 'E');

  Open();
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  ASSERT_EQ(dbfGo(wa_, 7), 1);
  EXPECT_EQ(CurrentRecord(wa_), "ENeu       00007");
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  EXPECT_EQ(CurrentRecord(wa_), "D" + kBodies[1]);
}

// Encrypted under a ten-character password, the table reads correctly under its first eight
// characters. Under "Kennwor" it reads as wrong bytes of full length, and no error is raised.
TEST_F(Encryption, WrongOrLongerPasswords) {
  Open();
  ASSERT_EQ(dbfSetPassword(wa_, "Kennwort99"), 1);
  ASSERT_EQ(dbfEncryptDbf(wa_), 1);
  Close();

  Open();
  ASSERT_EQ(dbfSetPassword(wa_, "Kennwort"), 1);  // the first eight characters are the password
  EXPECT_EQ(ReadAll()[0], "E" + kBodies[0]);
  ASSERT_EQ(dbfSetPassword(wa_, "Kennwor"), 1);
  const std::vector<std::string> wrong = ReadAll();
  for (size_t n = 0; n < kBodies.size(); ++n) {
    EXPECT_EQ(wrong[n].size(), kRecordLength);
    EXPECT_NE(wrong[n].substr(1), kBodies[n]) << n;
  }
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(Encryption, SettingThePasswordRereadsTheCurrentRecord) {
  Open();
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  ASSERT_EQ(dbfEncryptDbf(wa_), 1);
  // A null password only clears the flag. The current record is not reread, and record 2 then
  // shows its ciphered body.
  ASSERT_EQ(dbfSetPassword(wa_, nullptr), 1);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  EXPECT_NE(CurrentRecord(wa_).substr(1), kBodies[1]);  // stored bytes, undecrypted
  // dbfSetPassword rereads the current record with the new key, so no dbfGo is needed before the
  // check.
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  EXPECT_EQ(CurrentRecord(wa_), "E" + kBodies[1]);
}

// Without a password both runs return 0 and raise nothing. On a read-only table encryption is
// refused with kErrReadOnly. Neither case touches the file.
TEST_F(Encryption, RunsWithoutPasswordOrOnReadOnlyTablesChangeNothing) {
  Open();
  EXPECT_EQ(dbfEncryptDbf(wa_), 0);
  EXPECT_EQ(dbfDecryptDbf(wa_), 0);
  EXPECT_TRUE(engine_.errors().empty());
  Close();
  Open(false, true);
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  EXPECT_EQ(dbfEncryptDbf(wa_), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrReadOnly);
  Close();
  EXPECT_EQ(ReadFileBytes(path_), plain_);
}

// A table with a memo field starts with version byte 0x83. Encryption makes it 0x86 and decryption
// restores 0x83.
TEST_F(Encryption, TableWithMemoFileSwitchesBetween83And86) {
  const std::string memoPath = dir_ + "memos.dbf";
  WORKAREA* wa = engine_.NewWorkArea(2);
  ASSERT_EQ(CreateTable(wa, dir_ + "memos", {Char("NAME", 6), {"TEXT", kValueMemoText, 'M', 10, 0}},
                        "MEMOS"),
            1);
  AppendRecord(wa, "eins");
  ASSERT_EQ(dbfClose(wa), 1);
  ASSERT_EQ(ReadFileBytes(memoPath)[0], 0x83);

  wa = OpenTable(engine_, 2, memoPath, false, false, "MEMOS");
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(dbfSetPassword(wa, "x"), 1);
  ASSERT_EQ(dbfEncryptDbf(wa), 1);
  VALUE info{};
  ASSERT_EQ(dbfInfo(wa, 5, &info), 1);
  EXPECT_EQ(info.data.i32, 1);
  ASSERT_EQ(dbfClose(wa), 1);
  EXPECT_EQ(ReadFileBytes(memoPath)[0], 0x86);

  wa = OpenTable(engine_, 2, memoPath, false, false, "MEMOS");
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(dbfSetPassword(wa, "x"), 1);
  ASSERT_EQ(dbfDecryptDbf(wa), 1);
  ASSERT_EQ(dbfClose(wa), 1);
  EXPECT_EQ(ReadFileBytes(memoPath)[0], 0x83);
}

// During the rewrite the orders are detached from the table, so the index is neither updated nor
// damaged. After each run the tree must still hold six valid entries that match the table, the
// deleted record included.
TEST_F(Encryption, OpenOrdersKeepTheirKeysThroughBothRuns) {
  const std::string indexPath = dir_ + "NAME.NTX";
  qrd::ntx::testing::IndexLayout layout;
  layout.keyExpression = "NAME";
  qrd::ntx::testing::WriteEmptyIndex(indexPath, layout);
  Open(true);
  ASSERT_NE(qrd::ntx::testing::AddOrder(wa_, indexPath), 0);
  qrd::ntx::testing::IndexAllRecords(wa_);
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  auto checkOrder = [&] {
    qrd::ntx::OrderState& order = *qrd::ntx::CurrentOrder(*qrd::dbf::StateOf(wa_));
    qrd::ntx::TreeReport report = qrd::ntx::CheckTree(order);
    qrd::ntx::CheckEntriesAgainstTable(order, report);
    EXPECT_TRUE(report.ok) << report.problem;
    EXPECT_EQ(report.entries.size(), kBodies.size());
  };
  ASSERT_EQ(dbfEncryptDbf(wa_), 1);
  checkOrder();
  // The walk lists all six names in key order, "Maus" included although that record is deleted.
  EXPECT_EQ(qrd::ntx::testing::WalkForward(wa_, 10),
            (std::vector<std::string>{"Baum      ", "Haus      ", "Hund      ", "Katze     ",
                                      "Maus      ", "Rad       "}));
  ASSERT_EQ(dbfDecryptDbf(wa_), 1);
  checkOrder();
  EXPECT_TRUE(engine_.errors().empty());
}

// A byte lock on record 3, taken through a second descriptor, keeps the run from getting its
// whole-file lock. The run gives up only after about a second, with kErrRecordLocked, and leaves
// the file as it was.
TEST_F(Encryption, ALockedRecordStopsTheRunBeforeItStarts) {
  Open(true);
  const int peer = open(platform::ResolvePath(path_).c_str(), O_RDWR);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(platform::LockRegion(peer, qrd::files::RecordLockOffset(3), 1));
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dbfEncryptDbf(wa_), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrRecordLocked);
  close(peer);
  Close();
  EXPECT_EQ(ReadFileBytes(path_), plain_);
}

}  // namespace
