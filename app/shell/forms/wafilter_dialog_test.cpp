/*
 * Tests the word-type filter dialog on its own and through the main window: its rows and
 * preselection, each way to confirm or cancel it, and how a chosen, repeated, empty or cleared
 * filter changes the result list, its labels and the repeated lookup. Dialogs opened by a button
 * click are answered through ScopedModalAnswer instead of by a user.
 */
#include "app/shell/forms/wafilter_dialog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/shell/forms/main_window_fixture.h"

namespace rure::shell {
namespace {

using lookup::FixtureEntry;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

const std::vector<FixtureEntry> kEntries = {{"Haus", "house", 2},
                                            {"Hausarzt", "family doctor", 2},
                                            {"hausen", "dwell", 1},
                                            {"Hausflur", "hallway", 2},
                                            {"schön", "beautiful", 3}};

class WordTypeFilterTest : public testing::MainWindowFixture {
 protected:
  // Answers the filter dialog: `choose` picks in it, then OK; notices are
  // recorded and closed.
  std::unique_ptr<ScopedModalAnswer> AnswerFilterDialog(std::function<void(TWAFilterDialog&)> choose,
                                                        int result = QDialog::Accepted) {
    // The answer stays in force as long as the returned object lives. The filter dialog is handed
    // to `choose` and answered with `result`; every other dialog has its TextLabel text recorded
    // and is answered with 2.
    return std::make_unique<ScopedModalAnswer>([this, choose, result](QDialog& dialog) {
      if (auto* filter = qobject_cast<TWAFilterDialog*>(&dialog)) {
        ++filterDialogs_;
        choose(*filter);
        return result;
      }
      auto* label = dialog.findChild<QLabel*>(QStringLiteral("TextLabel"));
      notices_.push_back(label ? label->text() : QString());
      return 2;
    });
  }

  void ChooseFilter(int row) {
    // `answer` lives until the end of the function, so it answers every dialog the click opens and
    // is gone afterwards.
    auto answer = AnswerFilterDialog([row](TWAFilterDialog& d) { d.Wortartcombo->setCurrentRow(row); });
    window_->FilterAnButton->click();
  }

  int filterDialogs_ = 0;
  std::vector<QString> notices_;
};

TEST_F(WordTypeFilterTest, TheDialogShowsTheWordTypesWithTheCurrentFilterSelected) {
  OpenWindow(kEntries);
  TWAFilterDialog dialog;
  lookup::WordTypeNames names;
  // Filter 3 selects row 3, so ChosenFilter reads back the same number.
  dialog.Prepare(names, 3);
  EXPECT_EQ(dialog.windowTitle(), "Wortart-Filter");
  EXPECT_EQ(dialog.WortartLabel->text(), "&Wortart:");
  // One "no filter" row plus the eleven word types.
  ASSERT_EQ(dialog.Wortartcombo->count(), 12);
  EXPECT_EQ(dialog.Wortartcombo->item(0)->text(), "(kein Wortart-Filter)");
  EXPECT_EQ(dialog.Wortartcombo->item(1)->text(), "Verb");
  EXPECT_EQ(dialog.Wortartcombo->item(2)->text(), "Substantiv");
  EXPECT_EQ(dialog.ChosenFilter(), 3);
}

TEST_F(WordTypeFilterTest, WaysToConfirmOrCancelTheDialog) {
  OpenWindow(kEntries);
  lookup::WordTypeNames names;
  struct Case {
    const char* name;
    std::function<int(TWAFilterDialog&)> user;
    std::optional<int> chosen;
  };
  // Each case acts on the open dialog and returns its result, as accept or reject set it; every
  // case overrides the starting filter 2.
  const std::vector<Case> cases = {
      {"Ctrl+F1", [](TWAFilterDialog& d) {
         // Ctrl+F1 picks row 1 and accepts at once, without OK.
         QTest::keyClick(d.Wortartcombo, Qt::Key_F1, Qt::ControlModifier);
         return d.result();
       }, 1},
      {"Ctrl+F11", [](TWAFilterDialog& d) {
         QTest::keyClick(d.Wortartcombo, Qt::Key_F11, Qt::ControlModifier);
         return d.result();
       }, 11},
      {"double click", [](TWAFilterDialog& d) {
         QListWidget* list = d.Wortartcombo;
         // The first click selects row 4, and the double click on it accepts.
         const QPoint spot = list->visualItemRect(list->item(4)).center();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, spot);
         QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, spot);
         return d.result();
       }, 4},
      {"Enter", [](TWAFilterDialog& d) {
         d.Wortartcombo->setCurrentRow(5);
         // Return presses the default OK button.
         QTest::keyClick(d.Wortartcombo, Qt::Key_Return);
         return d.result();
       }, 5},
      {"OK without a row", [](TWAFilterDialog& d) {
         d.Wortartcombo->clearSelection();
         // Accepted with nothing selected gives -1, a value distinct from a cancel.
         return static_cast<int>(QDialog::Accepted);
       }, -1},
      {"Escape", [](TWAFilterDialog& d) {
         d.Wortartcombo->setCurrentRow(5);
         // Escape rejects, so the chosen row 5 is dropped and nullopt comes back.
         QTest::keyClick(d.Wortartcombo, Qt::Key_Escape);
         return d.result();
       }, std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedModalAnswer answer([&c](QDialog& dialog) {
      return c.user(static_cast<TWAFilterDialog&>(dialog));
    });
    EXPECT_EQ(ChooseWordTypeFilter(names, 2), c.chosen) << c.name;
  }
}

TEST_F(WordTypeFilterTest, AFilterLimitsTheListAndShowsInTheLabel) {
  OpenWindow(kEntries);
  LookUp("Haus");
  // "Haus" matches Haus, Hausarzt, hausen and Hausflur; filter 1 (Verb) keeps only hausen.
  ASSERT_EQ(List().Count(), 4);
  EXPECT_EQ(window_->FilterLabel->text(), "Wortartfilter: (keine Auswahl)");
  EXPECT_FALSE(window_->FilterAusButton->isEnabled());
  ChooseFilter(1);
  EXPECT_EQ(ListRows(), (std::vector<QString>{"hausen|dwell|Verb"}));
  EXPECT_EQ(window_->FilterLabel->text(), "Wortartfilter: Verb");
  EXPECT_TRUE(window_->FilterAusButton->isEnabled());
  EXPECT_EQ(window_->Trefferlabel->text(), "1 Treffer in 1 Zeile");

  // Confirming with no row selected clears the filter.
  auto answer = AnswerFilterDialog([](TWAFilterDialog& d) { d.Wortartcombo->clearSelection(); });
  window_->FilterAnButton->click();
  EXPECT_EQ(List().Count(), 4);
  EXPECT_EQ(window_->FilterLabel->text(), "Wortartfilter: (keine Auswahl)");
  EXPECT_FALSE(window_->FilterAusButton->isEnabled());
  // Neither filter change here showed a notice.
  EXPECT_TRUE(notices_.empty());
}

TEST_F(WordTypeFilterTest, SettingTheSameFilterRunsNoLookup) {
  OpenWindow(kEntries);
  LookUp("Haus");
  ChooseFilter(2);
  const std::vector<QString> nouns = ListRows();
  // The three nouns Haus, Hausarzt and Hausflur.
  ASSERT_EQ(nouns.size(), 3u);
  // A new text in the edit, not looked up yet: the same filter leaves the
  // list as it is, another one looks the text up.
  Edit().setText(QStringLiteral("sch"));
  ChooseFilter(2);
  EXPECT_EQ(ListRows(), nouns);
  // A different filter does look up the new edit text "sch", where only the adjective schön is
  // left.
  ChooseFilter(3);
  EXPECT_EQ(ListRows(), (std::vector<QString>{Utf8("schön|beautiful|Adjektiv")}));
}

TEST_F(WordTypeFilterTest, AFilterMatchingNothingGivesTheNoticeAndAZeroCount) {
  OpenWindow(kEntries);
  LookUp("Hausa");
  // "Hausa" matches only Hausarzt, a noun, so filter 3 (Adjektiv) leaves nothing.
  ASSERT_EQ(List().Count(), 1);
  ChooseFilter(3);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0],
            Utf8("Die gewählte Selektion trifft auf keinen der angezeigten Wörterbucheinträge zu."));
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(window_->Trefferlabel->text(), "0 Treffer in 0 Zeilen");
  // The filter stays set although it matched nothing, and the edit text is selected with the focus
  // back in the edit.
  EXPECT_EQ(window_->FilterLabel->text(), "Wortartfilter: Adjektiv");
  EXPECT_EQ(Edit().selectedText(), "Hausa");
  EXPECT_EQ(window_->focusWidget(), &Edit());
}

// Clearing the filter repeats the last lookup the way it ran: a full lookup
// backs off to a shorter key and corrects the edit, an automatic one does
// neither.
TEST_F(WordTypeFilterTest, ClearingAfterAFullLookupRepeatsAFullLookup) {
  OpenWindow(kEntries);
  LookUp("Hausfx");
  // The full lookup backed off from "Hausfx" to the shorter key "Hausf" and wrote that key into
  // the edit.
  ASSERT_EQ(Edit().text(), "Hausf");
  ChooseFilter(2);
  // Putting the failing text back shows that clearing runs the full lookup again, which backs off
  // and corrects the edit once more.
  Edit().setText(QStringLiteral("Hausfx"));
  window_->FilterAusButton->click();
  EXPECT_EQ(Edit().text(), "Hausf");
  EXPECT_EQ(ListRows(), (std::vector<QString>{"Hausflur|hallway|Substantiv"}));
  EXPECT_EQ(window_->Trefferlabel->text(), "1 Treffer in 1 Zeile");
  EXPECT_EQ(window_->FilterLabel->text(), "Wortartfilter: (keine Auswahl)");
  EXPECT_FALSE(window_->FilterAusButton->isEnabled());
}

TEST_F(WordTypeFilterTest, ClearingAfterAnAutomaticLookupRepeatsAnAutomaticLookup) {
  settings_.seek = true;
  OpenWindow(kEntries);
  // With seek on, typing starts the lookup by itself; the spy waits for that lookup to finish.
  QSignalSpy finished(window_.get(), &TWBuchDialog::lookupFinished);
  QTest::keyClicks(&Edit(), QStringLiteral("Hausfx"));
  ASSERT_TRUE(finished.wait());
  ChooseFilter(2);
  window_->FilterAusButton->click();
  // The automatic lookup keeps the typed text and finds nothing, so the list is empty and the hit
  // label blank.
  EXPECT_EQ(Edit().text(), "Hausfx");
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(window_->Trefferlabel->text(), "");
  EXPECT_FALSE(window_->FilterAusButton->isEnabled());
}

TEST_F(WordTypeFilterTest, AClickOnTheFilterLabelOpensTheDialogOnlyWithRows) {
  OpenWindow(kEntries);
  auto answer = AnswerFilterDialog([](TWAFilterDialog& d) { d.Wortartcombo->setCurrentRow(1); });
  QTest::mouseClick(window_->FilterLabel, Qt::LeftButton);
  // Before a lookup the list has no rows, so the label click opens no dialog.
  EXPECT_EQ(filterDialogs_, 0);
  LookUp("Haus");
  QTest::mouseClick(window_->FilterLabel, Qt::LeftButton);
  EXPECT_EQ(filterDialogs_, 1);
  // Filter 1 leaves hausen as the only row of "Haus".
  EXPECT_EQ(List().Count(), 1);
}

}  // namespace
}  // namespace rure::shell
