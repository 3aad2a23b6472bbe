// An append killed between its record write and its key write leaves the
// table's last record without its key, and a writer that kept the table to
// itself can leave every record past the header's stored count without
// one; opening the order on a table open for writing adds them back, as key
// maintenance would have, and a table open for reading only refuses the
// order until then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/frame/error_codes.h"
#include "driver/frame/exports.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_list.h"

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

}  // namespace
}  // namespace qrd::ntx
