// A randomised model test of what a work area shows: random filters, scopes
// on the current order (ascending, descending, with a FOR condition, or
// natural order), the deleted setting and record edits that move records in
// and out of them run through the driver's exports; after every step the
// visible records walked forward and backward, skips by several records,
// the hidden reasons and locate results are compared with a model that
// evaluates every record.
//
// Queries (answered by the orders fully, partly or not at all) and query
// bits set one by one are among the steps; the model holds them in
// PeopleModel::query, and a query no order answers as the filter. The
// counts of dbfQueryCount are checked after every step too, and often
// before the walks as well: a count of a few query records makes the
// order's sorted list, which the walks, skips and locates then go through
// (and which the edits that follow a count must drop). Filtered skips
// from hidden records, which the list does not hold, are compared too.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/query/people_table.h"
#include "driver/query/query_state.h"
#include "driver/query/sorted_list.h"
#include "driver/query/visibility.h"

namespace qrd::query::testing {
namespace {

constexpr int kSteps = 60;

struct ModelCase {
  uint32_t seed;
  int records;
  bool orderText = true;  // the engine names an order text (scope conditions are built)
  // Mostly queries of a few records set by hand, rarely a filter or the
  // deleted setting: the counts then make sorted lists.
  bool fewQueryRecords = false;
  friend void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.records << " records"
        << (c.orderText ? "" : ", no order text")
        << (c.fewQueryRecords ? ", few query records" : "");
  }
};

const char* QRD_CALL NoOrderText() { return ""; }

// The engine's side of a query no order answers: it becomes the filter of
// the area the query was set on.
WORKAREA* g_queryArea = nullptr;
void QRD_CALL QueryToFilter(const char* text) {
  VALUE condition{};
  condition.data.text = const_cast<char*>(text);
  VALUE compiled{};
  DBFILTERINFO info{&compiled, &condition};
  EXPECT_EQ(dbfSetFilter(g_queryArea, &info), 1) << text;
}

class VisibilityModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    rng_.seed(GetParam().seed);
    if (!GetParam().orderText) {
      engine_.services().orderText = NoOrderText;
      model_.scopeConditions = false;
    }
    const std::string dir = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    g_queryArea = wa_;
    engine_.services().queryHandOver = QueryToFilter;
    ASSERT_EQ(CreatePeopleTable(wa_, dir + "PEOPLE.DBF"), 1);
    for (int i = 0; i < GetParam().records; ++i) Append();
    ASSERT_EQ(dbfFlush(wa_), 1);
    for (const OrderDef& def : kPeopleOrders) {
      ASSERT_EQ(CreatePeopleOrder(wa_, dir, def), 1) << def.bag;
    }
    Focus(0);
  }

  void TearDown() override {
    engine_.task().deleted = 0;
    dbfClose(wa_);
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Random(1, 100) <= percent; }

  std::string RandomName() {
    static const char* const kPool[] = {"AA", "AB", "ABC", "AD", "AE", "Anna", "B", "Bert",
                                        "C", "Carla", "Dora", "E", "Zoe", "", "A\"B"};
    if (Chance(70)) return kPool[Random(0, static_cast<int>(std::size(kPool)) - 1)];
    std::string s(static_cast<size_t>(Random(1, kNameLength)), ' ');
    for (char& c : s) c = static_cast<char>('A' + Random(0, 5));
    return s;
  }
  int RandomTenths() { return Random(-300, 900); }
  std::string RandomBorn() {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", Random(1950, 2030), Random(1, 12), Random(1, 28));
    return text;
  }

  void Append() {
    Row row{RandomName(), RandomTenths(), RandomBorn(), Chance(50), Chance(15)};
    ASSERT_EQ(AppendRow(wa_, row), 1);
    model_.rows.push_back(row);
  }

  void Focus(int order) {
    VALUE value{};
    value.data.i32 = order;
    DBORDERINFO info{};
    info.result = &value;
    ASSERT_EQ(dbfOrderListFocus(wa_, &info), 1);
    order_ = order;
  }

  dbf::TableState& Table() { return *dbf::StateOf(wa_); }

  bool SortedListHeld() {
    const ntx::OrderState* order = ntx::CurrentOrder(Table());
    return order != nullptr && SortedListOf(*order) != nullptr;
  }

  // dbfQueryCount before anything walks: it may make the sorted list.
  void CountFirst() {
    uint32_t count = 0;
    ASSERT_EQ(dbfQueryCount(wa_, &count), 1);
    EXPECT_EQ(count, model_.Visible(order_).size());
    if (SortedListHeld()) ++listsMade_;
  }

  // ---- steps ----

  void SetRandomFilter() {
    if (Chance(20)) {
      ASSERT_EQ(dbfClearFilter(wa_), 1);
      model_.filter = nullptr;
      return;
    }
    const auto& conditions = PeopleConditions();
    const ModelCondition& c = conditions[Random(0, static_cast<int>(conditions.size()) - 1)];
    VALUE text{};
    text.data.text = const_cast<char*>(c.text);
    VALUE compiled{};
    DBFILTERINFO info{&compiled, &text};
    ASSERT_EQ(dbfSetFilter(wa_, &info), 1) << c.text;
    model_.filter = c.holds;
  }

  // A scope value of the current order: mostly the key of some record.
  std::string ScopeValue(const OrderDef& def) {
    const Row& row = model_.rows[Random(0, static_cast<int>(model_.rows.size()) - 1)];
    switch (def.keyType) {
      case 'N': {
        const int tenths = Chance(70) ? row.tenths : RandomTenths();
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
        return text;
      }
      case 'D':
        return Chance(70) ? row.born : RandomBorn();
      default: {
        std::string name = Chance(70) ? row.name : RandomName();
        if (name.empty()) name = "A";
        if (Chance(50)) name = name.substr(0, static_cast<size_t>(Random(1, static_cast<int>(name.size()))));
        return name;
      }
    }
  }

  void SetRandomScope() {
    if (order_ == 0) return;
    ModelScope& scope = model_.scopes[order_];
    if (Chance(20)) {
      ASSERT_EQ(dbfClearScope(wa_), 1);
      scope = ModelScope{};
      return;
    }
    const OrderDef& def = kPeopleOrders[order_ - 1];
    std::string top = ScopeValue(def);
    std::string bottom = ScopeValue(def);
    const bool hasBottom = Chance(75);
    if (hasBottom && def.keyType != 'C' && Chance(80)) {
      // Mostly a range that holds something.
      if (def.keyType == 'N' ? std::stod(top) > std::stod(bottom) : top > bottom) std::swap(top, bottom);
    }
    DBSCOPE given{top.c_str(), hasBottom ? bottom.c_str() : nullptr};
    // Without an order text the key range is kept and 0 comes back unraised.
    engine_.ClearErrors();
    ASSERT_EQ(dbfSetScope(wa_, &given), model_.scopeConditions ? 1 : 0) << top << ".." << bottom;
    ASSERT_EQ(engine_.LastErrorCode(), 0);
    scope = ModelScope{true, top, bottom, hasBottom};
  }

  // A query from the conditions (answered fully, partly or not at all by
  // the orders: one no order answers becomes the filter), bits set one by
  // one, or no query.
  void SetRandomQuery() {
    if (Chance(15)) {
      ASSERT_EQ(dbfClearQuery(wa_), 1);
      model_.query = nullptr;
      return;
    }
    if (Chance(GetParam().fewQueryRecords ? 75 : 25)) {
      ASSERT_EQ(dbfClearQuery(wa_), 1);
      std::vector<bool> bits(model_.rows.size() + 1, false);
      const int settings = Random(0, 12);
      if (settings == 0) {
        // No bit set or cleared: no bitmap, so no query.
        model_.query = nullptr;
        return;
      }
      for (int i = settings; i > 0; --i) {
        const uint32_t recno = static_cast<uint32_t>(Random(1, static_cast<int>(model_.rows.size())));
        VALUE value{};
        value.data.i32 = static_cast<int32_t>(recno);
        const bool on = Chance(80);
        ASSERT_EQ(dbfSetQueryBit(wa_, on ? 1 : 0, &value), 1);
        bits[recno] = on;
      }
      model_.query = [bits](const Row&, uint32_t recno) { return recno < bits.size() && bits[recno]; };
      return;
    }
    const auto& conditions = PeopleConditions();
    const ModelCondition& c = conditions[Random(0, static_cast<int>(conditions.size()) - 1)];
    const uint16_t level = dbfTestQuery(wa_, c.text);
    ASSERT_EQ(dbfSetQuery(wa_, c.text), 1) << c.text;
    // A new query replaces the query and the filter.
    model_.filter = level == 0 ? c.holds : nullptr;
    model_.query = level == 0 ? nullptr : c.holds;
    EXPECT_EQ(QueryActive(Table()), level != 0) << c.text;
  }

  void EditRandomRecords() {
    const int edits = Random(1, 6);
    for (int i = 0; i < edits; ++i) {
      if (Chance(10)) {
        Append();
        continue;
      }
      const uint32_t recno = static_cast<uint32_t>(Random(1, static_cast<int>(model_.rows.size())));
      Row& row = model_.rows[recno - 1];
      ASSERT_EQ(dbfGo(wa_, recno), 1);
      switch (Random(0, 4)) {
        case 0:
          row.name = RandomName();
          ASSERT_EQ(PutName(wa_, row.name), 1);
          break;
        case 1:
          row.tenths = RandomTenths();
          ASSERT_EQ(PutNum(wa_, row.tenths), 1);
          break;
        case 2:
          row.flag = !row.flag;
          ASSERT_EQ(PutFlag(wa_, row.flag), 1);
          break;
        case 3:
          row.born = RandomBorn();
          ASSERT_EQ(PutBorn(wa_, row.born), 1);
          break;
        default:
          row.deleted = !row.deleted;
          ASSERT_EQ(row.deleted ? dbfDelete(wa_) : dbfRecall(wa_), 1);
          break;
      }
    }
    ASSERT_EQ(dbfFlush(wa_), 1);
  }

  // ---- checks ----

  // Records with equal keys may come in any order: sorts each run of equal
  // model keys by record number so that walks compare with the model.
  std::vector<uint32_t> Normalised(std::vector<uint32_t> walk, bool backward) {
    if (backward) std::reverse(walk.begin(), walk.end());
    if (order_ == 0) return walk;
    const OrderDef& def = kPeopleOrders[order_ - 1];
    size_t start = 0;
    while (start < walk.size()) {
      size_t end = start + 1;
      const std::string key = ModelKey(def, model_.rows[walk[start] - 1]);
      while (end < walk.size() && ModelKey(def, model_.rows[walk[end] - 1]) == key) ++end;
      std::sort(walk.begin() + static_cast<long>(start), walk.begin() + static_cast<long>(end));
      start = end;
    }
    return walk;
  }

  std::vector<uint32_t> WalkForward() {
    std::vector<uint32_t> walk;
    EXPECT_EQ(dbfGoTop(wa_), 1);
    for (size_t guard = 0; !Table().eof && guard <= model_.rows.size(); ++guard) {
      walk.push_back(Table().recno);
      EXPECT_EQ(dbfSkipFilter(wa_, 1), 1);
    }
    EXPECT_TRUE(Table().eof);
    EXPECT_EQ(Table().recno, model_.rows.size() + 1);
    return walk;
  }

  std::vector<uint32_t> WalkBackward() {
    std::vector<uint32_t> walk;
    EXPECT_EQ(dbfGoBottom(wa_), 1);
    if (Table().eof) return walk;
    for (size_t guard = 0; guard <= model_.rows.size(); ++guard) {
      walk.push_back(Table().recno);
      EXPECT_EQ(dbfSkipFilter(wa_, -1), 1);
      if (Table().bof) break;
    }
    EXPECT_TRUE(Table().bof);
    if (!walk.empty()) {
      EXPECT_EQ(Table().recno, walk.back());  // back on the first one
    }
    return walk;
  }

  // Positions on the i-th visible record by go top and one skip of i.
  void GoToVisible(const std::vector<uint32_t>& visible, size_t i) {
    ASSERT_EQ(dbfGoTop(wa_), 1);
    if (i > 0) {
      ASSERT_EQ(dbfSkipFilter(wa_, static_cast<int32_t>(i)), 1);
    }
    ASSERT_EQ(Table().recno, visible[i]);
  }

  // Locate from the i-th visible record; flags as dbfSetLocate takes them.
  void CheckLocate(const std::vector<uint32_t>& visible, size_t i, const ModelCondition& c,
                   uint16_t flags) {
    GoToVisible(visible, i);
    const bool forward = (flags & 1) != 0;
    const bool skipFirst = (flags & 8) != 0;
    int64_t expected = -1;
    int64_t j = static_cast<int64_t>(i);
    if (skipFirst) j += forward ? 1 : -1;
    for (; j >= 0 && j < static_cast<int64_t>(visible.size()); j += forward ? 1 : -1) {
      if (c.holds(model_.rows[visible[j] - 1], visible[j])) {
        expected = j;
        break;
      }
    }
    VALUE compiled{}, text{}, found{}, flagValue{};
    text.data.text = const_cast<char*>(c.text);
    flagValue.data.i16 = static_cast<int16_t>(flags);
    DBSCOPEINFO info{};
    info.compiled = &compiled;
    info.condition = &text;
    info.recordFound = &found;
    info.flags = &flagValue;
    ASSERT_EQ(dbfSetLocate(wa_, &info), 1) << c.text;
    if (expected >= 0) {
      EXPECT_EQ(found.data.i32, static_cast<int32_t>(visible[expected])) << c.text << " flags " << flags;
      EXPECT_EQ(Table().recno, visible[expected]) << c.text;
    } else if (skipFirst && !forward && i == 0) {
      // Continuing backward from the first visible record leaves it with BOF.
      EXPECT_EQ(found.data.i32, 0) << c.text;
    } else {
      EXPECT_EQ(found.data.i32, 0) << c.text << " flags " << flags;
      EXPECT_EQ(Table().recno, visible[i]) << c.text << " flags " << flags;
    }
  }

  // Filtered skips by one from a record that may be hidden, forward and
  // backward, against the visible records walked forward. Only records
  // whose key no other record shares have a known place among the others.
  void CheckSkipsFromAnyRecord(const std::vector<uint32_t>& forward) {
    const std::vector<uint32_t> walk = model_.Walk(order_);
    for (int i = 0; i < 4; ++i) {
      const uint32_t recno = static_cast<uint32_t>(Random(1, static_cast<int>(model_.rows.size())));
      const auto place = std::find(walk.begin(), walk.end(), recno);
      if (place == walk.end()) continue;
      if (order_ > 0) {
        const OrderDef& def = kPeopleOrders[order_ - 1];
        const std::string key = ModelKey(def, model_.rows[recno - 1]);
        const auto same = std::count_if(walk.begin(), walk.end(), [&](uint32_t r) {
          return ModelKey(def, model_.rows[r - 1]) == key;
        });
        if (same > 1) continue;
      }
      auto after = [&](uint32_t r) {
        return std::find(walk.begin(), walk.end(), r) > place;
      };
      const auto next = std::find_if(forward.begin(), forward.end(), after);
      ASSERT_EQ(dbfGo(wa_, recno), 1);
      ASSERT_EQ(dbfSkipFilter(wa_, 1), 1);
      if (next == forward.end()) {
        EXPECT_TRUE(Table().eof) << "forward from " << recno;
      } else {
        EXPECT_EQ(Table().recno, *next) << "forward from " << recno;
      }
      const auto previous = std::find_if(forward.rbegin(), forward.rend(),
                                         [&](uint32_t r) { return !after(r) && r != recno; });
      ASSERT_EQ(dbfGo(wa_, recno), 1);
      ASSERT_EQ(dbfSkipFilter(wa_, -1), 1);
      if (previous == forward.rend()) {
        // Nothing visible before it: BOF, on the first record of the
        // scope when the skip came from before the scope and that record
        // is visible, else back on the record it started from. A scope
        // that holds no key at all sends the table to the phantom record.
        uint32_t expected = recno;
        if (order_ > 0) {
          const OrderDef& def = kPeopleOrders[order_ - 1];
          const auto first = std::find_if(walk.begin(), walk.end(), [&](uint32_t r) {
            return model_.scopes[order_].Allows(def, model_.rows[r - 1]);
          });
          if (first == walk.end()) {
            EXPECT_TRUE(Table().eof) << "backward from " << recno;
            continue;
          }
          if (first > place && !forward.empty() && forward[0] == *first) expected = *first;
        }
        EXPECT_TRUE(Table().bof) << "backward from " << recno;
        EXPECT_EQ(Table().recno, expected) << "backward from " << recno;
      } else {
        EXPECT_EQ(Table().recno, *previous) << "backward from " << recno;
      }
    }
  }

  void Check(const std::string& step, bool mayCountFirst = true) {
    SCOPED_TRACE(step + ", order " + std::to_string(order_) + ", deleted hidden " +
                 std::to_string(model_.hideDeleted));
    if (mayCountFirst && Chance(70)) CountFirst();
    const std::vector<uint32_t> expected = model_.Visible(order_);
    const std::vector<uint32_t> forward = WalkForward();
    ASSERT_EQ(Normalised(forward, false), expected);
    const std::vector<uint32_t> backward = WalkBackward();
    std::string dump;
    for (uint32_t r : model_.Walk(order_)) {
      dump += std::to_string(r) + ":" + std::to_string(model_.HiddenReason(order_, r)) + " ";
    }
    ASSERT_EQ(Normalised(backward, true), expected) << dump;
    std::vector<uint32_t> reversed(backward.rbegin(), backward.rend());
    EXPECT_EQ(reversed, forward);
    uint32_t count = 0;
    ASSERT_EQ(dbfQueryCount(wa_, &count), 1);
    EXPECT_EQ(count, expected.size());

    // Skips by several records from the top.
    const int n = Random(2, 6);
    ASSERT_EQ(dbfGoTop(wa_), 1);
    ASSERT_EQ(dbfSkipFilter(wa_, n), 1);
    if (static_cast<size_t>(n) < forward.size()) {
      EXPECT_EQ(Table().recno, forward[n]);
    } else {
      EXPECT_TRUE(Table().eof);
    }

    CheckSkipsFromAnyRecord(forward);

    // Hidden reasons of some records.
    for (int i = 0; i < 6; ++i) {
      const uint32_t recno = static_cast<uint32_t>(Random(1, static_cast<int>(model_.rows.size())));
      ASSERT_EQ(dbfGo(wa_, recno), 1);
      const bool visible = RecordVisible(wa_, Table());
      const int32_t reason = model_.HiddenReason(order_, recno);
      EXPECT_EQ(visible, reason == 0) << "record " << recno;
      EXPECT_EQ(dbf::testing::Value(wa_->hiddenReason), reason) << "record " << recno;
    }

    // Locate forward, backward and continued.
    if (!forward.empty()) {
      const auto& conditions = PeopleConditions();
      const ModelCondition& c = conditions[Random(0, static_cast<int>(conditions.size()) - 1)];
      const size_t i = static_cast<size_t>(Random(0, static_cast<int>(forward.size()) - 1));
      CheckLocate(forward, i, c, 1 | 4);
      CheckLocate(forward, i, c, 4);
      CheckLocate(forward, i, c, 1 | 8);
      CheckLocate(forward, i, c, 8);
    }
  }

  qrd::testing::FakeEngine engine_;
  WORKAREA* wa_ = nullptr;
  std::mt19937 rng_;
  PeopleModel model_;
  int order_ = 0;
  int listsMade_ = 0;  // counts that made a sorted list
};

TEST_P(VisibilityModelTest, VisibleRecordsMatchTheModel) {
  Check("start");
  for (int step = 0; step < kSteps && !HasFatalFailure(); ++step) {
    int kind = Random(0, 6);
    if (GetParam().fewQueryRecords && kind <= 1 && Chance(75)) kind = 4;
    switch (kind) {
      case 0:
        SetRandomFilter();
        Check("filter");
        break;
      case 1:
        model_.hideDeleted = !model_.hideDeleted;
        engine_.task().deleted = model_.hideDeleted ? 1 : 0;
        Check("deleted setting");
        break;
      case 2:
        Focus(Random(0, static_cast<int>(kPeopleOrders.size())));
        Check("order");
        break;
      case 3:
        SetRandomScope();
        Check("scope");
        break;
      case 4:
        SetRandomQuery();
        Check("query");
        break;
      default:
        // A count first, so that the edits meet a sorted list.
        CountFirst();
        EditRandomRecords();
        Check("edits", false);
        break;
    }
  }
  RecordProperty("sortedListsMade", listsMade_);
  if (GetParam().fewQueryRecords) {
    EXPECT_GT(listsMade_, 0) << "no count made a sorted list";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VisibilityModelTest,
                         ::testing::Values(ModelCase{1, 40}, ModelCase{2, 300}, ModelCase{3, 250},
                                           ModelCase{4, 5}, ModelCase{5, 400},
                                           ModelCase{6, 300, false}, ModelCase{7, 60, false},
                                           ModelCase{8, 300, true, true}, ModelCase{9, 120, true, true},
                                           ModelCase{11, 500, true, true}));

}  // namespace
}  // namespace qrd::query::testing
