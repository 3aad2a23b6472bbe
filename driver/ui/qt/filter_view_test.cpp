// The Qt view of the filter builder on the offscreen platform, with the
// real dialog model behind it: picks by double click and by the space key,
// the caret where the model puts it, typing, and the status bar following
// the hovered control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ui/filter_view_loader.h"
#include "driver/ui/qt/filter_view.h"

namespace qrd::ui {
namespace {

// The work area is packed: its fields are compared by value, never bound to
// a reference at a misaligned address.
template <typename T>
T HandedField(T value) {
  return value;
}

// The engine-service lambdas capture nothing, so they reach the fixture's area through this
// pointer, which SetUp sets before any dialog runs.
WORKAREA* g_area = nullptr;
// Run stores the script here before calling dbfFilterDlg, because ScriptedQtView receives only the
// host.
std::function<void(FilterView&)> g_script;

// Builds the application on the first call only; SetUp calls it so that widgets can exist before
// any dialog is shown.
QApplication& App() {
  static int argc = 1;
  static char name[] = "driver_ui_qt_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: widgets of the model's lifetime may outlive the tests.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs the view the way the view library does, with the script started
// once the dialog's event loop runs.
int ScriptedQtView(const FilterViewHost* host) {
  FilterView view(*host);
  // A zero-delay single shot fires only once exec has started the dialog's loop, so the script
  // acts on a shown dialog; view outlives the lambda because exec returns only after the dialog
  // closes.
  QTimer::singleShot(0, &view, [&view] {
    g_script(view);
    // A script that leaves the dialog open closes it as the window's close button would.
    if (view.isVisible()) view.reject();
  });
  view.exec();
  // The dialog's outcome is not returned from here; tests read it from dbfFilterDlg's result and
  // from the work area.
  return 0;
}

// qobject_cast yields null when the control is missing or is not a list widget.
QListWidget* List(FilterView& view, uint32_t id) {
  return qobject_cast<QListWidget*>(view.Control(id));
}
QLineEdit* Entry(FilterView& view) { return qobject_cast<QLineEdit*>(view.Control(kIdEntry)); }
// A click selects the row, then a double click at the same point picks it; both go to the
// viewport, which is where a list widget takes mouse input.
void DoubleClickRow(FilterView& view, uint32_t id, int row) {
  QListWidget* list = List(view, id);
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}
void Press(FilterView& view, uint32_t id) {
  QTest::mouseClick(qobject_cast<QPushButton*>(view.Control(id)), Qt::LeftButton);
}
// Sends an enter event straight to the widget, which is what a hover produces, without moving any
// pointer.
void Hover(FilterView& view, uint32_t id) {
  QWidget* widget = view.Control(id);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(widget, &enter);
}

class FilterViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    EngineServices& s = engine_.services();
    s.fieldCount = []() -> uint16_t { return 2; };
    // Field 1 is NAME and any other number is NUM, so with a count of 2 the list holds exactly
    // these two fields.
    s.fieldNameByNumber = [](uint16_t n, int32_t) -> const char* { return n == 1 ? "NAME" : "NUM"; };
    // The second letter decides the type: NAME has 'A' and gets C with 0 decimals, while NUM has
    // 'U' and gets N with 1 decimal. Both have length 6, matching the table created below.
    s.fieldType = [](const char* name) -> const char* { return name[1] == 'A' ? "C" : "N"; };
    s.fieldLength = [](const char* name) -> uint16_t { return name[1] == 'A' ? 6 : 6; };
    s.fieldDecimals = [](const char* name) -> int16_t { return name[1] == 'A' ? 0 : 1; };
    // Null text clears both the query and the filter and returns 0; any other text is installed as
    // a query, returning 1 when the driver accepts it.
    s.filterInstall = [](const char* text) -> int32_t {
      if (text == nullptr) {
        dbfClearQuery(g_area);
        dbfClearFilter(g_area);
        return 0;
      }
      return dbfSetQuery(g_area, text) != 0 ? 1 : 0;
    };
    // The number of records the installed query lets through, or 0 when counting fails.
    s.filterCount = []() -> int32_t {
      uint32_t count = 0;
      return dbfQueryCount(g_area, &count) != 0 ? static_cast<int32_t>(count) : 0;
    };
    s.filterOptimisation = [](const char* text) -> int32_t { return dbfTestQuery(g_area, text); };
    // Hands the text over as the area's filter, with an empty compiled value and a condition value
    // that points at the text.
    s.queryHandOver = [](const char* text) {
      VALUE compiled{};
      VALUE condition{};
      condition.data.text = const_cast<char*>(text);
      DBFILTERINFO info{};
      info.compiled = &compiled;
      info.text = &condition;
      dbfSetFilter(g_area, &info);
    };
    // g_area must point at this area before any service lambda runs.
    wa_ = engine_.NewWorkArea(1);
    g_area = wa_;
    ASSERT_EQ(dbf::testing::CreateTable(wa_, dbf::testing::ScratchDir() + "/people.dbf",
                                        {dbf::testing::Char("NAME", 6),
                                         dbf::testing::Numeric("NUM", 6, 1)},
                                        "PEOPLE"),
              1);
    // Each body is NAME (6 characters) followed by NUM (6 characters): "ANNA  " and "   1.0". Two
    // of the three records have NUM > 1, which the Count test expects.
    for (const char* body : {"ANNA     1.0", "BERT     2.0", "ANNA     3.0"}) {
      dbf::testing::AppendRecord(wa_, body);
    }
    ASSERT_EQ(dbfFlush(wa_), 1);
    // Routes the dialog that dbfFilterDlg shows to ScriptedQtView; TearDown undoes this before
    // closing the area.
    SetFilterViewForTesting(ScriptedQtView);
  }
  void TearDown() override {
    SetFilterViewForTesting(nullptr);
    dbfClose(wa_);
  }
  // withOrders sets filterDialogIndexAware; with false the first test finds no order list control.
  // The result is dbfFilterDlg's: 1 after Go and 0 after Escape in these tests.
  uint16_t Run(bool withOrders, std::function<void(FilterView&)> script) {
    wa_->filterDialogIndexAware = withOrders ? 1 : 0;
    g_script = std::move(script);
    return dbfFilterDlg(wa_, nullptr, nullptr);
  }

  testing::FakeEngine engine_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(FilterViewTest, DoubleClickAndSpacePickIntoTheEntryWithTheModelsCaret) {
  const uint16_t result = Run(false, [](FilterView& view) {
    ASSERT_EQ(List(view, kIdFieldList)->count(), 2);
    EXPECT_EQ(List(view, kIdFieldList)->item(0)->text(), "NAME\tC\t6\t0");
    EXPECT_EQ(view.Control(kIdOrderList), nullptr);
    DoubleClickRow(view, kIdFieldList, 0);
    EXPECT_EQ(Entry(view)->text(), "NAME");
    Press(view, kIdEqual);
    EXPECT_EQ(Entry(view)->text(), "NAME = ''");
    // "NAME = ''" is 9 characters long, so position 8 is the one between the two quotes.
    EXPECT_EQ(Entry(view)->cursorPosition(), 8) << "between the quotes";
    QTest::keyClicks(Entry(view), "ANNA");
    EXPECT_EQ(Entry(view)->text(), "NAME = 'ANNA'");
    // Moves the caret to the end without selecting, so the AND is added after the closing quote.
    Entry(view)->end(false);
    Press(view, kIdAnd);
    // The space key in the function list picks its selected entry.
    QListWidget* functions = List(view, kIdFunctionList);
    functions->setCurrentRow(11);
    functions->setFocus();
    QTest::keyClick(functions, Qt::Key_Space);
    EXPECT_EQ(Entry(view)->text(), "NAME = 'ANNA' .AND. LEFT()");
    // The 13 characters of "NAME = 'ANNA'" plus the 7 of " .AND. " make 20, and "LEFT()" brings
    // the total to 26, so position 25 is between the parentheses.
    EXPECT_EQ(Entry(view)->cursorPosition(), 25);
    Press(view, kIdGo);
  });
  EXPECT_EQ(result, 1);
  // After Go, the entry's text is left in the work area.
  ASSERT_NE(HandedField(wa_->filterDialogText), nullptr);
  EXPECT_STREQ(HandedField(wa_->filterDialogText), "NAME = 'ANNA' .AND. LEFT()");
}

TEST_F(FilterViewTest, StatusTextFollowsTheHoveredControl) {
  Run(true, [](FilterView& view) {
    ASSERT_NE(view.statusBar(), nullptr);
    EXPECT_EQ(view.statusBar()->text(), "Filter expression entry box");
    Hover(view, kIdCount);
    EXPECT_EQ(view.statusBar()->text(), "Count number of items in filter");
    Hover(view, kIdFieldList);
    EXPECT_EQ(view.statusBar()->text(),
              "List of field names available with type, length, and decimals");
    Hover(view, kIdFunctionList);
    EXPECT_EQ(view.statusBar()->text(), "ALLTRIMChar Field) trims leading and trailing spaces");
    // Changing the current row while the list is hovered updates the help text to the new entry.
    List(view, kIdFunctionList)->setCurrentRow(23);
    EXPECT_EQ(view.statusBar()->text(), "YEAR(DateField) returns year as integer");
    Hover(view, kIdNot);
    EXPECT_EQ(view.statusBar()->text(), "logical NOT negates the following expression");
    // Count's result replaces the help text.
    QTest::keyClicks(Entry(view), "NUM > 1");
    Press(view, kIdCount);
    // Of the records 1.0, 2.0 and 3.0, two pass NUM > 1.
    EXPECT_EQ(view.statusBar()->text(), "      2  records found");
    Press(view, kIdCancel);
  });
  // Cancel leaves no text in the work area.
  EXPECT_EQ(HandedField(wa_->filterDialogText), nullptr);
  uint32_t count = 0;
  ASSERT_EQ(dbfQueryCount(wa_, &count), 1);
  EXPECT_EQ(count, 3u) << "Cancel removed the filter Count installed";
}

TEST_F(FilterViewTest, EscapeCancels) {
  EXPECT_EQ(Run(true, [](FilterView& view) {
              QTest::keyClicks(Entry(view), "NUM > 1");
              QTest::keyClick(&view, Qt::Key_Escape);
            }),
            0);
  // Escape leaves no text, just as Cancel does.
  EXPECT_EQ(HandedField(wa_->filterDialogText), nullptr);
}

}  // namespace
}  // namespace qrd::ui
