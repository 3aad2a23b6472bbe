#include <gtest/gtest.h>

#include <string>

#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::dbf::StateOf;
using qrd::testing::FakeEngine;

// A table of records 1 to n; the records listed in deleted are deleted.
class Navigation : public ::testing::Test {
 protected:
  void Make(int n, std::initializer_list<int> deleted, bool hideDeleted) {
    std::string dir = ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa_, dir + "nav", {Char("N", 3)}), 1);
    for (int i = 1; i <= n; ++i) AppendRecord(wa_, std::to_string(i));
    for (int i : deleted) {
      ASSERT_EQ(dbfGo(wa_, i), 1);
      ASSERT_EQ(dbfDelete(wa_), 1);
    }
    engine_.task().deleted = hideDeleted ? 1 : 0;
  }

  void TearDown() override {
    if (wa_ != nullptr) dbfClose(wa_);
  }

  // "recno" with " bof" / " eof" appended as they are set.
  std::string Where() {
    const qrd::dbf::TableState* state = StateOf(wa_);
    std::string where = std::to_string(state->recno);
    if (state->bof) where += " bof";
    if (state->eof) where += " eof";
    return where;
  }

  FakeEngine engine_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(Navigation, RawSkipStopsAtRecordOneWithBofAndAtThePhantomWithEof) {
  Make(3, {2}, false);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(Where(), "1");
  EXPECT_EQ(dbfSkip(wa_, 1), 1);
  EXPECT_EQ(Where(), "2");  // deleted records count while they are not hidden
  EXPECT_EQ(dbfSkip(wa_, -5), 1);
  EXPECT_EQ(Where(), "1 bof");
  EXPECT_EQ(dbfSkip(wa_, 2), 1);
  EXPECT_EQ(Where(), "3");
  uint16_t deleted = 0;
  dbfDeleted(wa_, &deleted);  // the record is read on first use
  EXPECT_EQ(CurrentRecord(wa_), " 3  ");
  EXPECT_EQ(dbfSkip(wa_, 1), 1);
  EXPECT_EQ(Where(), "4 eof");
  EXPECT_EQ(dbfSkip(wa_, -1), 1);
  EXPECT_EQ(Where(), "3");
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Where(), "3");
}

TEST_F(Navigation, EmptyTablesAreAtBothEnds) {
  Make(0, {}, true);
  EXPECT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(Where(), "1 bof eof");
  EXPECT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Where(), "1 bof eof");
  EXPECT_EQ(dbfSkip(wa_, 1), 1);
  EXPECT_EQ(Where(), "1 eof");
  EXPECT_EQ(dbfSkip(wa_, -1), 1);
  EXPECT_EQ(Where(), "1 bof");
}

TEST_F(Navigation, HiddenDeletedRecordsAreSkipped) {
  Make(6, {1, 3, 4, 6}, true);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(Where(), "2");
  ASSERT_EQ(dbfSkipFilter(wa_, 1), 1);
  EXPECT_EQ(Where(), "5");
  ASSERT_EQ(dbfSkipFilter(wa_, 1), 1);
  EXPECT_EQ(Where(), "7 eof");  // forward from the last visible record
  ASSERT_EQ(dbfSkipFilter(wa_, -1), 1);
  EXPECT_EQ(Where(), "5");
  ASSERT_EQ(dbfSkipFilter(wa_, -1), 1);
  EXPECT_EQ(Where(), "2");
  ASSERT_EQ(dbfSkipFilter(wa_, -1), 1);
  EXPECT_EQ(Where(), "2 bof");  // backward from the first visible record
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Where(), "5");
  EXPECT_EQ(Value(wa_->hiddenReason), 0);
  ASSERT_EQ(dbfSkipFilter(wa_, -2), 1);
  EXPECT_EQ(Where(), "2 bof");
}

TEST_F(Navigation, WithEveryRecordHiddenGoTopAndGoBottomReachEof) {
  Make(3, {1, 2, 3}, true);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  EXPECT_EQ(Where(), "4 eof");
  ASSERT_EQ(dbfGoBottom(wa_), 1);
  EXPECT_EQ(Where(), "4 eof");
  EXPECT_EQ(engine_.task().positioningMark, 0);
  ASSERT_EQ(dbfSkipFilter(wa_, -1), 1);
  EXPECT_EQ(Where(), "4 bof eof");
}

}  // namespace
