// Filters, locate, scopes and relations at the edges where they go wrong:
// refused conditions keep the old one, locate from and back to its start,
// scope values outside the range and their condition text, the text the
// filter builder reads back, and a child whose parent is at its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/order_state.h"
#include "driver/query/people_table.h"
#include "driver/query/scope.h"
#include "driver/query/visibility.h"

namespace qrd::query::testing {
namespace {

using dbf::testing::Value;

class Conditions : public ::testing::Test {
 protected:
  // Records named after names, NUM = 10 * record number, FLAG on odd records.
  void Make(const std::vector<std::string>& names) {
    dir_ = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreatePeopleTable(wa_, dir_ + "PEOPLE.DBF"), 1);
    for (size_t i = 0; i < names.size(); ++i) {
      const int recno = static_cast<int>(i) + 1;
      ASSERT_EQ(AppendRow(wa_, Row{names[i], recno * 100, "20000101", recno % 2 == 1, false}), 1);
    }
    ASSERT_EQ(dbfFlush(wa_), 1);
  }

  void TearDown() override {
    if (child_ != nullptr) dbfClose(child_);
    if (wa_ != nullptr) dbfClose(wa_);
    // Filters, locate conditions, scopes and relation copies go with the
    // table; what stays is each work area and its result item.
    EXPECT_EQ(engine_.LiveBlocks(), child_ != nullptr ? 4u : 2u);
  }

  dbf::TableState& Table(WORKAREA* wa = nullptr) { return *dbf::StateOf(wa != nullptr ? wa : wa_); }

  uint16_t SetFilter(const char* text) {
    VALUE textValue{};
    textValue.data.text = const_cast<char*>(text);
    VALUE compiled{};
    DBFILTERINFO info{&compiled, &textValue};
    return dbfSetFilter(wa_, &info);
  }

  std::string FilterText(int32_t option = 0) {
    char buffer[300] = {};
    EXPECT_EQ(dbfFilterText(wa_, buffer, option), 1);
    return buffer;
  }

  // dbfSetLocate with the given flags; *found receives the record reported.
  uint16_t Locate(const char* text, uint16_t flags, int32_t* found) {
    VALUE compiled{}, textValue{}, foundValue{}, flagValue{};
    textValue.data.text = const_cast<char*>(text);
    flagValue.data.i16 = static_cast<int16_t>(flags);
    DBSCOPEINFO info{};
    info.compiled = &compiled;
    info.condition = &textValue;
    info.recordFound = &foundValue;
    info.flags = &flagValue;
    const uint16_t result = dbfSetLocate(wa_, &info);
    *found = foundValue.data.i32;
    return result;
  }

  void Focus(WORKAREA* wa, int order) {
    VALUE value{};
    value.data.i32 = order;
    DBORDERINFO info{};
    info.result = &value;
    ASSERT_EQ(dbfOrderListFocus(wa, &info), 1);
  }

  std::vector<uint32_t> VisibleWalk() {
    std::vector<uint32_t> walk;
    EXPECT_EQ(dbfGoTop(wa_), 1);
    while (!Table().eof && walk.size() < 100) {
      walk.push_back(Table().recno);
      EXPECT_EQ(dbfSkipFilter(wa_, 1), 1);
    }
    return walk;
  }

  qrd::testing::FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
  WORKAREA* child_ = nullptr;
};

TEST_F(Conditions, RefusedFilterKeepsTheOldOne) {
  Make({"A", "B", "C", "D"});
  ASSERT_EQ(SetFilter("NUM > 25"), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{3, 4}));

  engine_.ClearErrors();
  EXPECT_EQ(SetFilter("NUM + 1"), 0);  // numeric: not a condition
  EXPECT_EQ(engine_.LastErrorCode(), 7800);
  EXPECT_EQ(SetFilter("NUM >"), 0);  // does not compile
  EXPECT_EQ(engine_.LastErrorCode(), 6800);
  EXPECT_EQ(engine_.errors().back().text, "NUM >");
  EXPECT_EQ(FilterText(), "NUM > 25");
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{3, 4}));

  ASSERT_EQ(dbfClearFilter(wa_), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(FilterText(), "");
}

TEST_F(Conditions, FilterTextFallsBackToTheOrdersForCondition) {
  Make({"A", "B", "C"});
  ASSERT_EQ(CreatePeopleOrder(wa_, dir_, kPeopleOrders[4]), 1);  // NAME FOR FLAG
  EXPECT_EQ(FilterText(0), "FLAG");
  EXPECT_EQ(FilterText(1), "");
  ASSERT_EQ(SetFilter("NAME = \"B\""), 1);
  EXPECT_EQ(FilterText(0), "NAME = \"B\"");
  // The FOR condition only decides which records the order holds.
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{}));
  ASSERT_EQ(SetFilter("NAME = \"C\""), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{3}));
}

TEST_F(Conditions, FilterReadsTheRecordItIsTestedOn) {
  Make({"A", "B", "C", "D", "E"});
  ASSERT_EQ(SetFilter("RECNO() % 2 = 0 .OR. NAME = \"E\""), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{2, 4, 5}));
  ASSERT_EQ(dbfGo(wa_, 3), 1);
  EXPECT_FALSE(RecordVisible(wa_, Table()));
  EXPECT_EQ(Value(wa_->hiddenReason), kHiddenByFilter);
  // An edit moves a record into the filter.
  ASSERT_EQ(PutName(wa_, "E"), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{2, 3, 4, 5}));
}

TEST_F(Conditions, LocateFindsTheOneRecordOrStaysWhereItWas) {
  Make({"A", "B", "C", "D", "E", "F", "G"});
  ASSERT_EQ(dbfGoTop(wa_), 1);
  int32_t found = -1;
  ASSERT_EQ(Locate("NAME = \"E\"", 1 | 4, &found), 1);
  EXPECT_EQ(found, 5);
  EXPECT_EQ(Table().recno, 5u);
  int32_t isFound = 0;
  ASSERT_EQ(dbfFound(wa_, &isFound), 1);
  EXPECT_EQ(isFound, 1);

  // Continuing finds no second one and goes back to record 5.
  ASSERT_EQ(Locate(nullptr, 1 | 8, &found), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Table().recno, 5u);

  ASSERT_EQ(dbfGoTop(wa_), 1);
  ASSERT_EQ(Locate("NAME = \"X\"", 1 | 4, &found), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Table().recno, 1u);
  EXPECT_FALSE(Table().eof);

  // Backward from the bottom, over records a filter hides.
  ASSERT_EQ(SetFilter("RECNO() <> 3"), 1);
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  ASSERT_EQ(Locate("NUM < 30", 4, &found), 1);
  EXPECT_EQ(found, 2);
}

TEST_F(Conditions, LocateWithoutConditionIsRefused) {
  Make({"A"});
  int32_t found = -1;
  engine_.ClearErrors();
  EXPECT_EQ(Locate(nullptr, 1, &found), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 3300);
  EXPECT_EQ(Locate("NUM", 1 | 4, &found), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 7800);
  ASSERT_EQ(Locate("NUM > 0", 1 | 4, &found), 1);
  ASSERT_EQ(dbfClearLocate(wa_), 1);
  EXPECT_EQ(Locate(nullptr, 1, &found), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 3300);
}

TEST_F(Conditions, ScopeHidesKeysOutsideItsValues) {
  Make({"AA", "AB", "AC", "AD", "AE", "ABX"});
  ASSERT_EQ(CreatePeopleOrder(wa_, dir_, kPeopleOrders[0]), 1);  // NAME
  DBSCOPE scope{"AB", "AD"};
  ASSERT_EQ(dbfSetScope(wa_, &scope), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{2, 6, 3, 4}));
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Table().recno, 4u);
  for (uint32_t outside : {1u, 5u}) {
    ASSERT_EQ(dbfGo(wa_, outside), 1);
    EXPECT_FALSE(RecordVisible(wa_, Table()));
    EXPECT_EQ(Value(wa_->hiddenReason), kHiddenByScope) << outside;
  }
  // Raw skips stop at the scope's ends as at the order's.
  ASSERT_EQ(dbfGoTop(wa_), 1);
  ASSERT_EQ(dbfSkip(wa_, -1), 1);
  EXPECT_TRUE(Table().bof);
  EXPECT_EQ(Table().recno, 2u);
  ASSERT_EQ(dbfSkip(wa_, 4), 1);
  EXPECT_TRUE(Table().eof);

  char value[32] = {};
  ASSERT_EQ(dbfOrderInfo(wa_, 13, value), 1);
  EXPECT_STREQ(value, "AD");
  // Relative positions run from 0 on the scope's first record to 1 on its last.
  auto position = [&](uint32_t recno) {
    EXPECT_EQ(dbfGo(wa_, recno), 1);
    double f = -1;
    EXPECT_EQ(dbfOrderInfo(wa_, 6, &f), 1);
    return f;
  };
  EXPECT_DOUBLE_EQ(position(2), 0.0);
  EXPECT_DOUBLE_EQ(position(4), 1.0);
  const double middle = position(6);
  EXPECT_GT(middle, 0.0);
  EXPECT_LT(middle, 1.0);
  auto goTo = [&](double f) {
    EXPECT_EQ(dbfOrderInfo(wa_, 7, &f), 1);
    return Table().recno;
  };
  EXPECT_EQ(goTo(0.0), 2u);
  EXPECT_EQ(goTo(1.0), 4u);
  const uint32_t inside = goTo(0.5);
  EXPECT_TRUE(inside == 6 || inside == 3) << inside;
  // Key numbers count from the scope's first key.
  ASSERT_EQ(dbfGo(wa_, 3), 1);  // AC, after AB and ABX
  uint32_t keyNumber = 0;
  ASSERT_EQ(dbfOrderInfo(wa_, 4, &keyNumber), 1);
  EXPECT_EQ(keyNumber, 3u);

  // Seeks find nothing outside the scope, and go on from its first key.
  auto seek = [&](const char* key) {
    VALUE v{};
    v.type = kValueCharacter;
    v.data.text = const_cast<char*>(key);
    v.length = static_cast<uint16_t>(std::strlen(key));
    EXPECT_EQ(dbfSeek(wa_, 0, &v), 1);
    return Table().found ? static_cast<int>(Table().recno) : 0;
  };
  EXPECT_EQ(seek("AA"), 0);
  EXPECT_TRUE(Table().eof);
  EXPECT_EQ(seek("AE"), 0);
  EXPECT_EQ(seek("AC"), 3);
  EXPECT_EQ(seek("A"), 2);

  // A top value alone bounds both ends.
  DBSCOPE prefix{"AB", nullptr};
  ASSERT_EQ(dbfSetScope(wa_, &prefix), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{2, 6}));
  ASSERT_EQ(dbfOrderInfo(wa_, 13, value), 1);
  EXPECT_STREQ(value, "AB");
  ASSERT_EQ(dbfClearScope(wa_), 1);
  EXPECT_EQ(VisibleWalk().size(), 6u);
}

TEST_F(Conditions, ScopeConditionTextsPerKeyType) {
  Make({"A\"B", "B"});
  ASSERT_EQ(CreatePeopleOrder(wa_, dir_, kPeopleOrders[0]), 1);  // NAME
  auto conditionText = [&]() {
    ScopeData* scope = CurrentScope(Table());
    return scope != nullptr && scope->condition != nullptr ? std::string(scope->condition->text)
                                                           : std::string("<none>");
  };
  DBSCOPE quoted{"A\"", "B"};
  ASSERT_EQ(dbfSetScope(wa_, &quoted), 1);
  EXPECT_EQ(conditionText(), "NAME>=\"A\"+'\"'+\"\" .and. NAME<=\"B\"");
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{1, 2}));

  ASSERT_EQ(CreatePeopleOrder(wa_, dir_, kPeopleOrders[1]), 1);  // NUM
  DBSCOPE numbers{"5", " 15"};
  ASSERT_EQ(dbfSetScope(wa_, &numbers), 1);
  EXPECT_EQ(conditionText(), "NUM>=   5.0 .and. NUM<=  15.0");
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{1}));

  ASSERT_EQ(CreatePeopleOrder(wa_, dir_, kPeopleOrders[3]), 1);  // BORN
  DBSCOPE dates{"19991231", "20000101"};
  ASSERT_EQ(dbfSetScope(wa_, &dates), 1);
  EXPECT_EQ(conditionText(), "BORN>= stod('19991231') .and. BORN<= stod('20000101')");
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{1, 2}));
  std::strcpy(engine_.task().datePicture, "DD.MM.CCYY");
  ASSERT_EQ(dbfSetScope(wa_, &dates), 1);
  EXPECT_EQ(conditionText(), "BORN>= ctod('31.12.1999') .and. BORN<= ctod('01.01.2000')");
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{1, 2}));
  DBSCOPE oneDate{"20000102", nullptr};
  ASSERT_EQ(dbfSetScope(wa_, &oneDate), 1);
  EXPECT_EQ(conditionText(), "BORN= ctod('02.01.2000')");
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{}));
}

TEST_F(Conditions, DescendingOrderScopeTakesTheSameValues) {
  Make({"A", "B", "C", "D", "E"});  // NUM 100 .. 500
  ASSERT_EQ(CreatePeopleOrder(wa_, dir_, kPeopleOrders[2]), 1);  // NUM descending
  DBSCOPE scope{"20", "40"};
  ASSERT_EQ(dbfSetScope(wa_, &scope), 1);
  EXPECT_EQ(VisibleWalk(), (std::vector<uint32_t>{4, 3, 2}));
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Table().recno, 2u);
  ASSERT_EQ(dbfSkipFilter(wa_, -5), 1);
  EXPECT_EQ(Table().recno, 4u);
  EXPECT_TRUE(Table().bof);
}

TEST_F(Conditions, ScopeNeedsACurrentOrder) {
  Make({"A"});
  DBSCOPE scope{"A", "B"};
  engine_.ClearErrors();
  EXPECT_EQ(dbfSetScope(wa_, &scope), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 0);  // a quiet refusal
}

TEST_F(Conditions, NestedGoTopLeavesItsTableNowhere) {
  Make({"A", "B"});
  engine_.task().positioningMark = 1;
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Table().recno, 1u);
  EXPECT_TRUE(Table().bof && Table().eof);
  EXPECT_EQ(engine_.task().positioningMark, 0);
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Table().recno, 2u);
}

// Without the engine's relation services the driver positions the child
// itself, which is what the engine's services do too.
TEST_F(Conditions, ChildFollowsItsParentAndGoesToItsEndWithIt) {
  Make({"A", "B", "C"});
  child_ = engine_.NewWorkArea(2);
  ASSERT_EQ(CreatePeopleTable(child_, dir_ + "CHILD.DBF", "CHILD"), 1);
  for (const char* name : {"C", "A", "A", "Q"}) {
    ASSERT_EQ(AppendRow(child_, Row{name, 0, "20000101", false, false}), 1);
  }
  ASSERT_EQ(dbfFlush(child_), 1);
  ASSERT_EQ(CreatePeopleOrder(child_, dir_, kPeopleOrders[0]), 1);

  engine_.task().currentArea = 1;
  VALUE compiled{}, text{};
  text.data.text = const_cast<char*>("NAME");
  DBRELINFO rel{&compiled, &text, wa_, child_, nullptr};
  ASSERT_EQ(dbfSetRel(wa_, &rel), 1);
  ASSERT_NE(Value(wa_->childRelations), nullptr);

  auto childRecno = [&]() {
    VALUE recno{};
    EXPECT_EQ(dbfRecno(child_, &recno), 1);  // settles the owed positioning
    return recno.data.i32;
  };
  ASSERT_EQ(dbfGoTop(wa_), 1);
  ASSERT_EQ(dbfSyncChildren(wa_), 1);
  EXPECT_EQ(Value(child_->pendingRelation), Value(wa_->childRelations));
  EXPECT_EQ(childRecno(), 2);  // the first "A"
  EXPECT_EQ(Value(child_->pendingRelation), nullptr);
  ASSERT_EQ(dbfSkipFilter(wa_, 1), 1);
  ASSERT_EQ(dbfSyncChildren(wa_), 1);
  EXPECT_EQ(childRecno(), 5);  // no "B": the phantom record
  EXPECT_TRUE(Table(child_).eof);

  // A filter on the child passes over the hidden "A".
  VALUE filterText{};
  filterText.data.text = const_cast<char*>("RECNO() > 2");
  VALUE filterCompiled{};
  DBFILTERINFO filter{&filterCompiled, &filterText};
  ASSERT_EQ(dbfSetFilter(child_, &filter), 1);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  ASSERT_EQ(dbfSyncChildren(wa_), 1);
  EXPECT_EQ(childRecno(), 3);

  // The parent at its end takes the child to its end.
  ASSERT_EQ(dbfSkipFilter(wa_, 5), 1);
  ASSERT_TRUE(Table().eof);
  ASSERT_EQ(dbfSyncChildren(wa_), 1);
  EXPECT_EQ(childRecno(), 5);
  EXPECT_TRUE(Table(child_).eof);

  // Clearing the relation drops what is still owed.
  ASSERT_EQ(dbfSyncChildren(wa_), 1);
  ASSERT_EQ(dbfClearRel(wa_), 1);
  EXPECT_EQ(Value(wa_->childRelations), nullptr);
  EXPECT_EQ(Value(child_->pendingRelation), nullptr);
}

TEST_F(Conditions, RelationEvaluationHandsOutTheParentsKey) {
  Make({"Anna"});
  VALUE compiled{}, text{};
  text.data.text = const_cast<char*>("TRIM(NAME) + \"!\"");
  DBRELINFO rel{&compiled, &text, wa_, nullptr, nullptr};
  ASSERT_EQ(dbfSetRel(wa_, &rel), 1);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  ASSERT_EQ(dbfRelEval(wa_, wa_->childRelations), 1);
  EXPECT_EQ(wa_->resultItem->type, kValueCharacter);
  EXPECT_EQ(std::string(wa_->resultItem->data.text, wa_->resultItem->length), "Anna!");
  engine_.ClearErrors();
  text.data.text = const_cast<char*>("NAME +");
  EXPECT_EQ(dbfSetRel(wa_, &rel), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 6800);
  ASSERT_EQ(dbfClearRel(wa_), 1);
}

}  // namespace
}  // namespace qrd::query::testing
