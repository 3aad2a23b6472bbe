// The query exports on small tables: optimisation levels, query bits,
// counts, changed records, clearing and saved bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/query/query_state.h"
#include "driver/query/query_test_table.h"

namespace qrd::query {
namespace {

using testing::QueryRow;
using testing::QueryTable;
using Records = std::vector<uint32_t>;

// Each test gets a fresh fake engine and a ten-record table; the hand-over callback keeps the last
// text the driver passed to the engine.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A capture-less lambda can only reach static storage, so the text goes to a static member,
    // which is emptied for every test.
    engine_.services().queryHandOver = [](const char* text) { handedOver_ = text; };
    handedOver_.clear();
    table_ = std::make_unique<QueryTable>(engine_);
    // Ten records: NAME "N1".."N10", NUM = 10 * recno.
    for (int i = 1; i <= 10; ++i) {
      // The date's last digit is i % 10, so record 10 gets "20200100"; NUM is i * 100 tenths.
      table_->Append({"N" + std::to_string(i), i * 100, "2020010" + std::to_string(i % 10), 'T'});
    }
  }
  // Destroying the table closes the area, which must free the query state; any extra live block
  // fails the check.
  void TearDown() override {
    table_.reset();
    // Only the work area and its result item stay with the engine.
    EXPECT_EQ(engine_.LiveBlocks(), 2u) << "query memory not released";
  }

  // The record number travels in the VALUE's i32 field; on = false clears the bit instead of
  // setting it.
  uint16_t SetBit(uint32_t recno, bool on = true) {
    VALUE v{};
    v.data.i32 = static_cast<int32_t>(recno);
    return dbfSetQueryBit(table_->wa(), on ? 1 : 0, &v);
  }

  static inline std::string handedOver_;
  qrd::testing::FakeEngine engine_;
  std::unique_ptr<QueryTable> table_;
};

// Setting manual bits copies them into the query bitmap, so only records 3 and 10 show in both
// walk directions. The bitmap is not partial and there is no filter, so Count takes the bit count.
// Once the query is cleared, Count is back at 10 and every bit reads 0.
TEST_F(QueryTest, QueryBitsThreeAndTenOfTen) {
  WORKAREA* wa = table_->wa();
  EXPECT_EQ(SetBit(3), 1);
  EXPECT_EQ(SetBit(10), 1);
  EXPECT_NE(dbfGetQueryBit(wa, 3), 0);
  EXPECT_NE(dbfGetQueryBit(wa, 10), 0);
  EXPECT_EQ(dbfGetQueryBit(wa, 4), 0);
  EXPECT_EQ(table_->Count(), 2u);
  EXPECT_EQ(table_->VisibleForward(), (Records{3, 10}));
  EXPECT_EQ(table_->VisibleBackward(), (Records{3, 10}));
  ASSERT_EQ(dbfGo(wa, 4), 1);
  EXPECT_EQ(SetBit(3, false), 1);
  EXPECT_EQ(table_->VisibleForward(), (Records{10}));
  EXPECT_EQ(dbfClearQuery(wa), 1);
  EXPECT_EQ(table_->Count(), 10u);
  EXPECT_EQ(dbfGetQueryBit(wa, 10), 0);
}

// Both 0 and 11, one past the last record, fail the range check with 3100. In dbfSetQueryBit that
// check comes before EnsureQuery, so no bitmap is installed.
TEST_F(QueryTest, RecordNumbersOutsideTheTableAreRefusedWith3100) {
  WORKAREA* wa = table_->wa();
  for (uint32_t recno : {0u, 11u}) {
    engine_.ClearErrors();
    EXPECT_EQ(dbfGetQueryBit(wa, recno), 0);
    EXPECT_EQ(engine_.LastErrorCode(), 3100) << recno;
    engine_.ClearErrors();
    EXPECT_EQ(SetBit(recno), 0);
    EXPECT_EQ(engine_.LastErrorCode(), 3100) << recno;
  }
  EXPECT_EQ(table_->Count(), 10u);  // nothing was installed
}

// dbfTestQuery returns the optimisation level, and kNotOptimised is 0 when no order is open. As
// the cases show, the NUM order gives 2 when it answers the whole condition and 1 when a NAME term
// is left over.
TEST_F(QueryTest, OptimisationLevels) {
  WORKAREA* wa = table_->wa();
  EXPECT_EQ(dbfTestQuery(wa, "NUM > 50"), 0);  // no orders at all
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  struct Case {
    const char* text;
    uint16_t level;
  } cases[] = {
      {"NUM > 50", 2},
      {"NUM >= 20 .AND. NUM < 70", 2},
      {".NOT. (NUM = 30) .OR. NUM == 40", 2},
      {"NAME = \"N1\"", 0},                  // no order on NAME
      {"NUM > 20 .AND. NAME = \"N5\"", 1},
      {"RECNO() > 3", 0},
      {"NUM > RECNO()", 0},                  // the other side is not constant
  };
  for (const Case& c : cases) EXPECT_EQ(dbfTestQuery(wa, c.text), c.level) << c.text;
  // Testing installs nothing.
  EXPECT_EQ(table_->Count(), 10u);
  engine_.ClearErrors();
  // A numeric expression is refused as a condition: level 0 with error 7800, the same code "NAME"
  // raises below.
  EXPECT_EQ(dbfTestQuery(wa, "NUM + 1"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 7800);
}

// The key matches the field in each order, yet neither a FOR order nor a unique order is used to
// answer.
TEST_F(QueryTest, ForAndUniqueOrdersDoNotAnswer) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("for.ntx", "NUM", "NUM > 300"), 0);
  ASSERT_NE(table_->CreateOrder("uniq.ntx", "NAME", nullptr, true), 0);
  EXPECT_EQ(dbfTestQuery(wa, "NUM > 50"), 0);
  EXPECT_EQ(dbfTestQuery(wa, "NAME = \"N\""), 0);
}

// The NUM order answers NUM >= 30 but not RECNO() % 2, so the bitmap is partial. Each set record
// is then evaluated again through QueryAllowsCurrent: of records 3 to 10, only the even ones pass.
// The expression stays with the query and nothing is handed over.
TEST_F(QueryTest, PartialQueriesEvaluateTheRestPerRecord) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  const std::string text = "NUM >= 30 .AND. RECNO() % 2 = 0";
  ASSERT_EQ(dbfSetQuery(wa, text.c_str()), 1);
  EXPECT_TRUE(QueryPartial(table_->state()));
  EXPECT_EQ(table_->VisibleForward(), table_->Matching(text));
  EXPECT_EQ(table_->VisibleForward(), (Records{4, 6, 8, 10}));
  EXPECT_EQ(table_->Count(), 4u);
  ASSERT_EQ(dbfGo(wa, 3), 1);
  EXPECT_STREQ(QueryText(table_->state()), text.c_str());
  EXPECT_TRUE(handedOver_.empty());
}

// SetQuery frees the expression and clears the query because no earlier bits existed, then hands
// the text to the engine.
TEST_F(QueryTest, QueriesNoOrderAnswersGoToTheEngine) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  ASSERT_EQ(dbfSetQuery(wa, "RECNO() > 3"), 1);
  EXPECT_EQ(handedOver_, "RECNO() > 3");
  EXPECT_FALSE(QueryActive(table_->state()));
  EXPECT_EQ(QueryText(table_->state()), nullptr);
}

// Compile failures return before ClearQuery runs, so the NUM <= 20 bitmap (records 1 and 2)
// outlives both failed calls.
TEST_F(QueryTest, CompileErrorsKeepThePreviousQuery) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  ASSERT_EQ(dbfSetQuery(wa, "NUM <= 20"), 1);
  engine_.ClearErrors();
  EXPECT_EQ(dbfSetQuery(wa, "NUM <= "), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 6800);
  EXPECT_EQ(dbfSetQuery(wa, "NAME"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 7800);
  EXPECT_EQ(table_->VisibleForward(), (Records{1, 2}));
}

// A nonzero queryAccumulation skips the clearing and ORs the new bitmap in: {1,2} | {9,10}. With
// accumulation off again, the next call replaces it.
TEST_F(QueryTest, AccumulationOrsTheNewBitmapIn) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  ASSERT_EQ(dbfSetQuery(wa, "NUM <= 20"), 1);
  engine_.task().queryAccumulation = 1;
  ASSERT_EQ(dbfSetQuery(wa, "NUM >= 90"), 1);
  engine_.task().queryAccumulation = 0;
  EXPECT_EQ(table_->QueryBits(), (Records{1, 2, 9, 10}));
  ASSERT_EQ(dbfSetQuery(wa, "NUM >= 90"), 1);
  EXPECT_EQ(table_->QueryBits(), (Records{9, 10}));
}

TEST_F(QueryTest, ChangedRecordsMoveIntoAndOutOfTheQuery) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  table_->Focus(0);
  ASSERT_EQ(dbfSetQuery(wa, "NUM >= 50"), 1);
  EXPECT_EQ(table_->VisibleForward(), (Records{5, 6, 7, 8, 9, 10}));
  // NUM 12.0 takes record 7 below 50 and NUM 99.0 takes record 2 above it; each record's bit
  // follows its new values.
  table_->Rewrite(7, {"N7", 120, "20200107", 'T'});   // out of range
  table_->Rewrite(2, {"N2", 990, "20200102", 'T'});   // into range
  EXPECT_EQ(dbfGetQueryBit(wa, 7), 0);
  EXPECT_NE(dbfGetQueryBit(wa, 2), 0);
  EXPECT_EQ(table_->VisibleForward(), (Records{2, 5, 6, 8, 9, 10}));
  EXPECT_EQ(table_->VisibleForward(), table_->Matching("NUM >= 50"));
  // An appended record that meets the query joins it.
  table_->Append({"N11", 700, "20200111", 'F'});
  EXPECT_NE(dbfGetQueryBit(wa, 11), 0);
  EXPECT_EQ(table_->Count(), 7u);
}

TEST_F(QueryTest, PackAndZapKeepTheQueryOnTheRecordsItHoldsFor) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  ASSERT_EQ(dbfSetQuery(wa, "NUM >= 50"), 1);
  // Before the pack, the bits are {5..10}; record 6 is deleted and record 5 moves down by one to
  // 4.
  for (uint32_t recno : {2u, 6u}) {
    ASSERT_EQ(dbfGo(wa, recno), 1);
    ASSERT_EQ(dbfDelete(wa), 1);
  }
  ASSERT_EQ(dbfPack(wa), 1);
  // Records 7 to 10 moved down by two.
  EXPECT_EQ(table_->QueryBits(), (Records{4, 5, 6, 7, 8}));
  EXPECT_EQ(table_->VisibleForward(), table_->Matching("NUM >= 50"));
  // Bits set by hand name records a pack moves: the pack drops them.
  ASSERT_EQ(dbfClearQuery(wa), 1);
  EXPECT_EQ(SetBit(1), 1);
  EXPECT_EQ(table_->Count(), 1u);
  ASSERT_EQ(dbfPack(wa), 1);
  EXPECT_EQ(table_->Count(), 8u);
  ASSERT_EQ(dbfSetQuery(wa, "NUM >= 50"), 1);
  // Once the zap empties the table, dbfQueryCount returns 0 early. Of the two new records, only
  // NUM 70.0 meets NUM >= 50.
  ASSERT_EQ(dbfZap(wa), 1);
  EXPECT_EQ(table_->Count(), 0u);
  table_->Append({"N1", 700, "20200101", 'T'});
  table_->Append({"N2", 100, "20200101", 'T'});
  EXPECT_EQ(table_->VisibleForward(), (Records{1}));
}

// Item 91 hands out saved-bitmap handles 1, then 2, in buffer[0]. Item 92 takes a handle in
// buffer[0] and an operation in buffer[1]. Traced: saved 1 = {1,2,3} AND query {3..10} gives {3}.
// Complementing saved 1 gives {4..10}, which then becomes the query.
TEST_F(QueryTest, SavedBitmaps) {
  WORKAREA* wa = table_->wa();
  ASSERT_NE(table_->CreateOrder("num.ntx", "NUM"), 0);
  uint16_t buffer[2] = {0, 0};
  ASSERT_EQ(dbfOrderInfo(wa, 91, buffer), 1);
  EXPECT_EQ(buffer[0], 1);
  uint16_t second[2] = {0, 0};
  ASSERT_EQ(dbfOrderInfo(wa, 91, second), 1);
  EXPECT_EQ(second[0], 2);
  buffer[1] = 2;  // AND needs a query bitmap
  // Refused because no query bitmap exists yet.
  EXPECT_EQ(dbfOrderInfo(wa, 92, buffer), 0);
  ASSERT_EQ(dbfSetQuery(wa, "NUM <= 30"), 1);
  buffer[1] = 6;  // keep the query in saved bitmap 1
  ASSERT_EQ(dbfOrderInfo(wa, 92, buffer), 1);
  ASSERT_EQ(dbfSetQuery(wa, "NUM >= 30"), 1);
  buffer[1] = 2;  // query AND saved
  ASSERT_EQ(dbfOrderInfo(wa, 92, buffer), 1);
  EXPECT_EQ(table_->QueryBits(), (Records{3}));
  buffer[1] = 5;  // complement the saved bitmap, then make it the query
  ASSERT_EQ(dbfOrderInfo(wa, 92, buffer), 1);
  buffer[1] = 1;
  ASSERT_EQ(dbfOrderInfo(wa, 92, buffer), 1);
  EXPECT_EQ(table_->QueryBits(), (Records{4, 5, 6, 7, 8, 9, 10}));
  // Handle 9 was never handed out, so item 92 refuses it.
  uint16_t unknown[2] = {9, 1};
  EXPECT_EQ(dbfOrderInfo(wa, 92, unknown), 0);
}

}  // namespace
}  // namespace qrd::query
