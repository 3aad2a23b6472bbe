/*
 * Tests the dialog's rows, texts, selection and height, and runs SwitchDictionary against a
 * fixture main window. The fixture installs three dictionaries in a scratch registry: the open
 * one, a second one that opens and a third whose table file holds plain text. Switch replaces
 * every modal run with a scripted answer. Each answer records the row selected when the dialog
 * appeared, so the tests can check both what the user saw and the state left behind.
 */
#include "app/shell/forms/wbauswahl_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "app/shell/forms/main_window_fixture.h"
#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_save.h"
#include "app/shell/settings/settings.h"
#include "platform/test_scratch.h"

namespace rure::shell {
namespace {

using lookup::FixtureEntry;
namespace fs = std::filesystem;

const std::vector<FixtureEntry> kGerman = {{"Haus", "house", 2}, {"Hausflur", "hallway", 2}};
const std::vector<FixtureEntry> kSwedish = {{"Haus", "hus", 2}};

// Three installed dictionaries: the open one, a second one that opens and
// a third whose table is damaged.
class SwitchDictionaryTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The second dictionary is made first and moved, with its index files,
    // to its folder.
    MakeDictionary(kSwedish);
    table_.Close();
    fs::create_directories(dir_ / "second");
    // Only regular files move, so the new subfolder is left where it is.
    for (const fs::directory_entry& file : fs::directory_iterator(dir_)) {
      if (file.is_regular_file()) fs::rename(file.path(), dir_ / "second" / file.path().filename());
    }
    registry_ = std::make_unique<platform::testing::ScopedRegistryFile>(dir_ / "registry.reg");
    // The last argument overwrites any value already set, so settings are read and written under
    // the scratch folder.
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    fs::create_directories(dir_ / "broken");
    // Text that is not a table, so opening this dictionary fails.
    platform::testing::WriteFile(dir_ / "broken" / "dict.dbf", "this is no table");

    Install("Englisch", Path("dict.dbf"));
    Install("Schwedisch", Path("second/dict.dbf"));
    Install("Kaputt", Path("broken/dict.dbf"));
    // The second and third fields of each entry become the dialog's row text.
    list_.entries = {"Englisch|Deutsch|Englisch", "Schwedisch|Deutsch|Schwedisch",
                     "Kaputt|Deutsch|Kaputt"};
    list_.currentIndex = 0;
    settings_.section = "Englisch";
    target_.list = &list_;
    target_.state = &state_;
    target_.table = &table_;
    OpenWindow(kGerman);
  }

  void TearDown() override {
    // The steps undo SetUp in reverse order: the window goes first, then the environment and the
    // registry file.
    window_.reset();
    unsetenv("XDG_CONFIG_HOME");
    registry_.reset();
    MainWindowFixture::TearDown();
  }

  void Install(const std::string& section, const std::string& path) {
    // Each dictionary is a section subkey under the program key, holding its table path in
    // "Dictionary".
    WriteRegString(kProgramKey, SectionSubkey(section), path, "Dictionary");
  }

  // Runs the switch; each time the dialog shows, the next row of `rows` is
  // chosen (-1: none), and Cancel once they are used up.
  void Switch(std::vector<int> rows) {
    // rows is captured by value, so the answer stays valid for all runs of the dialog inside
    // SwitchDictionary.
    ScopedModalAnswer answer([this, rows](QDialog& dialog) {
      auto& chooser = static_cast<TWBAuswahlDialog&>(dialog);
      // Recorded before the answer changes the selection, so shownRows_ holds what Prepare
      // selected.
      shownRows_.push_back(chooser.ChosenRow());
      const size_t shown = shownRows_.size() - 1;
      // Once the scripted rows are used up, Cancel makes SwitchDictionary return.
      if (shown >= rows.size()) return static_cast<int>(QDialog::Rejected);
      if (rows[shown] < 0) {
        // With no selection ChosenRow gives -1, which counts as a failed open.
        chooser.WBListbox->clearSelection();
      } else {
        chooser.WBListbox->setCurrentRow(rows[shown]);
      }
      return static_cast<int>(QDialog::Accepted);
    });
    SwitchDictionary(*window_, target_);
  }

  std::unique_ptr<platform::testing::ScopedRegistryFile> registry_;
  DictionaryList list_;
  DictionaryState state_;
  DictionarySwitchTarget target_;
  std::vector<int> shownRows_;  // the selected row each time the dialog came up
};

TEST_F(SwitchDictionaryTest, TheDialogListsTheDictionariesWithTheCurrentOneSelected) {
  TWBAuswahlDialog dialog;
  dialog.Prepare(list_);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Wörterbuch wechseln"));
  EXPECT_EQ(dialog.InstallierteLabel->text(), QString::fromUtf8("&Verfügbare Wörterbücher:"));
  ASSERT_EQ(dialog.WBListbox->count(), 3);
  EXPECT_EQ(dialog.WBListbox->item(1)->text(), "Deutsch/Schwedisch");
  // currentIndex 0 is held, so row 0 is selected.
  EXPECT_EQ(dialog.ChosenRow(), 0);
  list_.currentIndex = -1;
  dialog.Prepare(list_);
  // -1 is not held, so no row is selected.
  EXPECT_EQ(dialog.ChosenRow(), -1);
}

TEST_F(SwitchDictionaryTest, AllSevenDictionariesShowWithoutScrolling) {
  DictionaryList seven;
  for (const char* language : {"Englisch", "Franz\xF6sisch", "Italienisch", "Spanisch",
                               "Schwedisch", "Niederl\xE4ndisch", "Latein"}) {
    // Each entry yields the row "Deutsch/<language>".
    seven.entries.push_back(std::string("x|Deutsch|") + language);
  }
  TWBAuswahlDialog dialog;
  dialog.Prepare(seven);
  dialog.show();
  QListWidget& list = *dialog.WBListbox;
  ASSERT_EQ(list.count(), 7);
  // The last row lies whole inside the list, and the dialog holds the list.
  EXPECT_LE(list.visualItemRect(list.item(6)).bottom(), list.viewport()->height() - 1);
  EXPECT_LE(list.geometry().bottom(), dialog.height() - toolkit::TButtonBar::kHeight);
  EXPECT_GE(dialog.height(), TWBAuswahlDialog::kClientHeight);
}

TEST_F(SwitchDictionaryTest, TheSearchTextIsLookedUpAgainInTheNewDictionary) {
  LookUp("Haus");
  ASSERT_EQ(List().Count(), 2);
  Switch({1});
  // The dialog came up once, with the open dictionary's row 0 selected.
  EXPECT_EQ(shownRows_, (std::vector<int>{0}));
  EXPECT_EQ(list_.currentIndex, 1);
  // "Haus" looked up again in the second dictionary gives its single hit.
  EXPECT_EQ(ListRows(), (std::vector<QString>{"Haus|hus|Substantiv"}));
  EXPECT_EQ(Edit().text(), "Haus");
  EXPECT_EQ(window_->Trefferlabel->text(), "1 Treffer in 1 Zeile");
  EXPECT_EQ(window_->SuchRegister->tabText(1), "&Schwedisch");
  EXPECT_EQ(List().Caption(1), "Schwedisch");
}

TEST_F(SwitchDictionaryTest, ConfirmingWithoutARowShowsTheDialogAgain) {
  LookUp("Haus");
  Switch({-1, 1});
  // The first run, with no row, fails; the second run opens row 1.
  EXPECT_EQ(shownRows_.size(), 2u);
  EXPECT_EQ(list_.currentIndex, 1);
  // The text survives the failed attempt.
  EXPECT_EQ(ListRows(), (std::vector<QString>{"Haus|hus|Substantiv"}));
}

TEST_F(SwitchDictionaryTest, ADamagedDictionaryShowsTheDialogAgainAndCancelKeepsTheSavedSection) {
  LookUp("Haus");
  // The section saved before the switch is "Englisch".
  SaveSettings(settings_, list_, Path("rureredaded"));
  ASSERT_EQ(ReadSettings().section, "Englisch");
  Switch({2});
  // The failed open leaves currentIndex at -1, so the second run shows no row selected and the
  // script then cancels.
  EXPECT_EQ(shownRows_, (std::vector<int>{0, -1}));
  EXPECT_FALSE(table_.Active());
  // The failed open also closed the table and cleared the window's list, edit and hit label.
  EXPECT_EQ(list_.currentIndex, -1);
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(Edit().text(), "");
  EXPECT_EQ(window_->Trefferlabel->text(), "keine Suche gestartet");

  // Saving after the failure still writes the old section.
  SaveSettings(settings_, list_, Path("rureredaded"));
  EXPECT_EQ(settings_.section, "Englisch");
  EXPECT_EQ(ReadSettings().section, "Englisch");
}

TEST_F(SwitchDictionaryTest, CancelChangesNothing) {
  LookUp("Haus");
  // No scripted rows, so the first run is cancelled.
  Switch({});
  EXPECT_EQ(list_.currentIndex, 0);
  EXPECT_EQ(List().Count(), 2);
  EXPECT_EQ(Edit().text(), "Haus");
}

}  // namespace
}  // namespace rure::shell
