/*
 * Tests the main window's system-wide hotkeys through MainWindowFixture, which opens the window on
 * a small dictionary with the settings_ and actions_ each test sets before OpenWindow. The tests
 * check that the three hotkeys switch together at start and from the tray entry, and that the
 * show-hide key hides the window, brings it back and yields to open dialogs. They also check that
 * the capture keys empty the clipboard, replay Ctrl+C through actions_.sendKeys with one retry and
 * look up the copied text 100 ms later in language 1 or 2.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "app/shell/forms/forms_test_support.h"
#include "app/shell/forms/main_window_fixture.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell {
namespace {

using testing::RecordingAnswer;

// Expected texts with characters such as "ß" and "ü" are built from UTF-8.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Three entries of one word type; "Haus" is a prefix of "Haustür", so a lookup must find the whole
// word.
const std::vector<lookup::FixtureEntry> kEntries = {
    {"Haus", "house", 2}, {"Haustür", "front door", 2}, {"Tür", "door", 2}};

class HotkeysTest : public testing::MainWindowFixture {
 protected:
  // In the order general, language 1, language 2.
  std::array<bool, 3> ActiveStates() const {
    return {window_->HotKey->Active(), window_->HotKey1mit->Active(),
            window_->HotKey2mit->Active()};
  }
};

TEST_F(HotkeysTest, ActiveFromTheStartWithTheSettingsCombinations) {
  settings_.hotKey = kShortcutCtrl + kShortcutShift + 'D';
  OpenWindow(kEntries);
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(window_->HotKey->HotKey(), kShortcutCtrl + kShortcutShift + 'D');
  EXPECT_EQ(window_->HotKey1mit->HotKey(), 16433);
  EXPECT_EQ(window_->HotKey2mit->HotKey(), 16434);
  // While the hotkeys are on, the tray entry offers to switch them off.
  EXPECT_EQ(window_->TrayHotkey->text(), "&Hotkeys deaktivieren");
}

TEST_F(HotkeysTest, OffFromTheStartWhenTheSettingSaysSo) {
  settings_.hotKeyOn = false;
  OpenWindow(kEntries);
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(window_->TrayHotkey->text(), "&Hotkeys aktivieren");
}

TEST_F(HotkeysTest, TheTrayEntryTwiceLeavesAllThreeActive) {
  OpenWindow(kEntries);
  window_->TrayHotkey->trigger();
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(window_->TrayHotkey->text(), "&Hotkeys aktivieren");
  EXPECT_FALSE(settings_.hotKeyOn);
  window_->TrayHotkey->trigger();
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(window_->TrayHotkey->text(), "&Hotkeys deaktivieren");
  EXPECT_TRUE(settings_.hotKeyOn);
}

TEST_F(HotkeysTest, ShowHideHidesTheWindowInFrontAndBringsItBack) {
  OpenWindow(kEntries);
  Edit().setText("Haus");
  window_->HotKeyKeyDown();
  EXPECT_FALSE(window_->IsShown());
  window_->HotKeyKeyDown();
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(Edit().text(), "");  // brought up empty, as from the tray
}

TEST_F(HotkeysTest, ShowHideWhileADialogIsOpen) {
  OpenWindow(kEntries);
  RecordingAnswer answer;
  // The word-type filter dialog is open: the notice asks to close it.
  int calls = 0;
  // Runs while the filter dialog is modal, so HotKeyKeyDown sees that dialog open; only the first
  // call acts, not the one for the notice that follows.
  answer.beforeAnswer = [&](QDialog&) {
    if (++calls == 1) window_->HotKeyKeyDown();
  };
  window_->SetWordTypeFilter();
  ASSERT_EQ(answer.Shown().size(), 2u);
  EXPECT_EQ(answer.Shown()[0].className, "rure::shell::TWAFilterDialog");
  EXPECT_EQ(answer.Shown()[1].className, "rure::shell::TMeldungDialog");
  EXPECT_EQ(answer.Shown()[1].caption, "Hinweis");
  EXPECT_EQ(answer.Shown()[1].text, Utf8("Bitte schließen Sie zuerst den Dialog."));
  EXPECT_TRUE(window_->IsShown());

  // A message dialog is open: nothing happens at all.
  calls = 0;
  ShowMessage(kNoticeCaptionNumber, "Hallo", 1, true);
  EXPECT_EQ(answer.Shown().size(), 3u);
  EXPECT_TRUE(window_->IsShown());
}

// The keystrokes replayed by a capture; the first `failures` fail.
struct FakeCopy {
  int failures = 0;
  QString selection;  // what the window in front has selected
  std::vector<std::string> sent;
  std::vector<QString> clipboardBefore;
  int operator()(const std::string& keys) {
    sent.push_back(keys);
    clipboardBefore.push_back(QGuiApplication::clipboard()->text());
    // With failures 1, the first "^C" returns 1 and the second copies.
    if (static_cast<int>(sent.size()) <= failures) return 1;
    if (!selection.isEmpty()) QGuiApplication::clipboard()->setText(selection);
    return 0;
  }
};

TEST_F(HotkeysTest, CaptureCopiesOnceMoreAfterAFailureAndLooksUpWithoutLineBreaks) {
  // Shared, so the lambda copied into actions_ and the test read the same recorder.
  auto copy = std::make_shared<FakeCopy>();
  copy->failures = 1;
  // Leading spaces and both kinds of line break must be gone from the text looked up: "Haustür".
  copy->selection = Utf8("  Haus\r\ntür\n");
  actions_.sendKeys = [copy](const std::string& keys) { return (*copy)(keys); };
  OpenWindow(kEntries);
  window_->HideToTray();
  QGuiApplication::clipboard()->setText("old");
  window_->HotKey1mitKeyDown();
  EXPECT_EQ(copy->sent, (std::vector<std::string>{"^C", "^C"}));
  EXPECT_EQ(copy->clipboardBefore[0], "");  // emptied before the copy
  EXPECT_TRUE(window_->WarteTimer->isActive());
  EXPECT_EQ(window_->WarteTimer->interval(), 100);
  // The window stays hidden until WarteTimer fires; QTRY_VERIFY waits for it.
  EXPECT_FALSE(window_->IsShown());  // the clipboard is read 100 ms later
  QTRY_VERIFY(window_->IsShown());
  EXPECT_EQ(Edit().text(), Utf8("Haustür"));
  // Capture key 1 searches side kMother.
  EXPECT_EQ(session_.searchSide, dictionary::Side::kMother);
  ASSERT_GT(List().Count(), 0);
  EXPECT_TRUE(List().RowText(0).startsWith(Utf8("Haustür")));
}

TEST_F(HotkeysTest, CaptureInLanguageTwo) {
  auto copy = std::make_shared<FakeCopy>();
  copy->selection = "door";
  actions_.sendKeys = [copy](const std::string& keys) { return (*copy)(keys); };
  OpenWindow(kEntries);
  window_->HotKey2mitKeyDown();
  EXPECT_EQ(copy->sent.size(), 1u);  // no second try after success
  QTRY_COMPARE(Edit().text(), QStringLiteral("door"));
  EXPECT_EQ(session_.searchSide, dictionary::Side::kForeign);
  // The language-2 capture also leaves settings_.part at 2.
  EXPECT_EQ(settings_.part, 2);
  EXPECT_GT(List().Count(), 0);
}

TEST_F(HotkeysTest, NothingCopiedOnlyBringsTheWindowUp) {
  auto copy = std::make_shared<FakeCopy>();
  // More failures than the two tries, so nothing is ever copied.
  copy->failures = 5;
  copy->selection = "Haus";
  actions_.sendKeys = [copy](const std::string& keys) { return (*copy)(keys); };
  OpenWindow(kEntries);
  Edit().setText("Tür");
  window_->HideToTray();
  QGuiApplication::clipboard()->setText("Haus");
  window_->HotKey1mitKeyDown();
  EXPECT_EQ(copy->sent.size(), 2u);  // one retry only
  QTRY_VERIFY(window_->IsShown());
  // Gives a lookup that might follow time to finish before the checks.
  QTest::qWait(50);
  // The clipboard was emptied, so the old "Haus" is not looked up.
  EXPECT_NE(Edit().text(), "Haus");
  EXPECT_EQ(List().Count(), 0);
}

}  // namespace
}  // namespace rure::shell
