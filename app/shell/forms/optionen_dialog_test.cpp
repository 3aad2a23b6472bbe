/*
 * Tests the options dialog on its own and through the main window. OptionsDialogTest builds a
 * dialog over three shortcut objects owned by the fixture and prepares it from a `Settings` value
 * and a set of installed letters. It then checks the language group, how the fields are filled,
 * the enable rules, the interval range, and that the shortcuts stay inactive while the dialog is
 * open and get their states back in `done`. MainWindowOptionsTest opens the real main window and
 * triggers the options command. A `RecordingAnswer` edits the shown dialog in `beforeAnswer` and
 * then ends it with a fixed result, after which the test checks settings, shortcut states, the
 * save count and the window title. `Forms()` is global state, so it is reset around every test.
 */
#include "app/shell/forms/optionen_dialog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <set>

#include "app/desktop/x_key_mapping.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/forms_test_support.h"
#include "app/shell/forms/main_window_fixture.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

using testing::RecordingAnswer;

// Converts UTF-8 literals so that names such as "Español" compare correctly with the combo's
// QString rows.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Collects every item text of a combo in order, so that a whole language list can be checked in
// one expectation.
QStringList Rows(const QComboBox& combo) {
  QStringList rows;
  for (int i = 0; i < combo.count(); ++i) rows << combo.itemText(i);
  return rows;
}

class OptionsDialogTest : public ::testing::Test {
 protected:
  // Resetting `Forms()` on both ends keeps texts or hooks that one test set from reaching the next
  // one.
  void SetUp() override { Forms() = FormEnvironment(); }
  void TearDown() override { Forms() = FormEnvironment(); }

  // `Prepare` reads `settings_` at this moment, so each test edits the settings before calling
  // this. A letter counts as installed only when the set contains it. The dialog keeps pointers to
  // the fixture's shortcuts, so it must not outlive the fixture.
  std::unique_ptr<TOptionenDialog> Dialog(const std::set<char>& installed) {
    auto dialog = std::make_unique<TOptionenDialog>(
        OptionShortcuts{&general_, &first_, &second_});
    dialog->Prepare(settings_, [installed](char letter) { return installed.count(letter) != 0; });
    return dialog;
  }

  Settings settings_;
  // Their active states are what `Prepare` remembers and what `done` restores.
  toolkit::THotKey general_, first_, second_;
};

// The group is hidden when no language is installed or when `noLanguageChange` is set; a hidden
// group also gives the smaller height. The rows follow the dialog's own language order, not the
// order of the set. Letter 'S' selects row 3 ("Español"), and letter 'D' selects row 0
// ("(Standard)"), not "Deutsch".
TEST_F(OptionsDialogTest, LanguageGroupOnlyWithAnInstalledLanguage) {
  const struct {
    std::set<char> installed;
    char letter;
    bool noLanguageChange;
    QStringList rows;  // empty: the group is hidden
    int selected;
  } cases[] = {
      {{}, 'D', false, {}, 0},
      {{'E', 'S', 'V'}, 'D', false,
       {"(Standard)", "Deutsch", "English", Utf8("Español"), "Svensk"}, 0},
      {{'V', 'E', 'S'}, 'S', false,
       {"(Standard)", "Deutsch", "English", Utf8("Español"), "Svensk"}, 3},
      {{'F', 'I', 'N'}, 'N', false,
       {"(Standard)", "Deutsch", Utf8("Français"), "Italiano", "Nederlands"}, 4},
      // A letter whose file is gone: "(Standard)" stays selected.
      {{'I'}, 'E', false, {"(Standard)", "Deutsch", "Italiano"}, 0},
      {{'E'}, 'E', true, {}, 0},
  };
  // Every case overwrites both fields of the shared `settings_` before it builds its dialog.
  for (const auto& c : cases) {
    settings_.languageLetter = c.letter;
    settings_.noLanguageChange = c.noLanguageChange;
    auto dialog = Dialog(c.installed);
    const bool shown = !c.rows.isEmpty();
    EXPECT_EQ(dialog->LanguageGroupShown(), shown) << c.letter;
    // `isVisibleTo` is used because the dialog itself is never shown in this test.
    EXPECT_EQ(dialog->DialogspracheGroup->isVisibleTo(dialog.get()), shown) << c.letter;
    EXPECT_EQ(dialog->DialogspracheCombo->isEnabled(), shown) << c.letter;
    EXPECT_EQ(dialog->height(), shown ? TOptionenDialog::kHeightWithLanguages
                                      : TOptionenDialog::kHeightWithoutLanguages)
        << c.letter;
    if (shown) {
      EXPECT_EQ(Rows(*dialog->DialogspracheCombo), c.rows) << c.letter;
      EXPECT_EQ(dialog->DialogspracheCombo->currentIndex(), c.selected) << c.letter;
    }
    // Hidden, the choice is German.
    if (!shown) {
      // This also holds for the case with letter 'E', where only `noLanguageChange` hides the
      // group.
      EXPECT_EQ(dialog->ChosenLanguageLetter(), 'D');
    }
  }
}

// With all six languages installed the combo has eight rows, and both "(Standard)" and "Deutsch"
// give 'D'.
TEST_F(OptionsDialogTest, EachRowGivesItsLetter) {
  auto dialog = Dialog({'E', 'F', 'I', 'S', 'N', 'V'});
  const char letters[] = {'D', 'D', 'E', 'F', 'I', 'S', 'N', 'V'};
  ASSERT_EQ(dialog->DialogspracheCombo->count(), 8);
  for (int row = 0; row < 8; ++row) {
    dialog->DialogspracheCombo->setCurrentIndex(row);
    EXPECT_EQ(dialog->ChosenLanguageLetter(), letters[row]) << row;
  }
}

TEST_F(OptionsDialogTest, FieldsShowTheSettingsAndFollowTheirCheckBoxes) {
  settings_.seek = false;
  settings_.interval = 250;
  settings_.tray = true;
  settings_.autostart = false;
  settings_.save = false;
  settings_.sound = true;
  settings_.liveSpeech = false;
  settings_.fontName = "No Such Font Family";
  settings_.fontSize = 13;
  general_.SetHotKey(16471);
  first_.SetHotKey(16433);
  second_.SetHotKey(desktop::kShortcutAlt + 'K');
  // The hotkeys check box mirrors the first shortcut's active state, so this alone leaves it
  // unchecked and the shortcut fields disabled.
  general_.SetActive(false);
  auto dialog = Dialog({});
  // With the reset environment the captions are the German ones.
  EXPECT_EQ(dialog->windowTitle(), "Optionen");
  EXPECT_EQ(dialog->HotKeyCheck->text(), "&Hotkeys verwenden");
  EXPECT_FALSE(dialog->HotKeyCheck->isChecked());
  EXPECT_EQ(dialog->HKGen->text(), "Strg + W");
  EXPECT_EQ(dialog->HK2mit->HotKey(), desktop::kShortcutAlt + 'K');
  EXPECT_FALSE(dialog->HKGen->isEnabled());
  EXPECT_FALSE(dialog->Hotkey2Label->isEnabled());
  EXPECT_FALSE(dialog->DirektsucheCheck->isChecked());
  EXPECT_EQ(dialog->svEdit->text(), "250");
  EXPECT_EQ(dialog->SVSpin->value(), 250);
  EXPECT_FALSE(dialog->svEdit->isEnabled());
  EXPECT_FALSE(dialog->SVSpin->isEnabled());
  EXPECT_TRUE(dialog->TrayCheck->isChecked());
  EXPECT_FALSE(dialog->AutoStartCheck->isChecked());
  // `EndCheck` is checked while `save` is false, and `SprachCheck` is unchecked while `sound` is
  // true. Both boxes show the inverse of their setting, and `StoreChoices` inverts them back.
  EXPECT_TRUE(dialog->EndCheck->isChecked());
  EXPECT_FALSE(dialog->SprachCheck->isChecked());
  EXPECT_FALSE(dialog->LiveSpeechCheck->isChecked());
  EXPECT_EQ(dialog->LiveSpeechCheck->text(), "Fehlende Aufnahmen &mit Sprachsynthese sprechen");
  // A font this desktop lacks stays the choice; so does an unusual size.
  EXPECT_EQ(dialog->Fontcombo->currentText(), "No Such Font Family");
  EXPECT_EQ(dialog->FontSizeCombo->currentText(), "13");

  dialog->show();
  // `click()` emits `clicked` as a user's click would; `setChecked` does not emit it.
  dialog->HotKeyCheck->click();
  EXPECT_TRUE(dialog->HKGen->isEnabled());
  EXPECT_TRUE(dialog->Hotkey0Label->isEnabled());
  dialog->DirektsucheCheck->click();
  EXPECT_TRUE(dialog->svEdit->isEnabled());
  EXPECT_TRUE(dialog->SVLabel2->isEnabled());

  // Field and spin button follow each other.
  dialog->SVSpin->setValue(400);
  EXPECT_EQ(dialog->svEdit->text(), "400");
  // The edit is cleared first, so the typed digits replace "400" instead of being added to it.
  dialog->svEdit->clear();
  QTest::keyClicks(dialog->svEdit, "1234");
  EXPECT_EQ(dialog->SVSpin->value(), 1234);
  // The edit accepts at most four digits, which matches the 9999 maximum, so the fifth keystroke
  // is dropped.
  QTest::keyClicks(dialog->svEdit, "5");  // at most four digits
  EXPECT_EQ(dialog->svEdit->text(), "1234");

  // The choices are stored into a copy, so `settings_` keeps the values that `Prepare` read.
  Settings stored = settings_;
  dialog->StoreChoices(stored);
  EXPECT_TRUE(stored.seek);
  EXPECT_EQ(stored.interval, 1234);
  EXPECT_FALSE(stored.save);
  EXPECT_EQ(stored.fontName, "No Such Font Family");
  EXPECT_EQ(stored.fontSize, 13);
}

// The trimmed number is kept within 50 to 9999. Values below 50, empty text and non-numeric text
// all give 50, and " 75 " gives 75.
TEST_F(OptionsDialogTest, IntervalStaysWithinItsRange) {
  const struct {
    const char* text;
    int interval;
  } cases[] = {{"100", 100}, {"50", 50}, {"49", 50}, {"0", 50}, {"", 50}, {"9999", 9999},
               {" 75 ", 75}, {"x", 50}};
  for (const auto& c : cases) EXPECT_EQ(IntervalOfText(c.text), c.interval) << c.text;
}

// The remembered states are true, false, true. Both Accepted and Rejected restore exactly these
// states, while all three shortcuts are inactive as long as the dialog is open.
TEST_F(OptionsDialogTest, ShortcutsRestButComeBackOnClose) {
  general_.SetHotKey(16471);
  first_.SetHotKey(16433);
  second_.SetHotKey(16434);
  general_.SetActive(true);
  first_.SetActive(false);
  second_.SetActive(true);
  // Each pass builds a new dialog, which remembers the states the previous pass restored.
  for (int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
    auto dialog = Dialog({});
    EXPECT_FALSE(general_.Active());
    EXPECT_FALSE(first_.Active());
    EXPECT_FALSE(second_.Active());
    EXPECT_TRUE(dialog->HotKeyCheck->isChecked());  // the first shortcut's state
    dialog->done(result);
    EXPECT_TRUE(general_.Active());
    EXPECT_FALSE(first_.Active());
    EXPECT_TRUE(second_.Active());
  }
}

// The main window with its options: applied after OK, nothing after Cancel.
class MainWindowOptionsTest : public testing::MainWindowFixture {
 protected:
  // The window with English texts for the letter E (its file exists).
  void OpenWindowWithEnglish() {
    MakeDictionary({{"Haus", "house", 2}, {"Hausboot", "houseboat", 2}});
    // An empty file with this name is enough for 'E' to count as installed, so the language group
    // offers English as row 2.
    std::ofstream(dir_ / "Valdo_E.glc") << "";
    // The table holds just two texts: 98001 becomes the window title once E is loaded, and 98100
    // the options caption "Options".
    texts_ = std::make_unique<DialogTexts>(
        std::make_unique<testing::MemoryTextTable>(
            std::map<int, std::string>{{98001, "&#-Dictionary"}, {98100, "Options"}}),
        dir_.string());
    MainWindowContext context;
    context.session = &session_;
    context.settings = &settings_;
    context.texts = texts_.get();
    // `Forms().texts` is set as well, so the dialogs the window builds look up their texts in the
    // same table.
    Forms().texts = texts_.get();
    // Counts each save request from the window; after Cancel the count must stay at 0.
    actions_.saveSettings = [this] { ++saves_; };
    window_ = std::make_unique<TWBuchDialog>(context, actions_);
    window_->ShowMainWindow(0);
    window_->activateWindow();
    // The window must be active for the later focus check on its edit field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Reads the live states in this order: show or hide, language 1, language 2.
  std::array<bool, 3> ActiveStates() const {
    return {window_->HotKey->Active(), window_->HotKey1mit->Active(),
            window_->HotKey2mit->Active()};
  }

  int saves_ = 0;
};

// Every field is changed before Cancel. Afterwards the settings, the first key, the active states
// and the title must be unchanged, and nothing may be saved.
TEST_F(MainWindowOptionsTest, CancelLeavesEverySettingAndTheShortcuts) {
  OpenWindowWithEnglish();
  EXPECT_TRUE(window_->ExtrasOptionen->isEnabled());
  const Settings before = settings_;
  // Records each shown dialog's caption, runs `beforeAnswer` and then ends the dialog with
  // Rejected.
  RecordingAnswer answer(QDialog::Rejected);
  answer.beforeAnswer = [](QDialog& shown) {
    auto& dialog = static_cast<TOptionenDialog&>(shown);
    dialog.HotKeyCheck->setChecked(false);
    dialog.HKGen->SetHotKey(desktop::kShortcutAlt + 'Q');
    dialog.DirektsucheCheck->setChecked(!dialog.DirektsucheCheck->isChecked());
    dialog.svEdit->setText("999");
    dialog.TrayCheck->setChecked(true);
    dialog.EndCheck->setChecked(true);
    dialog.SprachCheck->setChecked(true);
    dialog.LiveSpeechCheck->setChecked(false);
    // Row 2 is English here; since the dialog is cancelled, the title must stay German.
    dialog.DialogspracheCombo->setCurrentIndex(2);
  };
  window_->ExtrasOptionenClick();
  ASSERT_EQ(answer.Shown().size(), 1u);
  EXPECT_EQ(answer.Shown()[0].caption, "Optionen");
  // All three shortcuts were active before the dialog opened, so `done` restores all three even
  // though the check box was cleared.
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(window_->HotKey->HotKey(), 16471);
  EXPECT_EQ(settings_.hotKeyOn, before.hotKeyOn);
  EXPECT_EQ(settings_.seek, before.seek);
  EXPECT_EQ(settings_.interval, before.interval);
  EXPECT_EQ(settings_.tray, before.tray);
  EXPECT_EQ(settings_.save, before.save);
  EXPECT_EQ(settings_.sound, before.sound);
  EXPECT_EQ(settings_.liveSpeech, before.liveSpeech);
  EXPECT_EQ(settings_.languageLetter, 'D');
  EXPECT_EQ(saves_, 0);
  EXPECT_EQ(window_->windowTitle(), Utf8("Valdo-Wörterbuch"));
}

// OK with the hotkeys check cleared deactivates all three shortcuts and stores `hotKeyOn` false.
// The tray item then offers to activate them, the new key reaches both the window and the
// settings, the untouched language-1 key stays, and exactly one save follows.
TEST_F(MainWindowOptionsTest, OkAppliesShortcutsSettingsAndFont) {
  OpenWindowWithEnglish();
  const int32_t altQ = desktop::kShortcutAlt + 'Q';
  RecordingAnswer answer(QDialog::Accepted);
  answer.beforeAnswer = [altQ](QDialog& shown) {
    auto& dialog = static_cast<TOptionenDialog&>(shown);
    dialog.HotKeyCheck->setChecked(false);
    dialog.HKGen->SetHotKey(altQ);
    dialog.DirektsucheCheck->setChecked(true);
    dialog.svEdit->setText("300");
    dialog.EndCheck->setChecked(true);
    dialog.SprachCheck->setChecked(true);
    dialog.AutoStartCheck->setChecked(true);
    dialog.LiveSpeechCheck->setChecked(false);
    // Size 12 is selected by its text, so the test does not depend on the order of the size list.
    dialog.FontSizeCombo->setCurrentIndex(dialog.FontSizeCombo->findText("12"));
  };
  window_->ExtrasOptionenClick();
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(settings_.hotKeyOn);
  EXPECT_EQ(window_->TrayHotkey->text(), "&Hotkeys aktivieren");
  EXPECT_EQ(window_->HotKey->HotKey(), altQ);
  EXPECT_EQ(settings_.hotKey, altQ);
  EXPECT_EQ(window_->HotKey1mit->HotKey(), 16433);
  EXPECT_TRUE(settings_.seek);
  EXPECT_EQ(settings_.interval, 300);
  EXPECT_FALSE(settings_.save);
  EXPECT_FALSE(settings_.sound);
  EXPECT_TRUE(settings_.autostart);
  EXPECT_FALSE(settings_.liveSpeech);
  EXPECT_EQ(settings_.fontSize, 12);
  // Only checks that the result list has a usable point size, since the actual font depends on the
  // desktop.
  EXPECT_EQ(window_->ErgebnisListe->font().pointSize() > 0, true);
  EXPECT_EQ(saves_, 1);
  EXPECT_TRUE(window_->Edit()->hasFocus());

  // Turned on again, all three come back.
  answer.beforeAnswer = [](QDialog& shown) {
    // The second OK only checks the box again; all three shortcuts come back active and a second
    // save follows.
    static_cast<TOptionenDialog&>(shown).HotKeyCheck->setChecked(true);
  };
  window_->ExtrasOptionenClick();
  EXPECT_EQ(ActiveStates(), (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(window_->TrayHotkey->text(), "&Hotkeys deaktivieren");
  EXPECT_EQ(saves_, 2);
}

// The first dialog is still German because it was built before the change. After OK, 'E' is stored
// and the window is retitled. The next dialog comes up in English with row 2 selected, and
// choosing "Deutsch" turns the title German again.
TEST_F(MainWindowOptionsTest, ALanguageChosenRecaptionsTheWindow) {
  OpenWindowWithEnglish();
  RecordingAnswer answer(QDialog::Accepted);
  int row = 2;  // English
  answer.beforeAnswer = [&row](QDialog& shown) {
    static_cast<TOptionenDialog&>(shown).DialogspracheCombo->setCurrentIndex(row);
  };
  window_->ExtrasOptionenClick();
  EXPECT_EQ(settings_.languageLetter, 'E');
  EXPECT_EQ(window_->windowTitle(), "Valdo-Dictionary");
  // The next time the dialog comes in English, English selected.
  EXPECT_EQ(answer.Shown().back().caption, "Optionen");
  // Starting from -1 makes the later check for 2 fail if `beforeAnswer` never ran.
  row = -1;
  answer.beforeAnswer = [&row](QDialog& shown) {
    row = static_cast<TOptionenDialog&>(shown).DialogspracheCombo->currentIndex();
    static_cast<TOptionenDialog&>(shown).DialogspracheCombo->setCurrentIndex(1);  // Deutsch
  };
  window_->ExtrasOptionenClick();
  EXPECT_EQ(answer.Shown().back().caption, "Options");
  EXPECT_EQ(row, 2);
  EXPECT_EQ(settings_.languageLetter, 'D');
  EXPECT_EQ(window_->windowTitle(), Utf8("Valdo-Wörterbuch"));
}

// With `noLanguageChange` set the group is hidden, so 'D' is stored. The window still keeps the
// English title it had loaded, and the settings are saved once.
TEST_F(MainWindowOptionsTest, NoLanguageChangeStoresGermanButKeepsTheScreen) {
  OpenWindowWithEnglish();
  // English is loaded directly because the hidden group offers no way to choose it.
  window_->LoadDialogLanguage('E');
  settings_.noLanguageChange = true;
  RecordingAnswer answer(QDialog::Accepted);
  bool groupShown = true;
  answer.beforeAnswer = [&groupShown](QDialog& shown) {
    groupShown = static_cast<TOptionenDialog&>(shown).LanguageGroupShown();
  };
  window_->ExtrasOptionenClick();
  EXPECT_FALSE(groupShown);
  EXPECT_EQ(settings_.languageLetter, 'D');
  EXPECT_EQ(window_->windowTitle(), "Valdo-Dictionary");
  EXPECT_EQ(saves_, 1);
}

}  // namespace
}  // namespace rure::shell
