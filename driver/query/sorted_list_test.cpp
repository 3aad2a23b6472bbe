// The sorted list that dbfQueryCount makes for a few query records: when it
// is made, that raw skipping walks it (a raw skip from one listed record
// lands on the next listed one instead of the next key), that it follows the
// order's own sequence of equal keys, and that every change that could
// make it stale drops it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/order_state.h"
#include "driver/query/query_test_table.h"
#include "driver/query/sorted_list.h"

namespace qrd::query {
namespace {

using testing::QueryRow;
using testing::QueryTable;
using Records = std::vector<uint32_t>;

// Twenty records whose names sort against their record numbers: record i is
// "N" followed by 100 - i, except records 4, 8 and 16, which share "SAME".
std::string NameOf(uint32_t recno) {
  if (recno == 4 || recno == 8 || recno == 16) return "SAME";
  return "N" + std::to_string(100 - recno);
}

// The cases below work on the fixture through lambdas: its members are public.
class SortedListTest : public ::testing::Test {
 public:
  void SetUp() override {
    table_ = std::make_unique<QueryTable>(engine_);
    for (uint32_t i = 1; i <= 20; ++i) table_->Append({NameOf(i), static_cast<int>(i) * 10, "20200101", 'T'});
    byName_ = table_->CreateOrder("BYNAME", "NAME");
    ASSERT_NE(byName_, 0);
    ASSERT_EQ(table_->Focus(byName_), 1);
  }
  void TearDown() override {
    engine_.task().deleted = 0;
    table_.reset();
    // Only the work area and its result item stay with the engine: the
    // list went with its order.
    EXPECT_EQ(engine_.LiveBlocks(), 2u) << "memory not released";
  }

  WORKAREA* wa() { return table_->wa(); }

  uint16_t SetBit(uint32_t recno, bool on = true) {
    VALUE v{};
    v.data.i32 = static_cast<int32_t>(recno);
    return dbfSetQueryBit(wa(), on ? 1 : 0, &v);
  }
  void SetBits(const Records& records) {
    for (uint32_t r : records) ASSERT_EQ(SetBit(r), 1) << r;
  }

  const SortedList* List() {
    const ntx::OrderState* order = ntx::CurrentOrder(table_->state());
    return order != nullptr ? SortedListOf(*order) : nullptr;
  }
  Records Listed() {
    Records out;
    const SortedList* list = List();
    if (list == nullptr) return out;
    for (int16_t i = list->first; i != kNoEntry; i = list->entries[i].next) out.push_back(list->entries[i].recno);
    return out;
  }
  Records ListedBackward() {
    Records out;
    const SortedList* list = List();
    if (list == nullptr) return out;
    for (int16_t i = list->last; i != kNoEntry; i = list->entries[i].previous) {
      out.insert(out.begin(), list->entries[i].recno);
    }
    return out;
  }

  // Where a raw skip of n from recno lands.
  uint32_t RawSkipFrom(uint32_t recno, int32_t n) {
    EXPECT_EQ(dbfGo(wa(), recno), 1);
    EXPECT_EQ(dbfSkip(wa(), n), 1);
    return table_->state().recno;
  }

  qrd::testing::FakeEngine engine_;
  std::unique_ptr<QueryTable> table_;
  uint16_t byName_ = 0;
};

TEST_F(SortedListTest, CountMakesTheListInTheOrdersSequenceAndSkipsWalkIt) {
  SetBits({16, 3, 8, 4});  // four of twenty: at most a fifth
  const Records visible = table_->VisibleForward();
  ASSERT_EQ(visible.size(), 4u);
  EXPECT_EQ(visible[0], 3u);  // "N97" before the three "SAME"
  ASSERT_EQ(List(), nullptr);
  EXPECT_EQ(table_->Count(), 4u);
  ASSERT_NE(List(), nullptr);
  // The equal keys come as the order holds them, and the links agree both ways.
  EXPECT_EQ(Listed(), visible);
  EXPECT_EQ(ListedBackward(), visible);

  // A raw skip goes from listed record to listed record; the order's next
  // key after "N97" would be "N98", record 2.
  EXPECT_EQ(RawSkipFrom(3, 1), visible[1]);
  EXPECT_EQ(RawSkipFrom(3, 3), visible[3]);
  EXPECT_EQ(RawSkipFrom(visible[3], -3), 3u);
  // Past either end: the phantom record forward, the first listed record
  // with BOF backward.
  EXPECT_EQ(RawSkipFrom(visible[3], 1), 21u);
  EXPECT_TRUE(table_->state().eof);
  EXPECT_EQ(RawSkipFrom(visible[1], -5), 3u);
  EXPECT_TRUE(table_->state().bof);
  // From the phantom record backward: the last listed record.
  ASSERT_EQ(dbfGoBottom(wa()), 1);
  ASSERT_EQ(dbfSkip(wa(), 1), 1);
  ASSERT_TRUE(table_->state().eof);
  ASSERT_EQ(dbfSkip(wa(), -1), 1);
  EXPECT_EQ(table_->state().recno, visible[3]);
  // From a record the list does not hold, the order's keys are walked.
  EXPECT_EQ(RawSkipFrom(2, -1), 3u);
  EXPECT_EQ(RawSkipFrom(5, 1), 3u);  // "N95", then "N97"

  // The visible walks are those without the list; the list stays through them.
  EXPECT_EQ(table_->VisibleForward(), visible);
  EXPECT_EQ(table_->VisibleBackward(), visible);
  EXPECT_NE(List(), nullptr);
}

TEST_F(SortedListTest, MadeOnlyForAFewRecordsThatTheBitmapAloneDecides) {
  struct Case {
    const char* what;
    Records bits;
    std::function<void(SortedListTest&)> setUp;
  };
  const std::vector<Case> cases = {
      {"one record", {3}, nullptr},
      {"more than a fifth", {1, 2, 3, 4, 5}, nullptr},
      {"descending order", {1, 2},
       [](SortedListTest& t) { ASSERT_EQ(t.table_->Focus(t.table_->CreateOrder("DOWN", "NAME", nullptr, false, true)), 1); }},
      {"order with a FOR condition", {1, 2},
       [](SortedListTest& t) { ASSERT_EQ(t.table_->Focus(t.table_->CreateOrder("SOME", "NAME", "NUM > 0")), 1); }},
      {"deleted setting", {1, 2}, [](SortedListTest& t) { t.engine_.task().deleted = 1; }},
      {"filter", {1, 2},
       [](SortedListTest& t) {
         VALUE text{}, compiled{};
         text.data.text = const_cast<char*>("NUM > 0");
         DBFILTERINFO info{&compiled, &text};
         ASSERT_EQ(dbfSetFilter(t.wa(), &info), 1);
       }},
      {"scope", {1, 2},
       [](SortedListTest& t) {
         DBSCOPE scope{"N", "Z"};
         ASSERT_EQ(dbfSetScope(t.wa(), &scope), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(dbfClearQuery(wa()), 1);
    ASSERT_EQ(table_->Focus(byName_), 1);
    if (c.setUp) c.setUp(*this);
    SetBits(c.bits);
    table_->Count();
    EXPECT_EQ(List(), nullptr);
    const ntx::OrderState* byName = ntx::CurrentOrder(table_->state());
    EXPECT_TRUE(byName == nullptr || SortedListOf(*byName) == nullptr);
    engine_.task().deleted = 0;
    ASSERT_EQ(dbfClearFilter(wa()), 1);
    ASSERT_EQ(table_->Focus(byName_), 1);
    ASSERT_EQ(dbfClearScope(wa()), 1);
  }
  // Natural order has no order to hang a list on; the count still holds.
  ASSERT_EQ(dbfClearQuery(wa()), 1);
  ASSERT_EQ(table_->Focus(0), 1);
  SetBits({1, 2});
  EXPECT_EQ(table_->Count(), 2u);
}

// Every change that could make the list stale drops it: the walks after
// the change see the records as they now are.
struct StaleCase {
  const char* what;
  std::function<void(SortedListTest&)> change;
  Records visibleAfter;  // in key order; empty: no query any more
  friend void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.what; }
};

class SortedListStaleTest : public SortedListTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(SortedListStaleTest, DroppedBeforeTheWalksCouldUseIt) {
  const StaleCase& c = GetParam();
  SetBits({16, 3, 8, 4});
  EXPECT_EQ(table_->Count(), 4u);
  ASSERT_NE(List(), nullptr);
  c.change(*this);
  // Dropped at once, or at the latest when a skip would use it.
  const uint32_t landed = RawSkipFrom(3, 1);
  EXPECT_EQ(List(), nullptr);
  if (c.visibleAfter.empty()) {
    EXPECT_EQ(landed, 2u);  // the order's next key
    EXPECT_EQ(table_->VisibleForward().size(), 20u);
    return;
  }
  Records forward = table_->VisibleForward();
  Records backward = table_->VisibleBackward();
  EXPECT_EQ(forward, backward);
  // Equal keys come in the order's sequence: any of them may stand in
  // their places.
  Records expected = c.visibleAfter;
  ASSERT_EQ(forward.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (NameOf(expected[i]) == "SAME") {
      EXPECT_EQ(NameOf(forward[i]), "SAME") << i;
    } else {
      EXPECT_EQ(forward[i], expected[i]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SortedListStaleTest,
    ::testing::Values(
      // A listed record renamed to the end of the order: the walks must see
      // the new key order, not the list's.
      StaleCase{"write", [](SortedListTest& t) { t.table_->Rewrite(3, {"ZZZ", 30, "20200101", 'T'}); },
       {4, 8, 16, 3}},
      StaleCase{"append", [](SortedListTest& t) { t.table_->Append({"A", 5, "20200101", 'T'}); }, {3, 4, 8, 16}},
      StaleCase{"delete", [](SortedListTest& t) {
         ASSERT_EQ(dbfGo(t.wa(), 8), 1);
         ASSERT_EQ(dbfDelete(t.wa()), 1);
       }, {3, 4, 8, 16}},
      StaleCase{"query bit", [](SortedListTest& t) { ASSERT_EQ(t.SetBit(2), 1); }, {3, 2, 4, 8, 16}},
      StaleCase{"clear query", [](SortedListTest& t) { ASSERT_EQ(dbfClearQuery(t.wa()), 1); }, {}},
      StaleCase{"filter", [](SortedListTest& t) {
         VALUE text{}, compiled{};
         text.data.text = const_cast<char*>("NUM > 5");
         DBFILTERINFO info{&compiled, &text};
         ASSERT_EQ(dbfSetFilter(t.wa(), &info), 1);
       }, {8, 16}},
      StaleCase{"scope", [](SortedListTest& t) {
         DBSCOPE scope{"S", "T"};
         ASSERT_EQ(dbfSetScope(t.wa(), &scope), 1);
       }, {4, 8, 16}},
      StaleCase{"deleted setting", [](SortedListTest& t) { t.engine_.task().deleted = 1; }, {3, 4, 8, 16}},
      StaleCase{"order focus", [](SortedListTest& t) {
         ASSERT_EQ(t.table_->Focus(0), 1);
         ASSERT_EQ(t.table_->Focus(t.byName_), 1);
       }, {3, 4, 8, 16}}));

}  // namespace
}  // namespace qrd::query
