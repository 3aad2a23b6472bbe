// An append killed between its record write and its key write leaves the
// table's last record without its key, and a writer that kept the table to
// itself can leave every record past the header's stored count without
// one; opening the order on a table open for writing adds them back, as key
// maintenance would have, and a table open for reading only refuses the
// order until then. A record change killed before its keys were right
// leaves the record's change mark, and opening the order for writing sets
// that record's keys right.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "driver/dbf/header_layout.h"
#include "driver/dbf/record_access.h"
#include "driver/files/lock_regions.h"
#include "driver/files/system_file.h"
#include "driver/frame/error_codes.h"
#include "driver/frame/exports.h"
#include "driver/frame/unmended_order.h"
#include "driver/frame/little_endian.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/last_record_key.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_check.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_lock.h"
#include "driver/ntx/order_sync.h"
#include "platform/byte_range_lock.h"
#include "platform/paths.h"

namespace qrd::ntx {
namespace {

using namespace ::qrd::ntx::testing;

class LastRecordKey : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(dbf::testing::CreateTable(wa_, dir_ + "T.DBF", {dbf::testing::Char("NAME", 10)}), 1);
  }

  void TearDown() override {
    if (wa_ != nullptr && dbf::StateOf(wa_) != nullptr) {
      EXPECT_EQ(dbfClose(wa_), 1);
    }
  }

  // Records ANNA, BERT, CARL with their keys in K.NTX, then lastName
  // appended while the order is closed: its key is missing, as after a kill
  // between the record write and the key write.
  void TableWithUnkeyedLastRecord(const IndexLayout& layout, const std::string& lastName) {
    WriteEmptyIndex(dir_ + "K.NTX", layout);
    ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
    for (const char* name : {"ANNA", "BERT", "CARL"}) {
      dbf::testing::AppendRecord(wa_, name);
      ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    }
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
    ASSERT_NE(wa_, nullptr);
    dbf::testing::AppendRecord(wa_, lastName);
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
  }

  // The record numbers of the order's entries in index order, and whether
  // the tree and its entries agree with the table.
  std::vector<uint32_t> Entries(WORKAREA* wa, bool* sound) {
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa));
    TreeReport report = CheckTree(order);
    CheckEntriesAgainstTable(order, report);
    *sound = report.ok;
    std::vector<uint32_t> recnos;
    for (const IndexEntry& e : report.entries) recnos.push_back(e.recno);
    return recnos;
  }

  qrd::testing::FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(LastRecordKey, OpeningForWritingAddsTheMissingKeyAsKeyMaintenanceWould) {
  struct Case {
    const char* what;
    IndexLayout layout;
    std::string lastName;
    std::vector<uint32_t> entries;  // record numbers in index order after the open
  };
  IndexLayout forLayout;
  forLayout.signature = kSignatureFor;
  forLayout.forExpression = "NAME <> \"EMIL\"";
  IndexLayout uniqueLayout;
  uniqueLayout.unique = true;
  const std::vector<Case> cases = {
      {"plain order: the key is added", IndexLayout{}, "BAUM", {1, 4, 2, 3}},
      {"FOR condition holds: the key is added", forLayout, "BAUM", {1, 4, 2, 3}},
      {"FOR condition fails: no key", forLayout, "EMIL", {1, 2, 3}},
      {"unique order, key held by record 2: no key", uniqueLayout, "BERT", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TableWithUnkeyedLastRecord(c.layout, c.lastName);
    for (bool shared : {false, true}) {
      WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", shared);
      ASSERT_NE(wa, nullptr);
      ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
      bool sound = false;
      EXPECT_EQ(Entries(wa, &sound), c.entries);
      EXPECT_TRUE(sound);
      ASSERT_EQ(dbfClose(wa), 1);
    }
  }
}

// A writer that kept the table to itself stored the count 1 and was killed
// after three more records reached the file but none of their keys did.
TEST_F(LastRecordKey, EveryRecordPastTheStoredCountGetsItsKey) {
  WriteEmptyIndex(dir_ + "K.NTX", IndexLayout{});
  ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
  dbf::testing::AppendRecord(wa_, "KARL");
  ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
  ASSERT_NE(wa_, nullptr);
  for (const char* name : {"DORA", "ANNA", "ZENO"}) {
    dbf::testing::AppendRecord(wa_, name);
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  }
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  std::vector<uint8_t> table = dbf::testing::ReadFileBytes(dir_ + "T.DBF");
  table[4] = 1;
  table[5] = table[6] = table[7] = 0;
  dbf::testing::WriteFileBytes(dir_ + "T.DBF", table);

  WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
  bool sound = false;
  EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{3, 2, 1, 4}));
  EXPECT_TRUE(sound);
  ASSERT_EQ(dbfClose(wa), 1);
}

// A table open for reading only cannot take the missing key: an order that
// lacks a key its record needs is refused (4900) rather than answering as if
// the record were not there, and its file stays as it was. An order whose
// FOR condition or uniqueness keeps the record out opens. Once an open for
// writing added the key, the order opens for reading too.
TEST_F(LastRecordKey, ReadOnlyOpenRefusesAnOrderThatLacksAKey) {
  IndexLayout forLayout;
  forLayout.signature = kSignatureFor;
  forLayout.forExpression = "NAME <> \"EMIL\"";
  IndexLayout uniqueLayout;
  uniqueLayout.unique = true;
  const struct {
    const char* what;
    IndexLayout layout;
    std::string lastName;
    bool refused;
  } cases[] = {
      {"plain order", IndexLayout{}, "BAUM", true},
      {"FOR condition holds", forLayout, "BAUM", true},
      {"FOR condition fails", forLayout, "EMIL", false},
      {"unique order, key held by record 2", uniqueLayout, "BERT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TableWithUnkeyedLastRecord(c.layout, c.lastName);
    const std::vector<uint8_t> before = dbf::testing::ReadFileBytes(dir_ + "K.NTX");
    WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true, true);
    ASSERT_NE(wa, nullptr);
    engine_.ClearErrors();
    if (c.refused) {
      EXPECT_EQ(AddOrder(wa, dir_ + "K.NTX"), 0);
      EXPECT_EQ(engine_.LastErrorCode(), kErrOrderKeyPointer);
      EXPECT_EQ(dbf::StateOf(wa)->orders, nullptr);
    } else {
      ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
      EXPECT_TRUE(engine_.errors().empty());
      bool sound = false;
      EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{1, 2, 3}));
      EXPECT_TRUE(sound);
    }
    ASSERT_EQ(dbfClose(wa), 1);
    EXPECT_EQ(dbf::testing::ReadFileBytes(dir_ + "K.NTX"), before);

    if (!c.refused) continue;
    wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true);
    ASSERT_NE(wa, nullptr);
    ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
    ASSERT_EQ(dbfClose(wa), 1);
    wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true, true);
    ASSERT_NE(wa, nullptr);
    ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1) << "the writer added the key";
    bool sound = false;
    EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{1, 4, 2, 3}));
    EXPECT_TRUE(sound);
    ASSERT_EQ(dbfClose(wa), 1);
  }
}

// The look for the last record's key on a read-only open walks a tree of
// several levels in which its key has many equal keys before and after it,
// ascending and descending.
TEST_F(LastRecordKey, ReadOnlyOpenFindsAKeyAmongManyEqualKeys) {
  IndexLayout descending;
  descending.descending = true;
  for (const IndexLayout& layout : {IndexLayout{}, descending}) {
    SCOPED_TRACE(layout.descending ? "descending" : "ascending");
    TearDown();
    SetUp();
    WriteEmptyIndex(dir_ + "K.NTX", layout);
    ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
    for (int i = 0; i < 700; ++i) {
      dbf::testing::AppendRecord(wa_, "K" + std::to_string(i * 3 % 7));  // the last: K4
      ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    }
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
    for (bool keyed : {true, false}) {
      SCOPED_TRACE(keyed ? "last record keyed" : "last record without its key");
      if (!keyed) {
        WORKAREA* writer = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
        ASSERT_NE(writer, nullptr);
        dbf::testing::AppendRecord(writer, "K3");
        ASSERT_TRUE(dbf::CommitPending(writer, *dbf::StateOf(writer)));
        ASSERT_EQ(dbfClose(writer), 1);
      }
      WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true, true);
      ASSERT_NE(wa, nullptr);
      engine_.ClearErrors();
      EXPECT_EQ(AddOrder(wa, dir_ + "K.NTX"), keyed ? 1 : 0);
      if (keyed) {
        EXPECT_TRUE(engine_.errors().empty());
        bool sound = false;
        EXPECT_EQ(Entries(wa, &sound).size(), 700u);
        EXPECT_TRUE(sound);
        EXPECT_GT(CheckTree(*CurrentOrder(*dbf::StateOf(wa))).depth, 1);
      }
      ASSERT_EQ(dbfClose(wa), 1);
    }
  }
}

// The change mark in an index file's header page, 0 for none.
uint32_t StoredChangeMark(const std::string& path) {
  const std::vector<uint8_t> bytes = dbf::testing::ReadFileBytes(path);
  if (bytes.size() < static_cast<size_t>(kPageSize)) return 0;
  return ChangeMarkRecord(bytes.data() + kChangeMarkOffset);
}

void PutStoredChangeMark(const std::string& path, uint32_t recno, int slot = 0) {
  std::vector<uint8_t> bytes = dbf::testing::ReadFileBytes(path);
  ASSERT_GE(bytes.size(), static_cast<size_t>(kPageSize));
  PutChangeMark(bytes.data() + ChangeMarkSlotOffset(slot), recno);
  dbf::testing::WriteFileBytes(path, bytes);
}

// Every change mark slot of an index file.
ChangeMarks StoredChangeMarks(const std::string& path) {
  const std::vector<uint8_t> bytes = dbf::testing::ReadFileBytes(path);
  if (bytes.size() < static_cast<size_t>(kPageSize)) return {};
  return DecodeChangeMarks(bytes.data() + kChangeMarksBegin);
}

// Puts text (padded with blanks) into the first field of the stored record
// recno, as the record write of a change killed before its keys does.
void PutStoredName(const std::string& path, uint32_t recno, const std::string& text) {
  std::vector<uint8_t> bytes = dbf::testing::ReadFileBytes(path);
  const uint16_t headerLength = GetLe16(bytes.data() + dbf::kHeaderLengthAt);
  const uint16_t recordLength = GetLe16(bytes.data() + dbf::kHeaderRecordLength);
  const size_t at = headerLength + static_cast<size_t>(recno - 1) * recordLength + 1;
  ASSERT_LE(at + recordLength - 1, bytes.size());
  std::string field(recordLength - 1u, ' ');
  field.replace(0, text.size(), text);
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  dbf::testing::WriteFileBytes(path, bytes);
}

// Record 2 (BERT) of ANNA, BERT, CARL is being renamed when the writer is
// killed: the record is written or not, and the order holds the old key,
// neither key or both. Opening the table for writing leaves exactly the
// record's current key (when it belongs in the order) and clears the mark;
// a read-only open changes nothing.
TEST_F(LastRecordKey, OpeningForWritingSetsTheMarkedRecordsKeysRight) {
  IndexLayout forLayout;
  forLayout.signature = kSignatureFor;
  forLayout.forExpression = "NAME <> \"EMIL\"";
  IndexLayout uniqueLayout;
  uniqueLayout.unique = true;
  struct Case {
    const char* what;
    IndexLayout layout;
    const char* newName;   // the record as stored; null: not written yet
    bool oldKeyLeft;       // BERT's key is still in the order
    bool newKeyAdded;      // the new key is in the order already
    std::vector<uint32_t> entries;  // record numbers in index order after the open
  };
  const std::vector<Case> cases = {
      {"killed after the mark, before the record", IndexLayout{}, nullptr, true, false, {1, 2, 3}},
      {"record written, old key left", IndexLayout{}, "ZENO", true, false, {1, 3, 2}},
      {"record written, neither key", IndexLayout{}, "ZENO", false, false, {1, 3, 2}},
      {"record written, both keys", IndexLayout{}, "ZENO", true, true, {1, 3, 2}},
      {"record written, new key only", IndexLayout{}, "AARON", false, true, {2, 1, 3}},
      {"FOR condition now fails, old key left", forLayout, "EMIL", true, false, {1, 3}},
      {"unique order, new key held by record 3", uniqueLayout, "CARL", true, false, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    WriteEmptyIndex(dir_ + "K.NTX", c.layout);
    ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
    for (const char* name : {"ANNA", "BERT", "CARL"}) {
      dbf::testing::AppendRecord(wa_, name);
      ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    }
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
    if (!c.oldKeyLeft) {
      EXPECT_EQ(KeyDelete(order, PaddedKey("BERT", 10).data(), 2), 0);
    }
    if (c.newKeyAdded) {
      EXPECT_EQ(KeyAdd(order, PaddedKey(c.newName, 10).data(), 2, false), kKeyAdded);
    }
    ASSERT_TRUE(Flush(order));
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
    if (c.newName != nullptr) PutStoredName(dir_ + "T.DBF", 2, c.newName);
    PutStoredChangeMark(dir_ + "K.NTX", 2);

    const std::vector<uint8_t> before = dbf::testing::ReadFileBytes(dir_ + "K.NTX");
    WORKAREA* reader = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", false, true);
    ASSERT_NE(reader, nullptr);
    engine_.ClearErrors();
    EXPECT_EQ(AddOrder(reader, dir_ + "K.NTX"), 0) << "a read-only open cannot mend it";
    EXPECT_EQ(engine_.LastErrorCode(), kErrOrderKeyPointer);
    ASSERT_EQ(dbfClose(reader), 1);
    EXPECT_EQ(dbf::testing::ReadFileBytes(dir_ + "K.NTX"), before) << "read-only open";

    for (bool shared : {false, true}) {
      SCOPED_TRACE(shared ? "shared open" : "exclusive open");
      WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", shared);
      ASSERT_NE(wa, nullptr);
      ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
      bool sound = false;
      EXPECT_EQ(Entries(wa, &sound), c.entries);
      EXPECT_TRUE(sound);
      ASSERT_EQ(dbfClose(wa), 1);
      EXPECT_EQ(StoredChangeMark(dir_ + "K.NTX"), 0u);
      // The next exclusive open finds the mark again (the shared one then
      // mends what is already right).
      PutStoredChangeMark(dir_ + "K.NTX", 2);
    }
  }
}

// The marked record of an encrypted table is mended only by a writer that
// knows the password: without it the record's key cannot be built, and the
// order and its mark stay as they are.
TEST_F(LastRecordKey, AMarkedEncryptedRecordWaitsForThePassword) {
  WriteEmptyIndex(dir_ + "K.NTX", IndexLayout{});
  ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
  for (const char* name : {"ANNA", "BERT", "CARL"}) {
    dbf::testing::AppendRecord(wa_, name);
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  }
  ASSERT_EQ(dbfSetPassword(wa_, "Geheim"), 1);
  ASSERT_EQ(dbfEncryptDbf(wa_), 1);
  OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
  EXPECT_EQ(KeyDelete(order, PaddedKey("BERT", 10).data(), 2), 0);
  ASSERT_TRUE(Flush(order));
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  PutStoredChangeMark(dir_ + "K.NTX", 2);

  const std::vector<uint8_t> before = dbf::testing::ReadFileBytes(dir_ + "K.NTX");
  WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
  ASSERT_EQ(dbfClose(wa), 1);
  EXPECT_EQ(dbf::testing::ReadFileBytes(dir_ + "K.NTX"), before);

  wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(dbfSetPassword(wa, "Geheim"), 1);
  ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
  bool sound = false;
  EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(sound);
  ASSERT_EQ(dbfClose(wa), 1);
  EXPECT_EQ(StoredChangeMark(dir_ + "K.NTX"), 0u);
}

// Records renamed one at a time through the table, over index pages of 8
// keys, so that the old key leaves one page (emptying leaves, changing inner
// pages) and the new key enters another. A writer killed at any of the
// writes leaves, once the table is opened for writing again, an order that
// holds exactly the current key of every record: on a table kept to the
// writer (its writes gathered in the cache) and on a shared one (every
// write reaching the file at once).
TEST_F(LastRecordKey, RenamesKilledAtAnyWriteLeaveEveryRecordWithItsCurrentKey) {
  ASSERT_EQ(dbfClose(wa_), 1);
  const std::string table = dir_ + "W.DBF";
  const std::string index = dir_ + "W.NTX";
  constexpr int kRecords = 60;
  constexpr uint16_t kName = 1;
  auto nameOf = [](const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%04d", prefix, (i * 37) % kRecords);
    return std::string(text);
  };
  wa_ = engine_.NewWorkArea(1);
  ASSERT_EQ(dbf::testing::CreateTable(wa_, table, {dbf::testing::Char("NAME", 100)}), 1);
  IndexLayout layout;
  layout.keySize = 100;
  WriteEmptyIndex(index, layout);
  ASSERT_EQ(AddOrder(wa_, index), 1);
  for (int i = 0; i < kRecords; ++i) {
    dbf::testing::AppendRecord(wa_, nameOf("N", i));
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  }
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  const std::vector<uint8_t> seedTable = dbf::testing::ReadFileBytes(table);
  const std::vector<uint8_t> seedIndex = dbf::testing::ReadFileBytes(index);

  // Renames every third record, some to keys among the others, some past
  // them; stops at the kill. The number of writes asked for.
  bool shared = false;
  auto run = [&](int allowed) {
    dbf::testing::WriteFileBytes(table, seedTable);
    dbf::testing::WriteFileBytes(index, seedIndex);
    WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, table, shared);
    EXPECT_NE(wa, nullptr);
    if (wa == nullptr) return 0;
    EXPECT_EQ(AddOrder(wa, index), 1);
    KillAtWrite kill(allowed);
    for (int recno = 1; recno <= kRecords && !KillAtWrite::Killed(); recno += 3) {
      std::string name = nameOf(recno % 2 == 0 ? "N" : "Z", recno * 7);
      VALUE v{};
      v.type = 1024;  // character
      v.data.text = name.data();
      EXPECT_EQ(dbfGo(wa, static_cast<uint32_t>(recno)), 1);
      EXPECT_EQ(dbfPutValue(wa, kName, &v), 1);
      EXPECT_TRUE(dbf::CommitPending(wa, *dbf::StateOf(wa)));
    }
    EXPECT_EQ(dbfClose(wa), 1);
    return KillAtWrite::asked;
  };
  for (bool sharedRun : {false, true}) {
    shared = sharedRun;
    SCOPED_TRACE(shared ? "shared table" : "table kept to the writer");
    const int writes = run(-1);
    ASSERT_GT(writes, kRecords / 3);
    EXPECT_EQ(StoredChangeMark(index), 0u) << "a finished run leaves no mark";
    for (int allowed = 0; allowed < writes; ++allowed) {
      SCOPED_TRACE("killed at write " + std::to_string(allowed + 1) + " of " +
                   std::to_string(writes));
      run(allowed);
      WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, table, shared);
      ASSERT_NE(wa, nullptr);
      ASSERT_EQ(AddOrder(wa, index), 1);
      bool sound = false;
      EXPECT_EQ(Entries(wa, &sound).size(), static_cast<size_t>(kRecords));
      EXPECT_TRUE(sound);
      ASSERT_EQ(dbfClose(wa), 1);
      EXPECT_EQ(StoredChangeMarks(index), ChangeMarks{});
      if (HasFailure()) return;
    }
  }
}

// A record another process holds is being changed by it: its mark stays,
// neither an open nor another record's change mends it (that change takes
// a slot of its own and frees it again). Once the record is free, the next
// change of another record mends it first.
TEST_F(LastRecordKey, AMarkOfARecordAnotherWriterHoldsWaitsForIt) {
  WriteEmptyIndex(dir_ + "K.NTX", IndexLayout{});
  ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
  for (const char* name : {"ANNA", "BERT", "CARL"}) {
    dbf::testing::AppendRecord(wa_, name);
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  }
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  // Record 2 written as ZENO, its old key still in the order.
  PutStoredName(dir_ + "T.DBF", 2, "ZENO");
  PutStoredChangeMark(dir_ + "K.NTX", 2);

  // The other writer: another open file of the table holding record 2's lock.
  const int holder = open(platform::ResolvePath(dir_ + "T.DBF").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_TRUE(platform::LockRegion(holder, files::RecordLockOffset(2), 1));

  WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true);
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
  EXPECT_EQ(StoredChangeMark(dir_ + "K.NTX"), 2u) << "the open leaves the held record alone";
  auto rename = [&](uint32_t recno, std::string name) {
    VALUE v{};
    v.type = 1024;  // character
    v.data.text = name.data();
    ASSERT_EQ(dbfGo(wa, recno), 1);
    ASSERT_EQ(dbfPutValue(wa, 1, &v), 1);
    ASSERT_TRUE(dbf::CommitPending(wa, *dbf::StateOf(wa)));
  };
  rename(3, "DORA");
  ChangeMarks onlyTwo;
  onlyTwo.slot[0] = 2;
  EXPECT_EQ(StoredChangeMarks(dir_ + "K.NTX"), onlyTwo) << "another record's change leaves it too";
  bool sound = true;
  EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{1, 2, 3}));  // ANNA, BERT (stale), DORA
  EXPECT_FALSE(sound);

  close(holder);
  rename(1, "ALMA");
  EXPECT_EQ(StoredChangeMarks(dir_ + "K.NTX"), ChangeMarks{});
  EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{1, 3, 2}));  // ALMA, DORA, ZENO
  EXPECT_TRUE(sound);
  ASSERT_EQ(dbfClose(wa), 1);
}

// A table open for reading only cannot mend what a killed writer left, so
// it refuses the order (4900, the detail saying what is left) and leaves
// its file alone: a mark no process holds the record of (the record's keys
// may be stale: here record 2 was written as ZENO, its old key BERT left),
// and the keys of the last records appended. The mark of a record another
// process holds is that writer's, still changing the record: readers open
// the order as it is. Once an open for writing mended the order, it opens
// for reading with every record's current key.
TEST_F(LastRecordKey, ReadOnlyOpenRefusesAnOrderAKilledWriterLeftMarked) {
  struct Case {
    const char* what;
    bool unkeyedLast;  // record 4, DORA, appended without its key
    bool marked;       // record 2 written as ZENO and marked, BERT's key left
    bool markHeld;     // another process holds record 2
    std::string refusal;  // the refusal's detail; empty: the order opens
    std::vector<uint32_t> entries;  // read-only open, after a writer's open when refused
  };
  const std::string marked = MarkedRecordDetail(2);
  const std::vector<Case> cases = {
      {"no mark", false, false, false, "", {1, 2, 3}},
      {"a killed writer's mark", false, true, false, marked, {1, 3, 2}},
      {"a live writer's mark", false, true, true, "", {1, 2, 3}},
      {"a killed writer's mark and the last key missing", true, true, false, marked,
       {1, 3, 4, 2}},
      {"a live writer's mark and the last key missing", true, true, true,
       kUnkeyedAppendsDetail, {1, 3, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.unkeyedLast) {
      TableWithUnkeyedLastRecord(IndexLayout{}, "DORA");
    } else {
      WriteEmptyIndex(dir_ + "K.NTX", IndexLayout{});
      ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
      for (const char* name : {"ANNA", "BERT", "CARL"}) {
        dbf::testing::AppendRecord(wa_, name);
        ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
      }
      ASSERT_EQ(dbfClose(wa_), 1);
      wa_ = nullptr;
    }
    if (c.marked) {
      PutStoredName(dir_ + "T.DBF", 2, "ZENO");
      PutStoredChangeMark(dir_ + "K.NTX", 2);
    }
    int holder = -1;
    if (c.markHeld) {
      holder = open(platform::ResolvePath(dir_ + "T.DBF").c_str(), O_RDWR);
      ASSERT_GE(holder, 0);
      ASSERT_TRUE(platform::LockRegion(holder, files::RecordLockOffset(2), 1));
    }
    const std::vector<uint8_t> before = dbf::testing::ReadFileBytes(dir_ + "K.NTX");
    WORKAREA* reader = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true, true);
    ASSERT_NE(reader, nullptr);
    engine_.ClearErrors();
    const bool refused = !c.refusal.empty();
    EXPECT_EQ(AddOrder(reader, dir_ + "K.NTX"), refused ? 0 : 1);
    if (refused) {
      ASSERT_FALSE(engine_.errors().empty());
      EXPECT_EQ(engine_.errors().back().code, kErrOrderKeyPointer);
      EXPECT_EQ(engine_.errors().back().text, c.refusal);
      EXPECT_EQ(dbf::StateOf(reader)->orders, nullptr);
    } else {
      EXPECT_TRUE(engine_.errors().empty());
      bool sound = false;
      EXPECT_EQ(Entries(reader, &sound), c.entries);
      EXPECT_EQ(sound, !c.marked) << "a live writer's record is between its keys";
    }
    ASSERT_EQ(dbfClose(reader), 1);
    if (holder >= 0) close(holder);
    EXPECT_EQ(dbf::testing::ReadFileBytes(dir_ + "K.NTX"), before) << "a reader changes nothing";
    if (!refused) continue;

    WORKAREA* writer = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(AddOrder(writer, dir_ + "K.NTX"), 1);
    ASSERT_EQ(dbfClose(writer), 1);
    EXPECT_EQ(StoredChangeMark(dir_ + "K.NTX"), 0u);
    reader = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true, true);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(AddOrder(reader, dir_ + "K.NTX"), 1) << "the writer mended the order";
    bool sound = false;
    EXPECT_EQ(Entries(reader, &sound), c.entries);
    EXPECT_TRUE(sound);
    ASSERT_EQ(dbfClose(reader), 1);
  }
}

// Claiming a slot for record 9's mark on a shared table, the order's lock
// held, with marks of records 1-8 in the slots: a free slot is taken (the
// first), the record's own slot is taken again, every slot held by live
// writers makes the writer wait (0, nothing written), and the marks of
// writers that are gone are mended first (their records' keys set right)
// and free their slots.
TEST_F(LastRecordKey, AChangeMarkTakesItsOwnOrAFreeSlot) {
  struct Case {
    const char* what;
    std::vector<uint32_t> slots;    // record marked in each slot (0 free)
    std::vector<uint32_t> gone;     // marked records whose writer is gone
    int claimed;                    // what ClaimChangeMark answers
    std::vector<uint32_t> after;    // the slots as the file holds them then
  };
  const std::vector<Case> cases = {
      {"no marks", {}, {}, 1, {9}},
      {"a live writer's mark", {1}, {}, 1, {1, 9}},
      {"a free slot between live marks", {1, 0, 3}, {}, 1, {1, 9, 3}},
      {"its own slot", {1, 2, 9}, {}, 1, {1, 2, 9}},
      {"every slot taken by live writers", {1, 2, 3, 4, 5, 6, 7, 8}, {}, 0,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"every slot taken, one writer gone", {1, 2, 3, 4, 5, 6, 7, 8}, {5}, 1,
       {1, 2, 3, 4, 9, 6, 7, 8}},
      {"a gone writer's mark beside a free slot", {0, 2}, {2}, 1, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    WriteEmptyIndex(dir_ + "K.NTX", IndexLayout{});
    ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
    for (int i = 1; i <= 9; ++i) {
      dbf::testing::AppendRecord(wa_, "R" + std::to_string(i));
      ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    }
    ASSERT_EQ(dbfClose(wa_), 1);
    wa_ = nullptr;
    // The gone writers wrote their records before they were killed.
    for (uint32_t recno : c.gone) {
      PutStoredName(dir_ + "T.DBF", recno, "ZZ" + std::to_string(recno));
    }
    for (size_t slot = 0; slot < c.slots.size(); ++slot) {
      PutStoredChangeMark(dir_ + "K.NTX", c.slots[slot], static_cast<int>(slot));
    }
    // Every marked record held while the order opens; the gone writers'
    // records let go after.
    const int holder = open(platform::ResolvePath(dir_ + "T.DBF").c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    for (uint32_t recno : c.slots) {
      if (recno != 0) {
        ASSERT_TRUE(platform::LockRegion(holder, files::RecordLockOffset(recno), 1));
      }
    }
    WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true);
    ASSERT_NE(wa, nullptr);
    ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
    for (uint32_t recno : c.gone) {
      ASSERT_TRUE(platform::UnlockRegion(holder, files::RecordLockOffset(recno), 1));
    }
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa));
    WaitForOrderLock(order);
    ASSERT_TRUE(Refresh(order));
    EXPECT_EQ(ClaimChangeMark(order, 9), c.claimed);
    EXPECT_TRUE(Flush(order));
    ChangeMarks expected;
    for (size_t slot = 0; slot < c.after.size(); ++slot) expected.slot[slot] = c.after[slot];
    EXPECT_EQ(StoredChangeMarks(dir_ + "K.NTX"), expected);
    // The claimed slot is freed again as a finished change frees it.
    for (uint32_t& mark : order.changeMarks.slot) {
      if (mark == 9) mark = 0;
    }
    EXPECT_TRUE(Flush(order));
    close(holder);
    ASSERT_EQ(dbfClose(wa), 1);
    // An open for writing mends whatever is left: every record has exactly
    // its current key, and no mark stays.
    wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true);
    ASSERT_NE(wa, nullptr);
    ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
    bool sound = false;
    EXPECT_EQ(Entries(wa, &sound).size(), 9u);
    EXPECT_TRUE(sound);
    ASSERT_EQ(dbfClose(wa), 1);
    EXPECT_EQ(StoredChangeMarks(dir_ + "K.NTX"), ChangeMarks{});
  }
}

// A writer that finds every slot held by live writers neither goes on
// unmarked nor fails: it waits until a slot comes free (here the writers
// of records 1-8 let go, and their marks are mended first), then marks and
// changes its record.
TEST_F(LastRecordKey, AWriterWaitsWhileLiveWritersHoldEverySlot) {
  WriteEmptyIndex(dir_ + "K.NTX", IndexLayout{});
  ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
  for (int i = 1; i <= 9; ++i) {
    dbf::testing::AppendRecord(wa_, "R" + std::to_string(i));
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  }
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  const int holder = open(platform::ResolvePath(dir_ + "T.DBF").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  for (uint32_t recno = 1; recno <= 8; ++recno) {
    PutStoredChangeMark(dir_ + "K.NTX", recno, static_cast<int>(recno - 1));
    ASSERT_TRUE(platform::LockRegion(holder, files::RecordLockOffset(recno), 1));
  }
  WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true);
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(AddOrder(wa, dir_ + "K.NTX"), 1);
  std::atomic<bool> released{false};
  std::thread writers([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = true;
    close(holder);
  });
  std::string name = "ALMA";
  VALUE v{};
  v.type = 1024;  // character
  v.data.text = name.data();
  ASSERT_EQ(dbfGo(wa, 9), 1);
  ASSERT_EQ(dbfPutValue(wa, 1, &v), 1);
  const bool committed = dbf::CommitPending(wa, *dbf::StateOf(wa));
  const bool waited = released;
  writers.join();
  EXPECT_TRUE(committed);
  EXPECT_TRUE(waited) << "the change went on while every slot was taken";
  EXPECT_EQ(StoredChangeMarks(dir_ + "K.NTX"), ChangeMarks{});
  bool sound = false;
  EXPECT_EQ(Entries(wa, &sound), (std::vector<uint32_t>{9, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(sound);
  ASSERT_EQ(dbfClose(wa), 1);
}

// Two writers of one shared table each rename a different record, over
// index pages of 8 keys. The first is killed at any of its writes and its
// record stays held, as by a writer still changing it; the second renames
// its record while the first one's mark stands and is killed at any of its
// writes; then the first lets go of its record too. A table open for
// reading only refuses the order while a mark is left, naming every marked
// record; the next open for writing leaves every record with exactly its
// current key and no mark.
TEST_F(LastRecordKey, TwoWritersKilledAtAnyWriteLeaveEveryRecordWithItsCurrentKey) {
  ASSERT_EQ(dbfClose(wa_), 1);
  wa_ = nullptr;
  const std::string table = dir_ + "W.DBF";
  const std::string index = dir_ + "W.NTX";
  constexpr int kRecords = 40;
  constexpr uint32_t kFirst = 7, kSecond = 31;
  auto nameOf = [](const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%04d", prefix, (i * 37) % kRecords);
    return std::string(text);
  };
  {
    WORKAREA* wa = engine_.NewWorkArea(1);
    ASSERT_EQ(dbf::testing::CreateTable(wa, table, {dbf::testing::Char("NAME", 100)}), 1);
    IndexLayout layout;
    layout.keySize = 100;
    WriteEmptyIndex(index, layout);
    ASSERT_EQ(AddOrder(wa, index), 1);
    for (int i = 0; i < kRecords; ++i) {
      dbf::testing::AppendRecord(wa, nameOf("N", i));
      ASSERT_TRUE(dbf::CommitPending(wa, *dbf::StateOf(wa)));
    }
    ASSERT_EQ(dbfClose(wa), 1);
  }
  const std::vector<uint8_t> seedTable = dbf::testing::ReadFileBytes(table);
  const std::vector<uint8_t> seedIndex = dbf::testing::ReadFileBytes(index);

  // One writer's rename of recno, killed after allowed writes (negative:
  // none); the number of writes asked for.
  auto rename = [&](uint32_t recno, const std::string& name, int allowed) {
    WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, table, true);
    EXPECT_NE(wa, nullptr);
    if (wa == nullptr) return 0;
    EXPECT_EQ(AddOrder(wa, index), 1);
    KillAtWrite kill(allowed);
    std::string text = name;
    VALUE v{};
    v.type = 1024;  // character
    v.data.text = text.data();
    EXPECT_EQ(dbfGo(wa, recno), 1);
    EXPECT_EQ(dbfPutValue(wa, 1, &v), 1);
    dbf::CommitPending(wa, *dbf::StateOf(wa));
    EXPECT_EQ(dbfClose(wa), 1);
    return KillAtWrite::asked;
  };
  const std::string firstName = "Z0001", secondName = "A0001";
  dbf::testing::WriteFileBytes(table, seedTable);
  dbf::testing::WriteFileBytes(index, seedIndex);
  const int firstWrites = rename(kFirst, firstName, -1);
  const int secondWrites = rename(kSecond, secondName, -1);
  ASSERT_GT(firstWrites, 2);
  ASSERT_GT(secondWrites, 2);
  for (int first = 0; first < firstWrites; ++first) {
    for (int second = 0; second < secondWrites; ++second) {
      SCOPED_TRACE("first writer killed at write " + std::to_string(first + 1) +
                   ", second at write " + std::to_string(second + 1));
      dbf::testing::WriteFileBytes(table, seedTable);
      dbf::testing::WriteFileBytes(index, seedIndex);
      rename(kFirst, firstName, first);
      const int holder = open(platform::ResolvePath(table).c_str(), O_RDWR);
      ASSERT_GE(holder, 0);
      ASSERT_TRUE(platform::LockRegion(holder, files::RecordLockOffset(kFirst), 1));
      rename(kSecond, secondName, second);
      close(holder);

      // Each writer killed after its mark and before the write that clears
      // it leaves its record marked, once.
      const std::vector<uint32_t> marked = MarkedRecords(StoredChangeMarks(index));
      EXPECT_LE(marked.size(), 2u);
      WORKAREA* reader = dbf::testing::OpenTable(engine_, 1, table, true, true);
      ASSERT_NE(reader, nullptr);
      engine_.ClearErrors();
      EXPECT_EQ(AddOrder(reader, index), marked.empty() ? 1 : 0);
      if (!marked.empty()) {
        ASSERT_FALSE(engine_.errors().empty());
        EXPECT_EQ(engine_.errors().back().code, kErrOrderKeyPointer);
        EXPECT_EQ(engine_.errors().back().text, MarkedRecordsDetail(marked));
      }
      ASSERT_EQ(dbfClose(reader), 1);

      WORKAREA* wa = dbf::testing::OpenTable(engine_, 1, table, true);
      ASSERT_NE(wa, nullptr);
      ASSERT_EQ(AddOrder(wa, index), 1);
      bool sound = false;
      EXPECT_EQ(Entries(wa, &sound).size(), static_cast<size_t>(kRecords));
      EXPECT_TRUE(sound);
      ASSERT_EQ(dbfClose(wa), 1);
      EXPECT_EQ(StoredChangeMarks(index), ChangeMarks{});
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace qrd::ntx
