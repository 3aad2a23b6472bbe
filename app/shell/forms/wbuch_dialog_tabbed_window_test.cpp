// The main window in the tabbed layout, on a real dictionary.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "app/lookup/dictionary_fixture.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/forms_test_support.h"
#include "app/shell/forms/own_fenster.h"
#include "app/shell/forms/wbanzeige_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell {
namespace {

using lookup::FixtureEntry;

const std::vector<FixtureEntry> kHouses = {
    {"Haus", "house", 2}, {"Hausboot", "houseboat", 2}, {"gehen", "go", 1}};

class TabbedWindowTest : public lookup::DictionaryTest {
 protected:
  // Resets the shared form environment so that `tabbedLayout` from an earlier test cannot carry
  // over. There are two installed languages, English and Latin. Opening a language records the
  // index and returns false, so no speech is reported.
  void SetUp() override {
    DictionaryTest::SetUp();
    Forms() = FormEnvironment();
    settings_.interval = 20;
    settings_.seek = false;
    languages_.mother = MotherLanguageFor('D');
    languages_.list.entries = {"Englisch|Deutsch|Englisch", "Latein|Deutsch|Latein"};
    languages_.languageIndex = {2, 6};
    actions_.switchDictionary = [] {};
    actions_.openLanguageDictionary = [this](int index) {
      opened_.push_back(index);
      return false;
    };
  }

  void TearDown() override {
    // The window is destroyed first, while the form environment and the dictionary fixture it uses
    // still exist.
    window_.reset();
    Forms() = FormEnvironment();
    DictionaryTest::TearDown();
  }

  // Builds the dictionary from `kHouses` and an empty text table, shows the window, and waits
  // until it is active. The checks that follow need the tabbed controls, so the test stops if they
  // are missing.
  void OpenWindow() {
    MakeDictionary(kHouses);
    texts_ = std::make_unique<DialogTexts>(
        std::make_unique<testing::MemoryTextTable>(std::map<int, std::string>{}), dir_.string());
    MainWindowContext context;
    context.session = &session_;
    context.settings = &settings_;
    context.texts = texts_.get();
    context.words.newService = true;
    context.words.service = true;
    context.languages = &languages_;
    window_ = std::make_unique<TWBuchDialog>(context, actions_);
    window_->ShowMainWindow(0);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    ASSERT_NE(window_->Tabbed(), nullptr);
  }

  TWBuchTabbedControls& Tabbed() { return *window_->Tabbed(); }
  QLineEdit& Edit() { return *window_->Edit(); }

  // Clears the edit, types the text, and presses Return.
  void LookUp(const QString& text) {
    Edit().clear();
    QTest::keyClicks(&Edit(), text);
    QTest::keyClick(&Edit(), Qt::Key_Return);
  }

  std::vector<QString> ListRows() {
    std::vector<QString> rows;
    for (int i = 0; i < window_->ErgebnisListe->Count(); ++i) {
      rows.push_back(window_->ErgebnisListe->RowText(i));
    }
    return rows;
  }

  Settings settings_;
  MainWindowActions actions_;
  LanguageDictionaries languages_;
  std::vector<int> opened_;
  std::unique_ptr<DialogTexts> texts_;
  std::unique_ptr<TWBuchDialog> window_;
};

TEST_F(TabbedWindowTest, ShowsTheTabbedControlsInsteadOfTheStandardOnes) {
  OpenWindow();
  // `Edit()` has to give the tabbed edit, and that edit has the focus when the window opens.
  EXPECT_EQ(&Edit(), Tabbed().SuchEditNeu);
  EXPECT_TRUE(Edit().hasFocus());
  EXPECT_FALSE(window_->SuchRegister->isVisible());
  EXPECT_FALSE(window_->Edge->isVisible());
  EXPECT_FALSE(window_->Detailbutton->isVisible());
  EXPECT_FALSE(window_->MenueWBOeffnen->isVisible());
  EXPECT_FALSE(window_->MenueWBOeffnen->isEnabled());  // F11 too
  EXPECT_TRUE(window_->Eintrag1Label->isVisible());
  EXPECT_TRUE(Tabbed().UmkehrsucheMMButton->isVisible());
  EXPECT_EQ(Tabbed().SuchbegriffLabel->text(), "Suchbegriff");
  EXPECT_EQ(Tabbed().Suchsprache1Button->text(), "Deutsch");
  EXPECT_EQ(Tabbed().Suchsprache2Button->text(), "Englisch");
  EXPECT_TRUE(Tabbed().FremdspracheTab[1]->isVisible());
  EXPECT_GE(window_->width(), TWBuchTabbedControls::kMinimumClientWidth);
  EXPECT_GE(window_->height(), TWBuchTabbedControls::kMinimumClientHeight);
  // The list lies inside the background, the buttons right of it.
  const QRect list = window_->Rahmen->geometry();
  EXPECT_TRUE(Tabbed().HintergrundShape->geometry().contains(list));
  EXPECT_GT(Tabbed().UmkehrsucheMMButton->mapTo(window_.get(), QPoint(0, 0)).x(), list.right());
}

TEST_F(TabbedWindowTest, DialogsTakeTheColoursAndLongEntriesEndWithinTheirLabels) {
  OpenWindow();
  {
    TOwnFenster dialog;
    // While `tabbedLayout` is set, a newly created dialog takes `kTabbedBackground` as its window
    // colour.
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(215, 225, 240));
  }
  LookUp(QStringLiteral("Haus"));
  window_->resize(TWBuchTabbedControls::kMinimumClientWidth,
                  TWBuchTabbedControls::kMinimumClientHeight);
  // 120 characters make each entry far wider than its label at the minimum size. The label then
  // shows a shortened text ending in an ellipsis (U+2026). Its tooltip holds the full text: 5 +
  // 120 = 125 characters for "Haus ", and 6 + 120 = 126 for "house ".
  const std::string longer(120, 'w');
  window_->Session().entryLabel1 = "Haus " + longer;
  window_->Session().entryLabel2 = "house " + longer;
  window_->MachResize();
  for (QLabel* label : {window_->Eintrag1Label, window_->Eintrag2Label}) {
    const QString shown = label->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_EQ(label->toolTip().size(), static_cast<qsizetype>(longer.size() + 5 +
                                                              (label == window_->Eintrag2Label)));
  }
  // The first entry ends before the second speech button.
  EXPECT_LT(window_->Eintrag1Label->geometry().right(),
            Tabbed().Sound2MMButton->mapTo(window_->Eintrag1Label->parentWidget(), QPoint(0, 0)).x());
}

TEST_F(TabbedWindowTest, SearchLanguageButtonsSwitchTheSideAndLookUpAgain) {
  OpenWindow();
  // The click reaches the host through `searchSideChanged`: the session moves to the foreign side
  // and `settings_.part` becomes 2.
  QTest::mouseClick(Tabbed().Suchsprache2Button, Qt::LeftButton);
  EXPECT_EQ(session_.searchSide, dictionary::Side::kForeign);
  EXPECT_EQ(settings_.part, 2);
  EXPECT_EQ(Tabbed().Sound1MMButton->toolTip(),
            "Sprachausgabe " + QString::fromStdString(session_.header1));
  LookUp("houseboat");
  ASSERT_FALSE(ListRows().empty());
  EXPECT_TRUE(ListRows().front().startsWith("houseboat|Hausboot"))
      << ListRows().front().toStdString();

  // Switching back has to finish exactly one lookup.
  QSignalSpy finished(window_.get(), &TWBuchDialog::lookupFinished);
  QTest::mouseClick(Tabbed().Suchsprache1Button, Qt::LeftButton);
  EXPECT_EQ(session_.searchSide, dictionary::Side::kMother);
  EXPECT_EQ(settings_.part, 1);
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(TabbedWindowTest, EachSoundButtonSpeaksTheColumnBesideIt) {
  std::vector<std::string> spoken;
  actions_.sideHasSound = [](int) { return true; };
  // Records each spoken text as "side:text".
  actions_.speakText = [&spoken](const std::string& text, int, int side) {
    spoken.push_back(std::to_string(side) + ":" + text);
  };
  OpenWindow();
  LookUp("Haus");
  ASSERT_FALSE(ListRows().empty());
  const QString german = ListRows().front();
  window_->ErgebnisListe->SetCurrentRow(0);
  // On the mother side, button 1 speaks the German left column as side 1, and button 2 speaks the
  // right column as side 2.
  QTest::mouseClick(Tabbed().Sound1MMButton, Qt::LeftButton);
  QTest::mouseClick(Tabbed().Sound2MMButton, Qt::LeftButton);
  // After the switch of the search direction the upper button speaks the
  // language now in the left column.
  QTest::mouseClick(Tabbed().Suchsprache2Button, Qt::LeftButton);
  LookUp("house");
  ASSERT_FALSE(ListRows().empty());
  window_->ErgebnisListe->SetCurrentRow(0);
  const std::string left = ListRows().front().section('|', 0, 0).toStdString();
  // On the foreign side the left column holds English, so button 1 now speaks side 2.
  QTest::mouseClick(Tabbed().Sound1MMButton, Qt::LeftButton);
  EXPECT_EQ(spoken, (std::vector<std::string>{"1:" + german.section('|', 0, 0).toStdString(),
                                              "2:" + german.section('|', 1, 1).toStdString(),
                                              "2:" + left}));
  // A tag outside 1 to 2 speaks side 2.
  Tabbed().Sound2MMButton->setProperty("tag", 7);
  QTest::mouseClick(Tabbed().Sound2MMButton, Qt::LeftButton);
  ASSERT_EQ(spoken.size(), 4u);
  EXPECT_EQ(spoken.back().substr(0, 2), "2:");
}

TEST_F(TabbedWindowTest, TheTakeOverButtonAndPopupItemRunTheTakeOver) {
  // -2 is a marker that can be told apart from every row number and from -1.
  int selectedRow = -2;
  actions_.takeOverSelectedEntry = [&](TWBuchDialog& window) { selectedRow = window.SelectedRow(); };
  OpenWindow();
  EXPECT_TRUE(Tabbed().UebernahmeMMButton->isEnabled());
  EXPECT_TRUE(window_->PopiTrainieren->isVisible());
  EXPECT_TRUE(window_->PopiTrainieren->isEnabled());
  LookUp("Haus");
  ASSERT_FALSE(ListRows().empty());
  window_->ErgebnisListe->SetCurrentRow(0);
  QTest::mouseClick(Tabbed().UebernahmeMMButton, Qt::LeftButton);
  EXPECT_EQ(selectedRow, 0);
  selectedRow = -2;
  window_->PopiTrainieren->trigger();
  EXPECT_EQ(selectedRow, 0);
}

TEST_F(TabbedWindowTest, ItsDialogsKnowTheLayout) {
  OpenWindow();
  EXPECT_TRUE(Forms().tabbedLayout);
  LookUp("Haus");
  ASSERT_FALSE(ListRows().empty());
  window_->ErgebnisListe->SetCurrentRow(0);
  bool detailButtonShown = true;
  testing::RecordingAnswer answer;
  // Reads the details dialog's Details button just before the recorded answer closes the dialog.
  answer.beforeAnswer = [&](QDialog& dialog) {
    if (auto* details = qobject_cast<TWBAnzeigeDialog*>(&dialog)) {
      detailButtonShown = details->Detailbutton->isVisibleTo(details);
    }
  };
  window_->ShowEntryDetails();
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_FALSE(detailButtonShown) << "the tabbed layout's details window has no Details button";
}

TEST_F(TabbedWindowTest, WithoutATakeOverItsCommandsAreDisabled) {
  OpenWindow();
  // Without a take-over action, the button and the popup item are both disabled.
  EXPECT_FALSE(Tabbed().UebernahmeMMButton->isEnabled());
  EXPECT_FALSE(window_->PopiTrainieren->isEnabled());
}

TEST_F(TabbedWindowTest, LanguageTabOpensItsDictionaryAndKeepsTheSearchText) {
  OpenWindow();
  LookUp("haus");
  ASSERT_FALSE(ListRows().empty());
  session_.wordTypeFilter = 2;

  // Clicks the second tab, Latin. This opens index 1, counted from 0, and sets `selected` to 2,
  // counted from 1. It also clears the word-type filter that was set just before.
  QTest::mouseClick(Tabbed().FremdspracheTab[1], Qt::LeftButton);
  EXPECT_EQ(opened_, (std::vector<int>{1}));
  EXPECT_EQ(languages_.selected, 2);
  EXPECT_EQ(Tabbed().Suchsprache2Button->text(), "Latein");
  EXPECT_TRUE(Tabbed().FremdspracheTab[0]->isVisible());
  EXPECT_FALSE(Tabbed().FremdspracheTab[1]->isVisible());
  EXPECT_EQ(session_.wordTypeFilter, 0);
  // The text stays, untouched by the other side, and is looked up again on
  // the unchanged side.
  EXPECT_EQ(Edit().text(), "haus");
  EXPECT_TRUE(ListRows().front().startsWith("Haus|house")) << ListRows().front().toStdString();
  EXPECT_EQ(session_.searchSide, dictionary::Side::kMother);
  EXPECT_FALSE(ListRows().empty());
}

}  // namespace
}  // namespace rure::shell
