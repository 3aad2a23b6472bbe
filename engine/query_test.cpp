// Queries through the qm_ calls on real tables: conditions answered from
// orders, partly answered ones, ones that become the filter, query bits and
// the filter-builder services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

class QueryCallTest : public EngineTest {
 protected:
  void TearDown() override {
    // Accumulation is kept in the task context rather than the table, so it is switched off here
    // to keep it from carrying into the next test.
    qm_SetQueryAccumulate(0);
    EngineTest::TearDown();
  }

  // Ten people N01..N10 with PRICE = 10 * recno and an order on NAME.
  void CreateTen() {
    ASSERT_GT(CreatePeople("people.dbf"), 0) << qm_ErrorText();
    for (int i = 1; i <= 10; ++i) {
      ASSERT_EQ(qm_AppendBlank(), 1);
      char name[8];
      std::snprintf(name, sizeof name, "N%02d", i);
      ASSERT_EQ(qm_PutField("NAME", name), 1);
      ASSERT_EQ(qm_PutFieldNumber("PRICE", i * 10.0), 1);
    }
    ASSERT_EQ(qm_Commit(), 1);
    ASSERT_GT(qm_IndexCreate(Path("names.ntx").c_str(), "NAME", nullptr, 0, 0), 0) << qm_ErrorText();
  }

  // Lists record numbers from the top in the current order, so only the records the query or
  // filter lets through appear.
  std::vector<int> Visible() {
    std::vector<int> out;
    for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) out.push_back(qm_RecNo());
    return out;
  }
};

using Records = std::vector<int>;

TEST_F(QueryCallTest, RangeAnsweredByTheOrder) {
  CreateTen();
  // 2 means the NAME order answers both bounds.
  EXPECT_EQ(qm_TestQuery("NAME >= \"N03\" .AND. NAME < \"N06\""), 2);
  ASSERT_EQ(qm_SetQuery("NAME >= \"N03\" .AND. NAME < \"N06\""), 1) << qm_ErrorText();
  EXPECT_EQ(qm_QueryCount(), 3);
  EXPECT_EQ(Visible(), (Records{3, 4, 5}));
  // N07 exists, but it lies outside the query.
  EXPECT_EQ(qm_Seek("N07"), 0) << "a seek reaches only records of the query";
  qm_SetOrder(0);
  EXPECT_EQ(Visible(), (Records{3, 4, 5}));
  EXPECT_EQ(qm_ClearQuery(), 1);
  EXPECT_EQ(qm_QueryCount(), 10);
}

TEST_F(QueryCallTest, PartlyAndNotAnswered) {
  CreateTen();
  // 1: the order answers NAME > N05 (records 6 to 10) but not PRICE < 90 (records 1 to 8), which
  // leaves records 6, 7 and 8.
  EXPECT_EQ(qm_TestQuery("NAME > \"N05\" .AND. PRICE < 90"), 1);
  ASSERT_EQ(qm_SetQuery("NAME > \"N05\" .AND. PRICE < 90"), 1);
  EXPECT_EQ(Visible(), (Records{6, 7, 8}));
  EXPECT_EQ(qm_QueryCount(), 3);
  // No order answers PRICE: the condition becomes the filter.
  EXPECT_EQ(qm_TestQuery("PRICE > 75"), 0);
  ASSERT_EQ(qm_SetQuery("PRICE > 75"), 1);
  // PRICE 80, 90 and 100 are records 8 to 10; the new query replaces the old one because
  // accumulation is off.
  EXPECT_EQ(Visible(), (Records{8, 9, 10}));
  EXPECT_EQ(qm_QueryCount(), 3);
  EXPECT_EQ(qm_TestQuery("PRICE"), -1);
  EXPECT_EQ(qm_ErrorCode(), 7800);
  EXPECT_EQ(qm_SetQuery("PRICE >"), 0);
  EXPECT_EQ(qm_ErrorCode(), 6800);
}

TEST_F(QueryCallTest, QueryBits) {
  CreateTen();
  EXPECT_EQ(qm_SetQueryBit(3, 1), 1);
  EXPECT_EQ(qm_SetQueryBit(10, 1), 1);
  EXPECT_EQ(qm_GetQueryBit(3), 1);
  EXPECT_EQ(qm_GetQueryBit(4), 0);
  EXPECT_EQ(qm_QueryCount(), 2);
  qm_SetOrder(0);
  EXPECT_EQ(Visible(), (Records{3, 10}));
  // Record 0 fails in qm_GetQueryBit's own check; record 11 of ten fails in the driver.
  EXPECT_EQ(qm_GetQueryBit(0), -1);
  EXPECT_EQ(qm_ErrorCode(), 3100);
  EXPECT_EQ(qm_GetQueryBit(11), -1);
  EXPECT_EQ(qm_SetQueryBit(11, 1), 0);
  EXPECT_EQ(qm_ErrorCode(), 3100);
}

TEST_F(QueryCallTest, AccumulatedQueriesAddRecords) {
  CreateTen();
  ASSERT_EQ(qm_SetQuery("NAME <= \"N02\""), 1);
  // Returns the old setting, 0; the next query adds record 9 to records 1 and 2.
  EXPECT_EQ(qm_SetQueryAccumulate(1), 0);
  ASSERT_EQ(qm_SetQuery("NAME = \"N09\""), 1);
  EXPECT_EQ(Visible(), (Records{1, 2, 9}));
}

TEST_F(QueryCallTest, EditsMoveRecordsInAndOut) {
  CreateTen();
  ASSERT_EQ(qm_SetQuery("NAME >= \"N08\""), 1);
  ASSERT_EQ(qm_Go(2), 1);
  ASSERT_EQ(qm_PutField("NAME", "N99"), 1);
  ASSERT_EQ(qm_Go(9), 1);
  ASSERT_EQ(qm_PutField("NAME", "A"), 1);
  ASSERT_EQ(qm_Commit(), 1);
  // Record 2, now N99, joins the query and record 9, now A, leaves it; in NAME order, N08, N10 and
  // N99 are records 8, 10 and 2.
  EXPECT_EQ(Visible(), (Records{8, 10, 2}));
  EXPECT_EQ(qm_QueryCount(), 3);
}

}  // namespace
}  // namespace qm::testing
