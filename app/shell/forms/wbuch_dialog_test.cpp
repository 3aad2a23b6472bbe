/*
 * Tests drive the main dictionary window through simulated keys, timers and direct calls, then
 * check the result list, the hit-count label, the edit, the clipboard, the tray state and the
 * dialogs that were recorded. The fixture builds a dictionary from fixture entries and writes an
 * empty text file so a second dialog language exists. It then wires a window context to the shared
 * session, settings and texts. Several tests wrap session_.processPendingMessages so that one key
 * arrives while a lookup lets events through, which checks how a running lookup reacts to
 * interruption. RecordingAnswer captures modal dialogs instead of waiting on the user, and its
 * beforeAnswer hook lets a test act inside a dialog before it is answered.
 */
#include "app/shell/forms/wbuch_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include "app/lookup/dictionary_fixture.h"
#include "app/shell/forms/error_handler.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/forms_test_support.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/save_hinweis_dialog.h"
#include "platform/test_scratch.h"

namespace rure::shell {
namespace {

using lookup::FixtureEntry;
using testing::RecordingAnswer;

// Builds the QString from the literal as UTF-8, so expected texts with umlauts compare correctly.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The members used here but not declared, namely session_, table_, dir_ and MakeDictionary, come
// from the dictionary test base.
class MainWindowTest : public lookup::DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // Resets the shared form environment so nothing set by an earlier test leaks in, such as the
    // mainWindowBounds that FormShow stores.
    Forms() = FormEnvironment();
    // A short typing interval keeps automatic-lookup tests quick; several tests wait in multiples
    // of it.
    settings_.interval = 20;
  }

  void TearDown() override {
    // The window goes first, because it holds raw pointers to the session, settings and texts that
    // the base teardown and the member destructors release.
    window_.reset();
    Forms() = FormEnvironment();
    DictionaryTest::TearDown();
  }

  // The window on a dictionary of these entries, shown with the focus in
  // the edit.
  void OpenWindow(const std::vector<FixtureEntry>& entries) {
    MakeWindow(entries);
    // Side 0 clears the edit and focuses it without reading the clipboard.
    window_->ShowMainWindow(0);
    window_->activateWindow();
    // Key clicks need the active window; an ASSERT failing inside this helper only returns from
    // the helper, not from the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // The window, not shown yet. English texts exist for the letter E.
  void MakeWindow(const std::vector<FixtureEntry>& entries) {
    MakeDictionary(entries);
    // The file is written empty; the English strings the tests expect come from the in-memory
    // table below.
    std::ofstream(dir_ / "Valdo_E.glc") << "";
    texts_ = std::make_unique<DialogTexts>(
        std::make_unique<testing::MemoryTextTable>(std::map<int, std::string>{
            {98001, "&#-Dictionary"}, {103, "Word type"}, {8120, "&File"},
            {3051, "&Look up"}, {98020, "no search started"}}),
        dir_.string());
    // The context stores pointers to fixture members, so these must outlive window_, which
    // TearDown ensures.
    MainWindowContext context;
    context.session = &session_;
    context.settings = &settings_;
    context.texts = texts_.get();
    // Both availability flags are read when the window is built, so tests set them before
    // OpenWindow or MakeWindow.
    context.speechAvailable = speechAvailable_;
    context.trayAvailable = trayAvailable_;
    window_ = std::make_unique<TWBuchDialog>(context, actions_);
  }

  QLineEdit& Edit() { return *window_->SuchEdit; }
  toolkit::THeaderListBox& List() { return *window_->ErgebnisListe; }

  // Each row comes back as the list's joined row text, with columns separated by '|' as the
  // expectations show.
  std::vector<QString> ListRows() {
    std::vector<QString> rows;
    for (int i = 0; i < List().Count(); ++i) rows.push_back(List().RowText(i));
    return rows;
  }

  // Types text and presses Enter, as the user does.
  void LookUp(const char* text) {
    // Clearing first makes each call a fresh search word rather than text appended to the last
    // one.
    Edit().clear();
    QTest::keyClicks(&Edit(), Utf8(text));
    // Return runs the full lookup, which unlike the timer-driven one selects the first row and
    // fills the hit-count label.
    QTest::keyClick(&Edit(), Qt::Key_Return);
  }

  Settings settings_;
  MainWindowActions actions_;
  bool speechAvailable_ = false;
  bool trayAvailable_ = true;
  std::unique_ptr<DialogTexts> texts_;
  std::unique_ptr<TWBuchDialog> window_;
};

// Both "Haus" entries share a head word, so a full lookup of "Haus" finds seven entries in six
// rows, the first reading "house, home"; the entries with type 2 appear as Substantiv in the
// expected rows.
const std::vector<FixtureEntry> kHouses = {
    {"Haus", "house", 2},          {"Haus", "home", 2},        {"Hausarzt", "family doctor", 2},
    {"Hausaufgabe", "homework", 2}, {"Hausbau", "house building", 2}, {"Hausboot", "houseboat", 2},
    {"Hausflur", "hallway", 2},     {"gehen", "go", 1},          {"schön", "beautiful", 3}};

TEST_F(MainWindowTest, TypingStartsTheAutomaticLookupAfterTheInterval) {
  OpenWindow(kHouses);
  QSignalSpy finished(window_.get(), &TWBuchDialog::lookupFinished);
  // Each key restarts the typing timer, so the list stays empty until it fires; "hausb" then
  // matches Hausbau and Hausboot by prefix.
  QTest::keyClicks(&Edit(), QStringLiteral("hausb"));
  EXPECT_TRUE(window_->TastenTimer->isActive());
  EXPECT_EQ(List().Count(), 0);
  // QTRY_COMPARE polls while processing events, which lets the timer fire and the lookup finish.
  QTRY_COMPARE(finished.count(), 1);
  EXPECT_EQ(ListRows(), (std::vector<QString>{Utf8("Hausbau|house building|Substantiv"),
                                              Utf8("Hausboot|houseboat|Substantiv")}));
  // No hit count and no selection after an automatic lookup.
  EXPECT_EQ(window_->Trefferlabel->text(), "");
  EXPECT_EQ(List().CurrentRow(), -1);
  // With the search side German, the left column is headed Deutsch and the middle one Englisch.
  EXPECT_EQ(List().Caption(0), "Deutsch");
  EXPECT_EQ(List().Caption(1), "Englisch");
}

TEST_F(MainWindowTest, EnterRightAfterTypingIsNotUndoneByTheTimer) {
  OpenWindow(kHouses);
  LookUp("Haus");
  // Enter stopped the timer, so waiting three intervals shows that no late automatic lookup
  // replaces the selected result.
  EXPECT_FALSE(window_->TastenTimer->isActive());
  QTest::qWait(3 * settings_.interval);
  EXPECT_EQ(List().CurrentRow(), 0);
  EXPECT_EQ(window_->Trefferlabel->text(), "7 Treffer in 6 Zeilen");
}

TEST_F(MainWindowTest, NoAutomaticLookupWhenSeekIsOff) {
  // With seek off, typing never starts the timer.
  settings_.seek = false;
  OpenWindow(kHouses);
  QTest::keyClicks(&Edit(), QStringLiteral("haus"));
  EXPECT_FALSE(window_->TastenTimer->isActive());
}

TEST_F(MainWindowTest, AFurtherKeyInterruptsTheAutomaticLookup) {
  OpenWindow(kHouses);
  std::vector<std::vector<QString>> lookups;
  QObject::connect(window_.get(), &TWBuchDialog::lookupFinished, window_.get(),
          [&] { lookups.push_back(ListRows()); });
  // While the first lookup lets events through, the user types on.
  bool typed = false;
  // The original pump is kept so the wrapper still processes events after it injects the key.
  const std::function<void()> letEventsThrough = session_.processPendingMessages;
  // The lookup calls this hook while it reads entries; only the first call types B, and later
  // calls just pass events through.
  session_.processPendingMessages = [&] {
    if (!typed) {
      typed = true;
      QTest::keyClick(&Edit(), Qt::Key_B);
    }
    letEventsThrough();
  };
  QTest::keyClicks(&Edit(), QStringLiteral("haus"));
  // Two finished signals are expected: one for the interrupted "haus" lookup and one for the
  // lookup of "hausb".
  QTRY_COMPARE(lookups.size(), size_t{2});
  // The lookup of "haus" stopped after the entry it was reading, which
  // stays as the last row; the key restarted the timer for "hausb".
  EXPECT_EQ(lookups[0], std::vector<QString>{"Haus|house|Substantiv"});
  // The two rows are Hausbau and Hausboot.
  EXPECT_EQ(lookups[1].size(), 2u);
  EXPECT_EQ(Edit().text(), "hausb");
}

TEST_F(MainWindowTest, EnterDuringAnAutomaticLookupRunsTheFullLookupAfterIt) {
  OpenWindow(kHouses);
  std::vector<int> selections;
  QObject::connect(window_.get(), &TWBuchDialog::lookupFinished, window_.get(),
                   [&] { selections.push_back(List().CurrentRow()); });
  bool pressed = false;
  const std::function<void()> letEventsThrough = session_.processPendingMessages;
  // Same hook as above, but the injected key is Return.
  session_.processPendingMessages = [&] {
    if (!pressed) {
      pressed = true;
      QTest::keyClick(&Edit(), Qt::Key_Return);
    }
    letEventsThrough();
  };
  QTest::keyClicks(&Edit(), QStringLiteral("haus"));
  QTRY_COMPARE(selections.size(), size_t{2});
  // The automatic lookup stopped; the full one then read the table alone.
  EXPECT_EQ(selections, (std::vector<int>{-1, 0}));
  EXPECT_EQ(List().Count(), 6);
  EXPECT_EQ(window_->Trefferlabel->text(), "7 Treffer in 6 Zeilen");
}

TEST_F(MainWindowTest, F12IsSilentWithoutSpeechOutput) {
  std::vector<std::string> spoken;
  // Every side claims sound and speech is recorded, so only the missing speech output can keep F12
  // silent.
  actions_.sideHasSound = [](int) { return true; };
  actions_.speakText = [&spoken](const std::string& text, int, int) { spoken.push_back(text); };
  OpenWindow(kHouses);
  LookUp("Haus");
  // No sound table for this dictionary: the key and the button do nothing.
  QTest::keyClick(&Edit(), Qt::Key_F12);
  EXPECT_TRUE(spoken.empty());
  // speechAvailable_ stayed false, so the play button is disabled.
  EXPECT_FALSE(window_->WPlaybutton->isEnabled());
}

TEST_F(MainWindowTest, F12SpeaksTheSelectedRowFromAnywhereInTheWindow) {
  std::vector<std::string> spoken;
  // Only side 2 reports a sound table.
  actions_.sideHasSound = [](int side) { return side == 2; };
  actions_.speakText = [&spoken](const std::string& text, int wordType, int side) {
    spoken.push_back(text + "/" + std::to_string(wordType) + "/" + std::to_string(side));
  };
  speechAvailable_ = true;
  // Seek is off so no timer lookup changes the list between the key presses.
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("Haus");
  ASSERT_EQ(List().RowText(0), "Haus|house, home|Substantiv");
  QTest::keyClick(&Edit(), Qt::Key_F12);
  // Focus moves to the list to show that F12 works there as well as in the edit.
  List().List()->setFocus();
  QTest::keyClick(List().List(), Qt::Key_F12);
  // Side 2 is the right column while the search side is German.
  EXPECT_EQ(spoken, (std::vector<std::string>{"house, home/2/2", "house, home/2/2"}));
  // The focus is back in the edit even though the second F12 was pressed in the list.
  EXPECT_TRUE(Edit().hasFocus());
  // Side 1 has no sound table here: nothing, not even a notice.
  RecordingAnswer answer;
  window_->SpeakSelectedEntry(1);
  EXPECT_EQ(spoken.size(), 2u);
  EXPECT_TRUE(answer.Shown().empty());
}

TEST_F(MainWindowTest, SpeakingWithoutARowGivesItsNotice) {
  actions_.sideHasSound = [](int) { return true; };
  int spoken = 0;
  actions_.speakText = [&spoken](const std::string&, int, int) { ++spoken; };
  speechAvailable_ = true;
  settings_.seek = false;
  OpenWindow(kHouses);
  {
    RecordingAnswer answer;
    // Before any lookup the list is empty, which gives the notice that there are no entries to
    // speak.
    window_->SpeakSelectedEntry(2);
    ASSERT_EQ(answer.Shown().size(), 1u);
    EXPECT_EQ(answer.Shown()[0].caption, "Hinweis");
    EXPECT_EQ(answer.Shown()[0].text, QString::fromUtf8("Es sind keine zu sprechenden Wörterbucheinträge vorhanden."));
  }
  LookUp("Haus");
  // With rows present but none selected, the notice asks for a selection instead.
  List().SetCurrentRow(-1);
  {
    RecordingAnswer answer;
    window_->SpeakSelectedEntry(2);
    ASSERT_EQ(answer.Shown().size(), 1u);
    EXPECT_EQ(answer.Shown()[0].text,
              QString::fromUtf8("Bitte wählen Sie zuerst einen zu sprechenden Wörterbucheintrag aus."));
  }
  EXPECT_EQ(spoken, 0);
}

TEST_F(MainWindowTest, F1OpensTheHelpTopicFromAnywhereInTheWindow) {
  std::vector<int> topics;
  actions_.showHelpTopic = [&topics](int topic) { topics.push_back(topic); };
  OpenWindow(kHouses);
  // F1 is pressed once in the edit and once in the list; both must reach the same topic.
  QTest::keyClick(&Edit(), Qt::Key_F1);
  List().List()->setFocus();
  QTest::keyClick(List().List(), Qt::Key_F1);
  EXPECT_EQ(topics, (std::vector<int>{2000, 2000}));
}

TEST_F(MainWindowTest, EnterRunsTheFullLookupAndSelectsTheFirstRow) {
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("Haus");
  ASSERT_EQ(List().Count(), 6);
  EXPECT_EQ(List().RowText(0), "Haus|house, home|Substantiv");
  EXPECT_EQ(List().CurrentRow(), 0);
  EXPECT_EQ(window_->Trefferlabel->text(), "7 Treffer in 6 Zeilen");
  // The whole word is selected after the lookup, so the next typed text replaces it.
  EXPECT_EQ(Edit().selectedText(), "Haus");
  EXPECT_TRUE(Edit().hasFocus());
}

TEST_F(MainWindowTest, HitCountTexts) {
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("gehen");
  // One hit in one row uses the singular "Zeile"; several rows use "Zeilen".
  EXPECT_EQ(window_->Trefferlabel->text(), "1 Treffer in 1 Zeile");
  LookUp("Haus");
  EXPECT_EQ(window_->Trefferlabel->text(), "7 Treffer in 6 Zeilen");
}

TEST_F(MainWindowTest, EnterBacksOffAndCorrectsTheEdit) {
  settings_.seek = false;
  OpenWindow(kHouses);
  // "Hausbx" matches nothing, so the full lookup drops trailing letters until "Hausb" matches two
  // rows and writes that prefix back into the edit.
  LookUp("Hausbx");
  EXPECT_EQ(List().Count(), 2);
  EXPECT_EQ(Edit().text(), "Hausb");
  EXPECT_EQ(Edit().selectedText(), "Hausb");
}

TEST_F(MainWindowTest, EnterWithoutAHitShowsTheNotice) {
  settings_.seek = false;
  OpenWindow(kHouses);
  RecordingAnswer answer;
  LookUp("xyz");
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].caption, "Hinweis");
  EXPECT_EQ(answer.Shown()[0].text, Utf8("Ihre Eingabe trifft auf keinen Wörterbucheintrag zu."));
  EXPECT_EQ(List().Count(), 0);
  // After a lookup with no hit the label is left empty.
  EXPECT_EQ(window_->Trefferlabel->text(), "");
}

TEST_F(MainWindowTest, EnterRightAfterTypingShowsOneNotice) {
  // Enter follows the last typed key before the typing timer fires; the
  // user reads the notice longer than the timer's interval.
  settings_.seek = true;
  // An interval of 100 ms, with keys 30 ms apart, keeps the timer restarting until Return.
  settings_.interval = 100;
  OpenWindow(kHouses);
  RecordingAnswer answer;
  // The notice stays open for 300 ms, three intervals, so a timer still active would fire while it
  // is shown.
  answer.beforeAnswer = [](QDialog&) { QTest::qWait(300); };
  // "@@" matches no entry, so Return brings the no-hit notice.
  QTest::keyClicks(&Edit(), QStringLiteral("@@"), Qt::NoModifier, 30);
  QTest::keyClick(&Edit(), Qt::Key_Return);
  QTest::qWait(300);
  // Only one notice was shown: no timer lookup after Enter added a second.
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].text, Utf8("Ihre Eingabe trifft auf keinen Wörterbucheintrag zu."));
  // Typing on never brings a notice: the automatic lookup shows none.
  QTest::keyClicks(&Edit(), QStringLiteral("x"));
  QTest::qWait(300);
  EXPECT_EQ(answer.Shown().size(), 1u);
}

TEST_F(MainWindowTest, CtrlUAndCtrlCWorkFromTheEdit) {
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("Haus");
  ASSERT_TRUE(Edit().hasFocus());
  ASSERT_EQ(Edit().selectedText(), "Haus");  // the lookup selected it

  // Ctrl+C copies the selected row's translation, not the search word.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(&Edit(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "house, home");

  // Ctrl+U opens the reverse search of the row, and the edit keeps its word.
  RecordingAnswer answer;
  QTest::keyClick(&Edit(), Qt::Key_U, Qt::ControlModifier);
  ASSERT_EQ(answer.Shown().size(), 1u);
  // The recorded class name shows that the reverse-search dialog opened.
  EXPECT_EQ(answer.Shown()[0].className, "rure::shell::TWBAnzeigeDialog");
  EXPECT_EQ(Edit().text(), "Haus");
  // The reverse search leaves the main window's hit count as it was.
  EXPECT_EQ(window_->Trefferlabel->text(), "7 Treffer in 6 Zeilen");

  // Text the user marks in the edit is copied as usual.
  Edit().setSelection(0, 2);
  QTest::keyClick(&Edit(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ha");
}

TEST_F(MainWindowTest, UpAndDownMoveTheSelectionFromTheEdit) {
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("Hausb");  // two rows, the first selected
  QTest::keyClick(&Edit(), Qt::Key_Down);
  EXPECT_EQ(List().CurrentRow(), 1);
  // Moving the selection updates the session's entry label to the head word of the new row.
  EXPECT_EQ(session_.entryLabel1, "Hausboot");
  // Down on the last row and Up on the first go to the edit instead.
  QTest::keyClick(&Edit(), Qt::Key_Down);
  EXPECT_EQ(List().CurrentRow(), 1);
  QTest::keyClick(&Edit(), Qt::Key_Up);
  EXPECT_EQ(List().CurrentRow(), 0);
  EXPECT_EQ(session_.entryLabel1, "Hausbau");
  Edit().setCursorPosition(3);
  // With the caret inside the word, Up on the first row still leaves row 0 selected and the focus
  // in the edit.
  QTest::keyClick(&Edit(), Qt::Key_Up);
  EXPECT_EQ(List().CurrentRow(), 0);
  EXPECT_TRUE(Edit().hasFocus());

  // With no row selected, Down selects the first.
  List().SetCurrentRow(-1);
  QTest::keyClick(&Edit(), Qt::Key_Down);
  EXPECT_EQ(List().CurrentRow(), 0);
}

TEST_F(MainWindowTest, CopyTranslationPutsTheSelectedTranslationsOnTheClipboard) {
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("Haus");
  window_->CopyTranslation();
  // The merged translations of the first row are copied as one text, joined as the row shows them.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "house, home");
  // Nothing selected: nothing happens.
  QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
  List().SetCurrentRow(-1);
  window_->CopyTranslation();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "unchanged");
}

TEST_F(MainWindowTest, RestoringFromTheTrayEmptiesTheList) {
  settings_.seek = false;
  OpenWindow(kHouses);
  LookUp("Haus");
  ASSERT_GT(List().Count(), 0);
  // A word-type filter is set so the test can show that restoring resets it.
  session_.wordTypeFilter = 2;
  // The first call hides the shown window to the tray; the second shows it, and FormShow empties
  // the results and the filter.
  window_->TrayIconMouseDown();
  EXPECT_FALSE(window_->IsShown());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(window_->TrayIcon->isVisible());
  window_->TrayIconMouseDown();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(session_.wordTypeFilter, 0);
  // The idle hit-count text replaces the old count.
  EXPECT_EQ(window_->Trefferlabel->text(), "keine Suche gestartet");
  EXPECT_EQ(Edit().text(), "");
}

TEST_F(MainWindowTest, WithoutATrayTheWindowMinimisesAndARestoreKeepsItsList) {
  settings_.seek = false;
  trayAvailable_ = false;
  OpenWindow(kHouses);
  LookUp("Haus");
  ASSERT_EQ(List().Count(), 6);
  window_->TrayIconMouseDown();  // the minimise button does the same
  EXPECT_FALSE(window_->IsShown());
  // Without a tray, HideToTray minimises the window and clears shown_.
  EXPECT_TRUE(window_->isMinimized());
  EXPECT_FALSE(window_->TrayIcon->isVisible());
  // Restored from the task bar, or (without a window manager) never really
  // minimised and only repainted: the window is as it was.
  window_->setWindowState(Qt::WindowNoState);
  window_->repaint();
  // Processing events delivers the state change and the repaint; afterwards the window counts as
  // shown again and still has its list.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(List().Count(), 6);
  EXPECT_EQ(Edit().text(), "Haus");
  EXPECT_EQ(window_->Trefferlabel->text(), "7 Treffer in 6 Zeilen");

  // The tray icon's stand-in, a second click, brings it back emptied.
  window_->TrayIconMouseDown();
  EXPECT_TRUE(window_->isMinimized());
  window_->TrayIconMouseDown();
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(Edit().text(), "");
}

TEST_F(MainWindowTest, StartInTheTray) {
  MakeWindow(kHouses);
  // StartInTray only starts the start timer; QTRY waits until its handler hides the window to the
  // tray.
  window_->StartInTray();
  QTRY_VERIFY(window_->TrayIcon->isVisible());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(window_->IsShown());
  window_->TrayIconMouseDown();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->IsShown());
}

TEST_F(MainWindowTest, StartInTheTrayWithoutATrayWaitsMinimised) {
  trayAvailable_ = false;
  MakeWindow(kHouses);
  window_->StartInTray();
  // Without a tray the start timer's HideToTray minimises the window instead of hiding it.
  QTRY_VERIFY(window_->isMinimized());
  EXPECT_FALSE(window_->IsShown());
  // A later start of the program asks for the window: it comes up.
  window_->ShowMainWindow(0);
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(window_->IsShown());
}

TEST_F(MainWindowTest, ClipboardLookupFromTheTray) {
  settings_.seek = false;
  OpenWindow(kHouses);
  // Hidden to the tray with shown_ false, so ShowMainWindow will show the window first.
  window_->HideToTray();
  // trimmed() removes the outer blanks, and CR and LF are below 32 and are dropped, which joins
  // the text into "houseboat".
  QGuiApplication::clipboard()->setText(QStringLiteral("  house\r\nboat  "));
  // Side 2 selects the foreign search side, moves the tab to index 2 - 1 = 1 and starts the
  // lookup.
  window_->ShowMainWindow(2);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Edit().text(), "houseboat");
  EXPECT_EQ(window_->SuchRegister->currentIndex(), 1);
  ASSERT_EQ(List().Count(), 1);
  // On the foreign side the English word comes first in the row.
  EXPECT_EQ(List().RowText(0), "houseboat|Hausboot|Substantiv");
}

TEST_F(MainWindowTest, ExitNoticeCancelKeepsTheWindow) {
  OpenWindow(kHouses);
  QSignalSpy closed(window_.get(), &TWBuchDialog::closed);
  RecordingAnswer answer(kExitNoticeCancel);
  // close() returns false because closeEvent ignored the event after the cancelled notice.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(closed.count(), 0);
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].className, "rure::shell::TSaveHinweisDialog");
  // The dictionary table stays open because closeEvent returned before closing it.
  EXPECT_TRUE(table_.Active());

  // OK with the box ticked ends the program and turns the notice off.
  answer.SetResult(kExitNoticeOk);
  answer.beforeAnswer = [](QDialog& dialog) {
    dialog.findChild<QCheckBox*>(QStringLiteral("EndCheck"))->setChecked(true);
  };
  bool saved = false;
  actions_.saveSettings = [&saved] { saved = true; };
  // With the box ticked showAgain becomes false, so settings_.save turns off; the close then goes
  // on, closes the table and emits closed.
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(settings_.save);
  EXPECT_FALSE(table_.Active());
}

TEST_F(MainWindowTest, EndingFromTheTray) {
  OpenWindow(kHouses);
  QSignalSpy closed(window_.get(), &TWBuchDialog::closed);
  // The notice would be answered OK if it appeared; the test checks that none does.
  RecordingAnswer answer(kExitNoticeOk);
  // While the window is on screen, "Beenden" only brings it to the front.
  window_->TrayBeendenClick();
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(window_->isVisible());
  // From the tray it ends without the exit notice.
  window_->HideToTray();
  // exitFromTray_ is set before close(), so closeEvent skips the exit notice.
  window_->TrayBeendenClick();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(answer.Shown().empty());
}

TEST_F(MainWindowTest, LanguageSwitchRecaptionsTheWindow) {
  OpenWindow(kHouses);
  // The German texts are the default before any language is loaded.
  EXPECT_EQ(window_->windowTitle(), Utf8("Valdo-Wörterbuch"));
  EXPECT_EQ(window_->MenueDatei->title(), "Da&tei");  // Alt+A is "Filter &an"
  EXPECT_EQ(window_->TrayNachschlagen->text(), "&Nachschlagen");
  EXPECT_EQ(List().Caption(2), "Wortart");

  // Letter E loads the in-memory English strings; each caption with an English text changes, and
  // the others keep German.
  window_->LoadDialogLanguage('E');
  EXPECT_EQ(window_->windowTitle(), "Valdo-Dictionary");
  EXPECT_EQ(window_->TrayIcon->toolTip(), "Valdo-Dictionary");
  EXPECT_EQ(window_->MenueDatei->title(), "&File");
  EXPECT_EQ(window_->TrayNachschlagen->text(), "&Look up");
  EXPECT_EQ(List().Caption(2), "Word type");
  EXPECT_EQ(window_->Trefferlabel->text(), "no search started");
  // Texts the language lacks stay German.
  EXPECT_EQ(window_->MenueExtras->title(), "E&xtras");

  // Loading D restores every German caption, including those English had changed.
  window_->LoadDialogLanguage('D');
  EXPECT_EQ(window_->windowTitle(), Utf8("Valdo-Wörterbuch"));
  EXPECT_EQ(window_->MenueDatei->title(), "Da&tei");  // Alt+A is "Filter &an"
}

TEST_F(MainWindowTest, AccessKeysAreUniqueInEveryDialogLanguage) {
  const std::vector<testing::LanguageTexts> languages = testing::TextsOfEveryLanguage();
  // The texts of every dialog language are read from the source tree; the message names the
  // variable needed to find them.
  ASSERT_EQ(languages.size(), 7u) << "QRD_SOURCE_DIR is not set";
  MakeDictionary(kHouses);
  for (const testing::LanguageTexts& language : languages) {
    // Each language's text file has to exist before DialogTexts is built for it.
    std::ofstream(dir_ / (std::string("Valdo_") + language.letter + ".glc")) << "";
    texts_ = std::make_unique<DialogTexts>(
        std::make_unique<testing::MemoryTextTable>(language.texts), dir_.string());
    MainWindowContext context;
    context.session = &session_;
    context.settings = &settings_;
    context.texts = texts_.get();
    window_ = std::make_unique<TWBuchDialog>(context, actions_);
    // German is the default, so only the other letters are loaded.
    if (language.letter != 'D') window_->LoadDialogLanguage(language.letter);
    window_->ShowMainWindow(0);

    // What Alt+letter reaches: the search pages, the buttons, the menu titles.
    std::map<int, QString> holders;
    auto hold = [&](const QString& caption) {
      // QKeySequence::mnemonic gives the Alt+letter of the caption's & marker, or an empty
      // sequence when it has none.
      const QKeySequence key = QKeySequence::mnemonic(caption);
      if (key.isEmpty()) return;
      // emplace fails on a second caption with the same key, and the message names both captions.
      const auto [it, added] = holders.emplace(key[0].toCombined(), caption);
      EXPECT_TRUE(added) << language.letter << ": " << caption.toStdString() << " and "
                         << it->second.toStdString() << " share "
                         << key.toString().toStdString();
    };
    for (int i = 0; i < window_->SuchRegister->count(); ++i) {
      hold(window_->SuchRegister->tabText(i));
    }
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
      // Hidden buttons can't be reached by Alt, so they are skipped.
      if (button->isVisible()) hold(button->text());
    }
    for (QAction* menu : window_->MenuBar->actions()) hold(menu->text());
    // At least six captions must carry an access key, so a language whose captions were not found
    // fails as well.
    EXPECT_GE(holders.size(), 6u) << language.letter;
    // The window goes before the next pass replaces texts_, whose pointer it holds.
    window_.reset();
  }
}

TEST_F(MainWindowTest, InfoShowsTheAboutBoxAndAMissingLinkHandlerIsReported) {
  OpenWindow(kHouses);
  RecordingAnswer answer;
  QString product;
  answer.beforeAnswer = [&product](QDialog& dialog) {
    // Without the label, product stays empty and the comparison below fails.
    if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("ProductLabel"))) {
      product = label->text();
    }
  };
  window_->HilfeInfo->trigger();
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].className, "rure::shell::TInfoDialog");
  EXPECT_EQ(answer.Shown()[0].caption, "Info");
  EXPECT_EQ(product, "Valdo 6.0");

  // The offscreen desktop opens no links: the address is shown instead.
  window_->ServiceInternet->trigger();
  ASSERT_EQ(answer.Shown().size(), 2u);
  EXPECT_EQ(answer.Shown()[1].caption, "Problem");
  // The text must include the address the link points to.
  EXPECT_TRUE(answer.Shown()[1].text.contains(QStringLiteral("https://valdo.example.com/de/")))
      << answer.Shown()[1].text.toStdString();
}

TEST_F(MainWindowTest, LongLanguageNamesAndWordTypeNamesFit) {
  MakeWindow(kHouses);
  session_.textF = "Niederl\xE4ndisch";
  // DictionaryChanged is called so the window takes up the new language name before it is shown.
  window_->DictionaryChanged();
  window_->ShowMainWindow(0);
  QTabBar& tabs = *window_->SuchRegister;
  const QFontMetrics metrics(tabs.font());
  // The second tab must be wider than its caption and end inside the tab bar.
  EXPECT_GT(tabs.tabRect(1).width(), metrics.horizontalAdvance(tabs.tabText(1)));
  EXPECT_LE(tabs.tabRect(1).right(), tabs.width() - 1);
  // The word-type column holds its longest name, "keine Zuordnung".
  const int longest = List().TextWidth(QStringLiteral("keine Zuordnung"));
  EXPECT_GT(List().SectionWidth(2), longest);
}

TEST_F(MainWindowTest, ColumnWidthsFollowTheWindowWidth) {
  OpenWindow(kHouses);
  // The measure is "Redewendung  ", or the longest word-type name with its
  // two blanks when that is wider ("keine Zuordnung  " in German).
  const int measure = std::max(List().TextWidth(QStringLiteral("Redewendung  ")),
                               List().TextWidth(QStringLiteral("keine Zuordnung  ")));
  // Resizing lays the columns out again for the new width.
  window_->resize(800, 500);
  // The word-type column gets the measure plus 5, and the other two share the rest equally with
  // integer division.
  EXPECT_EQ(List().SectionWidth(2), measure + 5);
  EXPECT_EQ(List().SectionWidth(0), (List().ListWidth() - measure) / 2);
  // For example, with a list width of 700 and a measure of 100, the columns are 300, 300 and 105,
  // a total of 705, exactly the width plus 5.
  EXPECT_LE(List().SectionWidth(0) * 2 + List().SectionWidth(2), List().ListWidth() + 5);
  EXPECT_EQ(List().SectionWidth(1), List().SectionWidth(0));
  // A size below the minimum is raised to the minimum width and height.
  window_->resize(400, 200);
  EXPECT_EQ(window_->width(), TWBuchDialog::kMinimumWidth);
  EXPECT_EQ(window_->height(), TWBuchDialog::kMinimumHeight);
}

TEST_F(MainWindowTest, ALookupWithoutAnOpenDictionaryReachesTheErrorHandler) {
  settings_.seek = false;
  OpenWindow(kHouses);
  // The table is closed so the lookup fails inside the window.
  table_.Close();
  // Errors go to this log during the lookup; the path is cleared afterwards so later tests do not
  // write it.
  SetErrorLogFile(dir_ / "WB.log");
  RecordingAnswer answer;
  LookUp("Haus");
  SetErrorLogFile({});
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].caption, "Problem");
  EXPECT_EQ(answer.Shown()[0].text, "Cannot perform this operation on a closed table");
  const std::string log = platform::testing::ReadFile(dir_ / "WB.log");
  // The log entry carries the error number and the table's message.
  EXPECT_NE(log.find("Fehler 1 am"), std::string::npos) << log;
  EXPECT_NE(log.find("Cannot perform this operation on a closed table"), std::string::npos);
  // The window works on: drawing resumed, the next lookup may run.
  EXPECT_TRUE(window_->updatesEnabled());
}

}  // namespace
}  // namespace rure::shell
