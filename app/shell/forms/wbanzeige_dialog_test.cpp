/*
 * Tests the details window both as the main window opens it and on its own. It checks what the
 * window shows for a result row and its reverse rows from either search side, the notices when no
 * row is chosen, the one-row selection rule and the line count of the details notice. It also
 * checks which column is spoken or copied, closing by key, and the tabbed layout.
 * DetailsWindowTest prepares the dialog directly and calls the row actions without running it.
 */
#include "app/shell/forms/wbanzeige_dialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTest>

#include "app/shell/forms/main_window_fixture.h"
#include "app/shell/forms/meldung_dialog.h"

namespace rure::shell {
namespace {

using lookup::FixtureEntry;
using testing::RecordingAnswer;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

const std::vector<FixtureEntry> kHomes = {{"Haus", "house", 2},
                                          {"Heim", "house", 2},
                                          {"Haus", "home", 2},
                                          {"Zuhause", "home", 2},
                                          {"wohnen", "live", 1}};

class EntryDetailsTest : public testing::MainWindowFixture {
 protected:
  // Opens the details window from the main window; `look` sees it as the
  // user does before it is closed.
  void OpenDetails(const std::function<void(TWBAnzeigeDialog&)>& look) {
    // Notices are recorded by their TextLabel text and answered with kResultNo; the details window
    // is handed to `look` and then accepted.
    ScopedModalAnswer answer([&](QDialog& dialog) {
      auto* details = qobject_cast<TWBAnzeigeDialog*>(&dialog);
      if (!details) {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("TextLabel"));
        notices_.push_back(label ? label->text() : QString());
        return kResultNo;
      }
      ++detailWindows_;
      look(*details);
      return static_cast<int>(QDialog::Accepted);
    });
    // The answer lives until the end of the function, so it covers only the dialogs this click
    // opens.
    window_->Detailbutton->click();
  }

  int detailWindows_ = 0;
  std::vector<QString> notices_;
};

TEST_F(EntryDetailsTest, AOneRowListOpensTheDetailsOfItsRowUnselected) {
  OpenWindow(kHomes);
  LookUp("Heim");
  ASSERT_EQ(List().Count(), 1);
  // Unselected on purpose: the only row still counts as chosen and ends up as the main list's
  // current row.
  List().SetCurrentRow(-1);
  OpenDetails([](TWBAnzeigeDialog& details) {
    EXPECT_EQ(details.windowTitle(), Utf8("Wörterbucheintrag"));
    EXPECT_EQ(details.MutterLabel->text(), "Heim");
    EXPECT_EQ(details.MutterspracheLabel->text(), "Deutsch");
    EXPECT_EQ(details.Wortartlabel->text(), "Substantiv");
    EXPECT_EQ(details.GegenListe->Caption(0), "Englisch");
    EXPECT_EQ(details.GegenListe->Caption(1), "Deutsch");
    const int width = details.GegenListe->ListWidth();
    EXPECT_EQ(details.GegenListe->SectionWidth(0), width / 3);
    // A third of the width goes to the other language, and the rest plus five to the search
    // language.
    EXPECT_EQ(details.GegenListe->SectionWidth(1), width - width / 3 + 5);
    ASSERT_EQ(details.GegenListe->Count(), 1);
    // The translation "house" with both German words that translate back to it.
    EXPECT_EQ(details.GegenListe->RowText(0), "house|Haus, Heim");
    EXPECT_FALSE(details.Detailbutton->isHidden());
    EXPECT_FALSE(details.Playbutton->isHidden());
    // Without speech output in the main window there is none here either.
    EXPECT_FALSE(details.Playbutton->isEnabled());
  });
  EXPECT_EQ(detailWindows_, 1);
  EXPECT_EQ(List().CurrentRow(), 0);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(EntryDetailsTest, ReverseRowsFromTheForeignSide) {
  OpenWindow(kHomes);
  // Tab 1 switches the search to the English side, so the column captions swap.
  window_->SuchRegister->setCurrentIndex(1);
  LookUp("home");
  ASSERT_EQ(List().CurrentRow(), 0);
  OpenDetails([](TWBAnzeigeDialog& details) {
    EXPECT_EQ(details.MutterLabel->text(), "home");
    EXPECT_EQ(details.MutterspracheLabel->text(), "Englisch");
    EXPECT_EQ(details.GegenListe->Caption(0), "Deutsch");
    EXPECT_EQ(details.GegenListe->Caption(1), "Englisch");
    std::vector<QString> rows;
    for (int i = 0; i < details.GegenListe->Count(); ++i) rows.push_back(details.GegenListe->RowText(i));
    // Each German translation of "home", with the English words that translate back to it.
    EXPECT_EQ(rows, (std::vector<QString>{"Haus|house, home", "Zuhause|home"}));
  });
}

TEST_F(EntryDetailsTest, WithoutARowTheMainWindowGivesANotice) {
  OpenWindow(kHomes);
  // Before any lookup the list is empty, which gives the first notice.
  OpenDetails([](TWBAnzeigeDialog&) {});
  LookUp("H");
  ASSERT_EQ(List().Count(), 2);
  // Two rows with none selected give the second notice, and the details window never opens.
  List().SetCurrentRow(-1);
  OpenDetails([](TWBAnzeigeDialog&) {});
  EXPECT_EQ(detailWindows_, 0);
  EXPECT_EQ(notices_, (std::vector<QString>{
                          Utf8("Bitte führen Sie zunächst eine Suche im Wörterbuch durch und "
                               "wählen Sie dann einen Eintrag für die Umkehrsuche aus."),
                          Utf8("Bitte wählen Sie zuerst einen der angezeigten "
                               "Wörterbucheinträge aus.")}));
  EXPECT_EQ(window_->focusWidget(), &Edit());
}

// The details window by itself, on given reverse rows.
class DetailsWindowTest : public ::testing::Test {
 protected:
  // Each test starts and ends with a fresh FormEnvironment, so no state that one test leaves in
  // Forms() reaches the next.
  void SetUp() override { Forms() = FormEnvironment(); }
  void TearDown() override { Forms() = FormEnvironment(); }

  void Open(std::vector<std::string> rows, dictionary::Side side = dictionary::Side::kMother) {
    EntryDetails details;
    details.headword = "Haus";
    details.wordType = 2;
    details.searchSide = side;
    details.searchLanguage = "Deutsch";
    details.otherLanguage = "Englisch";
    details.reverseRows = std::move(rows);
    details.speechEnabled = true;
    // Speech is enabled, and every spoken word is recorded as "word/type", here with word type 2.
    dialog_.Prepare(details, [this](const std::string& word, int wordType) {
      spoken_.push_back(word + "/" + std::to_string(wordType));
    });
  }

  TWBAnzeigeDialog dialog_;
  std::vector<std::string> spoken_;
};

TEST_F(DetailsWindowTest, RowActionsWithoutARowGiveTheirNotices) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    void (TWBAnzeigeDialog::*action)();
    const char* notice;
    int lines;
  };
  const std::vector<Case> cases = {
      {"speak, empty list", {}, &TWBAnzeigeDialog::PlaybuttonClick,
       "Es sind keine zu sprechenden Wörterbucheinträge vorhanden.", 1},
      {"speak", {"house|Haus", "home|Haus"}, &TWBAnzeigeDialog::PlaybuttonClick,
       "Bitte wählen Sie zuerst einen zu sprechenden Wörterbucheintrag aus.", 2},
      {"details", {"house|Haus", "home|Haus"}, &TWBAnzeigeDialog::DetailbuttonClick,
       "Bitte wählen Sie zuerst einen der angezeigten Wörterbucheinträge aus.", 2},
      {"copy", {"house|Haus", "home|Haus"}, &TWBAnzeigeDialog::KopierenClick,
       "Bitte wählen Sie zuerst einen zu kopierenden Wörterbucheintrag aus.", 2},
  };
  for (const Case& c : cases) {
    Open(c.rows);
    RecordingAnswer answer;
    int lines = 0;
    // The line count is read back from the notice label's height in units of
    // TMeldungDialog::kLineHeight before the notice is answered.
    answer.beforeAnswer = [&lines](QDialog& dialog) {
      lines = dialog.findChild<QLabel*>(QStringLiteral("TextLabel"))->height() /
              TMeldungDialog::kLineHeight;
    };
    (dialog_.*c.action)();
    ASSERT_EQ(answer.Shown().size(), 1u) << c.name;
    EXPECT_EQ(answer.Shown()[0].caption, "Hinweis") << c.name;
    EXPECT_EQ(answer.Shown()[0].text, Utf8(c.notice)) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
  // None of the notice cases reaches the pronounce function.
  EXPECT_TRUE(spoken_.empty());
}

TEST_F(DetailsWindowTest, DetailsNoticeGetsALinePerFiftyCharacters) {
  // 1 and 50 characters fit one line, 51 need two, and 120 give 119/50+1 = 3.
  for (auto [length, lines] : std::vector<std::pair<int, int>>{{1, 1}, {50, 1}, {51, 2}, {120, 3}}) {
    EXPECT_EQ(DetailNoticeLines(std::string(length, 'w')), lines) << length;
  }
  const std::string backTranslations(120, 'w');
  Open({"house|" + backTranslations});
  RecordingAnswer answer;
  int lines = 0;
  answer.beforeAnswer = [&lines](QDialog& dialog) {
    lines = dialog.findChild<QLabel*>(QStringLiteral("TextLabel"))->height() /
            TMeldungDialog::kLineHeight;
  };
  // The only row counts as selected.
  dialog_.DetailbuttonClick();
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].caption, "Details");
  // The notice shows column 2 of the row, the back translations, under the caption "Details".
  EXPECT_EQ(answer.Shown()[0].text, QString::fromStdString(backTranslations));
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(dialog_.GegenListe->CurrentRow(), 0);
}

TEST_F(DetailsWindowTest, SpeakingTakesTheForeignWordOfTheRow) {
  Open({"house|Haus, Heim", "home|Haus"});
  // Mother side: row 1 "home|Haus" speaks its first column, "home".
  dialog_.GegenListe->SetCurrentRow(1);
  dialog_.PlaybuttonClick();
  // Foreign side: the single row is taken unselected, and its second column "home, house" is
  // spoken whole.
  Open({"Haus|home, house"}, dictionary::Side::kForeign);
  dialog_.PlaybuttonClick();
  EXPECT_EQ(spoken_, (std::vector<std::string>{"home/2", "home, house/2"}));
}

TEST_F(DetailsWindowTest, CopyingTakesTheFirstColumnCutTo255Characters) {
  const std::string longWord(300, 'x');
  Open({longWord + "|Haus"});
  dialog_.KopierenClick();
  // The 300 characters are cut to the first 255.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(longWord.substr(0, 255)));
  // A row without "|" is ignored by copying and by the details.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  Open({"house"});
  RecordingAnswer answer;
  dialog_.KopierenClick();
  dialog_.DetailbuttonClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  // The single row is taken, so no notice appears, and without "|" neither action has anything to
  // work on.
  EXPECT_TRUE(answer.Shown().empty());
}

TEST_F(DetailsWindowTest, EnterAndEscapeCloseTheWindow) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    Open({"house|Haus", "home|Haus"});
    ScopedModalAnswer answer([key](QDialog& dialog) {
      auto& details = static_cast<TWBAnzeigeDialog&>(dialog);
      details.GegenListe->List()->setFocus();
      QTest::keyClick(details.GegenListe->List(), key);
      // A window still visible after the key answers -1, which fails the check below; a closed
      // window returns its result.
      return details.isVisible() ? -1 : details.result();
    });
    EXPECT_NE(RunModal(dialog_), -1) << key;
  }
}

TEST_F(DetailsWindowTest, TheTabbedLayoutHasNoDetailButtonAndNoSpeechButton) {
  EntryDetails details;
  details.speechEnabled = true;
  details.tabbedLayout = true;
  // An empty pronounce function is enough here, since no row action runs.
  dialog_.Prepare(details, {});
  EXPECT_TRUE(dialog_.Detailbutton->isHidden());
  EXPECT_FALSE(dialog_.Playbutton->isHidden());
  // Speech is enabled in the details, yet the tabbed layout disables the button while keeping it
  // visible.
  EXPECT_FALSE(dialog_.Playbutton->isEnabled());
  details.tabbedLayout = false;
  dialog_.Prepare(details, {});
  EXPECT_FALSE(dialog_.Detailbutton->isHidden());
  // Without the tabbed layout, speechEnabled alone enables the button.
  EXPECT_TRUE(dialog_.Playbutton->isEnabled());
}

}  // namespace
}  // namespace rure::shell
