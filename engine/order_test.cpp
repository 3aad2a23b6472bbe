// Orders through the qm_ calls: creating and opening index files, choosing
// the order, seeking, keeping orders current as records change, and the
// tags of NSX tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

class OrderTest : public EngineTest {
 protected:
  // Exact and soft seek are task-wide settings, so they are turned off after each test to keep
  // them from leaking into the next one.
  void TearDown() override {
    EngineTest::TearDown();
    qm_SetSoftSeek(0);
    qm_SetExact(0);
  }

  // People with names out of order and a duplicate; prices and a live flag.
  void CreateFilled(const std::string& name, int32_t driver = QM_NTX) {
    // BORN is never written, so every record keeps a blank date.
    static const QmFieldDef kFields[] = {
        {"NAME", 'C', 20, 0}, {"PRICE", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"LIVE", 'L', 1, 0}};
    ASSERT_GT(qm_Create(Path(name).c_str(), nullptr, 4, kFields, driver), 0) << qm_ErrorText();
    const struct {
      const char* name;
      const char* price;
      const char* live;
    } rows[] = {{"DORA", "5", "T"}, {"ANNA", "40", "F"}, {"CARL", "12.5", "T"},
                {"BERT", "3", "T"}, {"CARL", "7", "F"}};
    for (const auto& row : rows) {
      ASSERT_EQ(qm_AppendBlank(), 1);
      ASSERT_EQ(qm_PutField("NAME", row.name), 1);
      ASSERT_EQ(qm_PutField("PRICE", row.price), 1);
      ASSERT_EQ(qm_PutField("LIVE", row.live), 1);
    }
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  }

  // Walks the current order from top to end of file, so the list shows the order's sequence and
  // any scope; the table is left at end of file.
  std::vector<std::string> Column(const char* field) {
    std::vector<std::string> values;
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) values.push_back(Field(field));
    return values;
  }

  using Names = std::vector<std::string>;
};

TEST_F(OrderTest, CreatedOrdersListRecordsByKey) {
  CreateFilled("people.dbf");
  ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1) << qm_ErrorText();
  EXPECT_EQ(qm_IndexOrd(), 1);
  EXPECT_EQ(Field("NAME"), "ANNA") << "a new order starts on its first key";
  EXPECT_EQ(Column("NAME"), (Names{"ANNA", "BERT", "CARL", "CARL", "DORA"}));
  // Order 0 names the current order. The tag name is the file name without extension, in upper
  // case.
  EXPECT_STREQ(qm_TagName(1), "NAMES");
  EXPECT_STREQ(qm_TagName(0), "NAMES");
  EXPECT_STREQ(qm_TagName(7), "");
  char key[64];
  // The result is the key's length, 4 for "NAME".
  EXPECT_EQ(qm_IndexKey(key, sizeof key), 4);
  EXPECT_STREQ(key, "NAME");

  ASSERT_EQ(qm_IndexCreate(Path("prices.ntx").c_str(), "PRICE", nullptr, 0, 1), 2) << qm_ErrorText();
  // PRICE is N 8,2, so "12.5" reads back as "12.50".
  EXPECT_EQ(Column("PRICE"), (Names{"40.00", "12.50", "7.00", "5.00", "3.00"}))
      << "descending";
  // The live records are DORA, CARL 3 and BERT, since CARL 5 is F. With unique on, equal keys
  // would keep only their first record.
  ASSERT_EQ(qm_IndexCreate(Path("alive.ntx").c_str(), "UPPER(NAME)", "LIVE", 1, 0), 3)
      << qm_ErrorText();
  EXPECT_EQ(Column("NAME"), (Names{"BERT", "CARL", "DORA"})) << "FOR LIVE, unique";

  // Tag lookup ignores case and accepts the name with or without its extension.
  EXPECT_EQ(qm_TagArea("prices"), 2);
  EXPECT_EQ(qm_TagArea("PRICES.NTX"), 2);
  EXPECT_EQ(qm_TagArea("NOPE"), 0);
  // Returns the previous order, 3, which was the order just created.
  EXPECT_EQ(qm_SetOrder(1), 3);
  EXPECT_EQ(qm_IndexOrd(), 1);
  EXPECT_EQ(qm_SetOrder(0), 1);
  EXPECT_EQ(qm_IndexOrd(), 0);
  // Natural order is record-number order, the same as the insertion order of the rows.
  EXPECT_EQ(Column("NAME"), (Names{"DORA", "ANNA", "CARL", "BERT", "CARL"}));
  // Order 9 was never opened, so the call fails with 5700.
  EXPECT_EQ(qm_SetOrder(9), -1);
  EXPECT_EQ(qm_ErrorCode(), 5700);
}

TEST_F(OrderTest, SeekFollowsTheExactAndSoftSeekSettings) {
  CreateFilled("people.dbf");
  EXPECT_EQ(qm_Seek("CARL"), 0);
  EXPECT_EQ(qm_ErrorCode(), 5700) << "seeking needs an order";
  ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1) << qm_ErrorText();
  const struct {
    const char* key;
    int32_t exact;
    int32_t soft;
    int32_t found;
    // With five records, 6 is the empty record past the end.
    int32_t recno;  // 6: end of file
  } cases[] = {
      {"CARL", 0, 0, 1, 3},  // the first of two equal keys
      {"CA", 0, 0, 1, 3},    {"CA", 1, 0, 0, 6},  {"CA", 1, 1, 1, 3},
      {"BZ", 0, 0, 0, 6},    {"BZ", 0, 1, 0, 3},  {"ZZ", 0, 1, 0, 6},
      {"ANNA", 1, 0, 0, 6},  // with exact on, only a key of the full size is found
      {"ANNA                ", 1, 0, 1, 2},
  };
  // Both settings are set for every case, so no case depends on the one before it.
  for (const auto& c : cases) {
    qm_SetExact(c.exact);
    qm_SetSoftSeek(c.soft);
    EXPECT_EQ(qm_Seek(c.key), c.found) << c.key << " exact " << c.exact << " soft " << c.soft;
    EXPECT_EQ(qm_RecNo(), c.recno) << c.key << " exact " << c.exact << " soft " << c.soft;
    EXPECT_EQ(qm_Eof(), c.recno == 6 ? 1 : 0) << c.key;
  }
  qm_SetExact(0);
  qm_SetSoftSeek(0);
  ASSERT_EQ(qm_IndexCreate(Path("prices.ntx").c_str(), "PRICE", nullptr, 0, 0), 2) << qm_ErrorText();
  // Record 3 holds 12.50, the only match.
  EXPECT_EQ(qm_Seek("12.5"), 1) << "a number order takes the number as text";
  EXPECT_EQ(Field("NAME"), "CARL");
}

TEST_F(OrderTest, ChangedRecordsKeepEveryOpenOrderCurrent) {
  CreateFilled("people.dbf");
  ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1) << qm_ErrorText();
  ASSERT_EQ(qm_IndexCreate(Path("prices.ntx").c_str(), "PRICE", nullptr, 0, 0), 2) << qm_ErrorText();
  // This record, AARON, becomes record 6 while both orders are open, so both must take its key.
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_PutField("NAME", "AARON"), 1);
  ASSERT_EQ(qm_PutField("PRICE", "1"), 1);
  ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  qm_SetOrder(1);
  // Renaming DORA to BABS must move record 1's key within the names order.
  ASSERT_EQ(qm_Seek("DORA"), 1);
  ASSERT_EQ(qm_PutField("NAME", "BABS"), 1);
  ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  EXPECT_EQ(Column("NAME"), (Names{"AARON", "ANNA", "BABS", "BERT", "CARL", "CARL"}));
  qm_SetOrder(2);
  EXPECT_EQ(Column("PRICE"), (Names{"1.00", "3.00", "5.00", "7.00", "12.50", "40.00"}));

  // Closing one order leaves the other; opening the file again gives it a new number.
  ASSERT_EQ(qm_IndexClose(1), 1) << qm_ErrorText();
  // The prices order was current, so closing order 1 leaves it current.
  EXPECT_EQ(qm_IndexOrd(), 2);
  EXPECT_EQ(qm_TagArea("NAMES"), 0);
  // Gets 3, not 1, because order numbers are not reused while the table is open.
  ASSERT_EQ(qm_IndexOpen(Path("names.ntx").c_str()), 3) << qm_ErrorText();
  // Given without extension and in upper case, the name still matches the open file, so the same
  // number comes back and no second copy is opened.
  EXPECT_EQ(qm_IndexOpen(Path("NAMES").c_str()), 3) << "an open file just becomes current";
  EXPECT_EQ(qm_TagArea("NAMES"), 3);
  // Rebuilds both open orders, prices and names.
  ASSERT_EQ(qm_Reindex(), 1) << qm_ErrorText();
  EXPECT_EQ(Column("NAME"), (Names{"AARON", "ANNA", "BABS", "BERT", "CARL", "CARL"}));
  ASSERT_EQ(qm_IndexClose(0), 1) << qm_ErrorText();
  EXPECT_EQ(qm_IndexOrd(), 0);
  EXPECT_EQ(qm_TagArea("PRICES"), 0);
}

TEST_F(OrderTest, NsxTablesOpenTheirTagsWithThem) {
  CreateFilled("people.dbf", QM_NSX);
  ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1) << qm_ErrorText();
  std::filesystem::create_directories(dir_ / "sub");
  ASSERT_EQ(qm_IndexCreate(Path("sub/prices.ntx").c_str(), "PRICE", nullptr, 0, 0), 2)
      << qm_ErrorText();
  // The file is already open and listed, so it keeps number 1 and the list keeps a single entry
  // for it.
  ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1)
      << "building a listed file again keeps the list";
  std::ifstream list(Path("people.tag"));
  std::string text(std::istreambuf_iterator<char>(list), {});
  EXPECT_EQ(text, "names.ntx\nsub/prices.ntx\n")
      << "files in or below the table's directory are listed relative to it";
  ASSERT_EQ(qm_CloseAll(), 1);

  // Tag numbers follow the list's order: names is 1 and prices is 2.
  ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_SHARED, QM_NSX, 0), 0)
      << qm_ErrorText();
  EXPECT_EQ(qm_IndexOrd(), 0) << "the tags open, the table stays in natural order";
  EXPECT_EQ(Field("NAME"), "DORA");
  EXPECT_EQ(qm_TagArea("prices"), 2);
  ASSERT_EQ(qm_SetOrder(qm_TagArea("NAMES")), 0);
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_PutField("NAME", "ABE"), 1);
  ASSERT_EQ(qm_PutField("PRICE", "99"), 1);
  // Closing the table writes the appended record and its keys without a separate commit.
  ASSERT_EQ(qm_CloseAll(), 1) << qm_ErrorText();

  ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_SHARED, QM_NSX_DBT, 0), 0)
      << qm_ErrorText();
  qm_SetOrder(qm_TagArea("PRICES"));
  // ABE's price of 99 is the highest, so it ends the prices order.
  qm_GoBottom();
  EXPECT_EQ(Field("NAME"), "ABE") << "the tags were kept up to date";
  ASSERT_EQ(qm_CloseAll(), 1);

  ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_SHARED, QM_NTX, 0), 0);
  EXPECT_EQ(qm_TagArea("NAMES"), 0) << "an NTX table opens no tags";
  ASSERT_EQ(qm_CloseAll(), 1);

  // None of the opens so far left a warning.
  EXPECT_EQ(qm_TagWarning(0), nullptr);

  // A missing or damaged tag file leaves the table open without that tag,
  // and the open names the file.
  ASSERT_TRUE(std::filesystem::remove(dir_ / "sub" / "prices.ntx"));
  ASSERT_TRUE(std::filesystem::exists(dir_ / "names.ntx"));
  // The file is truncated to empty, while the prices file is gone altogether, giving two different
  // failures.
  std::ofstream(dir_ / "names.ntx", std::ios::trunc).close();
  ASSERT_GT(qm_UseEx(Path("people.dbf").c_str(), nullptr, QM_SHARED, QM_NSX, 0), 0)
      << qm_ErrorText();
  EXPECT_EQ(qm_ErrorCode(), 0);
  ASSERT_NE(qm_TagWarning(0), nullptr);
  ASSERT_NE(qm_TagWarning(1), nullptr);
  EXPECT_EQ(qm_TagWarning(2), nullptr);
  const std::string warnings = std::string(qm_TagWarning(0)) + "\n" + qm_TagWarning(1);
  // The empty file fails with 4500, and the missing one with 1800, the same code a missing file
  // gives qm_IndexOpen.
  EXPECT_NE(warnings.find("names.ntx: error 4500"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("prices.ntx: error 1800"), std::string::npos) << warnings;
  EXPECT_EQ(qm_TagArea("PRICES"), 0);
  // No tag opened, so GoBottom goes to the last record by number, ABE, record 6.
  qm_GoBottom();
  EXPECT_EQ(Field("NAME"), "ABE") << "the table reads in natural order";
  ASSERT_EQ(qm_CloseAll(), 1);
}

TEST_F(OrderTest, IndexCheckLeavesTheTableAsItWas) {
  CreateFilled("people.dbf");
  ASSERT_EQ(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 1) << qm_ErrorText();
  ASSERT_EQ(qm_IndexCreate(Path("prices.ntx").c_str(), "PRICE", nullptr, 0, 0), 2) << qm_ErrorText();
  // Leaves prices, order 2, current, so the test can check that the order is kept.
  ASSERT_EQ(qm_IndexClose(1), 1);
  ASSERT_EQ(qm_Go(4), 1);
  char report[512];
  // names.ntx is not open at this point, so the check opens the file itself and must close it
  // again.
  int32_t sound = qm_IndexCheck(Path("names.ntx").c_str(), report, sizeof report);
  if (sound < 0 && qm_ErrorCode() == 8150) {
    GTEST_SKIP() << "the driver offers no order check: " << qm_ErrorText();
  }
  EXPECT_EQ(sound, 1) << report << qm_ErrorText();
  EXPECT_NE(report[0], '\0');
  EXPECT_EQ(qm_IndexOrd(), 2) << "the order stays";
  EXPECT_EQ(qm_RecNo(), 4) << "the record stays";
  EXPECT_EQ(qm_TagArea("NAMES"), 0) << "the file opened for the check is closed again";
  EXPECT_EQ(qm_IndexCheck(Path("prices.ntx").c_str(), report, sizeof report), 1) << report;
  EXPECT_EQ(qm_TagArea("PRICES"), 2) << "an order open before stays open";

  // A record changed while the index was closed no longer fits it.
  ASSERT_EQ(qm_IndexClose(0), 1);
  // Record 1 (DORA) is renamed while no order is open, so names.ntx still holds the old key for
  // it.
  ASSERT_EQ(qm_Go(1), 1);
  ASSERT_EQ(qm_PutField("NAME", "ZORA"), 1);
  ASSERT_EQ(qm_Commit(), 1);
  EXPECT_EQ(qm_IndexCheck(Path("names.ntx").c_str(), report, sizeof report), 0);
  EXPECT_NE(report[0], '\0');
}

TEST_F(OrderTest, FailuresLeaveTheTableUsable) {
  CreateFilled("people.dbf");
  // NOPE is not a field, so the key does not compile and the call fails with 6800.
  EXPECT_EQ(qm_IndexCreate(Path("bad.ntx").c_str(), "NOPE + 1", nullptr, 0, 0), 0);
  EXPECT_EQ(qm_ErrorCode(), 6800);
  EXPECT_EQ(qm_IndexOpen(Path("missing.ntx").c_str()), 0);
  EXPECT_EQ(qm_ErrorCode(), 1800);
  EXPECT_EQ(qm_IndexOrd(), 0);
  // Order 4 was never opened, so the call fails with 5700.
  EXPECT_EQ(qm_IndexClose(4), 0);
  EXPECT_EQ(qm_ErrorCode(), 5700);
  EXPECT_EQ(Column("NAME"), (Names{"DORA", "ANNA", "CARL", "BERT", "CARL"}));
}

}  // namespace
}  // namespace qm::testing
