/*
 * Tests finding, opening and start-up of dictionaries with a temporary registry store, a drive map
 * and small tables built through the qm_ calls. The fixture maps drive C to the test folder and
 * maps E, marked as a CD drive, to a cdrom folder. InstallDictionaries writes a fixed set of
 * sections, one for each listing rule, and the sound-table callback records which sections it was
 * given. A final table test covers the access-key captions.
 */
#include "app/shell/settings/dictionary_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_startup.h"
#include "app/shell/settings/settings_test_support.h"
#include "engine/qrd60.h"
#include "platform/drive_map.h"
#include "tables/engine_binding.h"
#include "tables/table_test_support.h"
#include "tables/orrery_table.h"

namespace rure::shell::testing {
namespace {

using platform::testing::WriteFile;

class DictionaryTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    orrery::testing::EngineLacks({});
    qm_ErrorLevel(0);
    // Drive C is the hard disk (this test's directory), E the CD drive.
    Store().WriteText(platform::kDriveMapKey, "C", dir_.string());
    // No test creates the cdrom folder, so every E: path is missing and the CD counts as out.
    Store().WriteText(platform::kDriveMapKey, "E", Path("cdrom"));
    Store().WriteText(platform::kDriveMapKey, "E.Type", "CDROM");
  }
  void TearDown() override {
    qm_CloseAll();
    SettingsTest::TearDown();
  }

  // A null TextM or TextF leaves that value unwritten, so the discovery defaults apply. An empty
  // path writes only an Other value, which gives a section without a Dictionary value.
  void Section(const std::string& name, const std::string& path, const char* textM = nullptr,
               const char* textF = nullptr) {
    const std::string subkey = SectionSubkey(name);
    if (!path.empty()) WriteRegString(kProgramKey, subkey, path, "Dictionary");
    if (textM) WriteRegString(kProgramKey, subkey, textM, "TextM");
    if (textF) WriteRegString(kProgramKey, subkey, textF, "TextF");
    if (path.empty()) WriteRegString(kProgramKey, subkey, "x", "Other");
  }

  // A small dictionary table (words W1 and W2) at `file` below the test's
  // directory.
  void MakeTable(const std::string& file) {
    // Two character fields of width 20 and one record, Haus and house, which the opening test
    // reads back.
    static const QmFieldDef kFields[] = {{"W1", 'C', 20, 0}, {"W2", 'C', 20, 0}};
    std::filesystem::create_directories((dir_ / file).parent_path());
    ASSERT_GT(qm_Create(Path(file).c_str(), nullptr, 2, kFields, QM_NSX), 0) << qm_ErrorText();
    ASSERT_EQ(qm_AppendBlank(), 1);
    ASSERT_EQ(qm_PutField("W1", "Haus"), 1);
    ASSERT_EQ(qm_PutField("W2", "house"), 1);
    ASSERT_EQ(qm_Commit(), 1);
    ASSERT_EQ(qm_Close(), 1);
  }

  // The standard set: a hard-disk dictionary, one on the CD (which is out),
  // one whose file is gone, a section without a path, "DfA", and one whose
  // file is damaged.
  void InstallDictionaries() {
    // Englisch is a real table on C. Franzoesisch lies on the CD, with a lower-case drive letter
    // and its own TextF. Latein's file is never made, and Leer has no path. DfA names a real file
    // yet is excluded. Kaputt's file is text rather than a table, and its TextM is Mutter.
    MakeTable("dict/englisch.dbf");
    WriteFile(dir_ / "dict" / "kaputt.dbf", "this is no table at all, only some text");
    Section("Englisch", "C:\\DICT\\ENGLISCH.DBF");
    Section("Franzoesisch", "e:\\DICT\\FRANZ.DBF", nullptr, "Fran\xE7" "ais");
    Section("Latein", "C:\\DICT\\LATEIN.DBF");
    Section("Leer", "");
    Section("DfA", "C:\\DICT\\ENGLISCH.DBF");
    Section("Kaputt", "C:\\DICT\\KAPUTT.DBF", "Mutter", nullptr);
  }

  DictionaryList list_;
  DictionaryState state_;
  orrery::TOrreryTable table_{"Woerterbuch"};
  std::vector<std::string> located_;
  // Recording each call and setting speechAvailable shows whether the callback ran and with which
  // section.
  LocateSoundTables locate_ = [this](const std::string& section, DictionaryState& state) {
    located_.push_back(section);
    state.speechAvailable = true;
  };
};

// Opening a dictionary sets its table password through the engine.
class DictionaryOpenTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    REQUIRE_ENGINE("qm_SetPassword");
  }
};

// The expected orders match the section names sorted, not the order in which they were written.
TEST_F(DictionaryTest, FindsUsableDictionariesInRegistryOrder) {
  InstallDictionaries();
  FindDictionaries(list_, "Kaputt", "E:\\");
  EXPECT_EQ(list_.entries, (std::vector<std::string>{
                               "Englisch|Deutsch|Englisch",
                               "Franzoesisch|Deutsch|Fran\xE7" "ais",
                               "Kaputt|Mutter|Kaputt",
                           }));
  // Kaputt is third in the list.
  EXPECT_EQ(list_.savedIndex, 2);
  // FindDictionaries does not touch currentIndex.
  EXPECT_EQ(list_.currentIndex, -1);

  // The saved section must match exactly; without a CD setting the CD
  // dictionary needs its file like any other.
  FindDictionaries(list_, "kaputt", "");
  EXPECT_EQ(list_.entries, (std::vector<std::string>{"Englisch|Deutsch|Englisch",
                                                     "Kaputt|Mutter|Kaputt"}));
  EXPECT_EQ(list_.savedIndex, -1);

  // The CD rule compares the drive letters only.
  FindDictionaries(list_, "", "c");
  // Cd "c" makes every C: path count as on the CD, so Latein's missing file no longer matters,
  // while Franzoesisch on E: now needs its file.
  EXPECT_EQ(list_.entries.size(), 3u);  // Englisch, Kaputt and now Latein, but not Franzoesisch
  EXPECT_EQ(list_.Field(2, 1), "Latein");
}

// No section is written, so the old entry and saved index are cleared.
TEST_F(DictionaryTest, NoSettingsKeyGivesAnEmptyList) {
  list_.entries = {"old|Deutsch|old"};
  list_.savedIndex = 0;
  FindDictionaries(list_, "old", "E:\\");
  EXPECT_TRUE(list_.entries.empty());
  EXPECT_EQ(list_.savedIndex, -1);
}

// Entry 0 is Englisch; the checks show the table open read-only and non-exclusive on the
// one-record file.
TEST_F(DictionaryOpenTest, OpensTheChosenDictionaryReadOnly) {
  InstallDictionaries();
  FindDictionaries(list_, "", "E:\\");
  ASSERT_TRUE(OpenDictionary(0, list_, state_, table_, locate_));
  EXPECT_TRUE(state_.available);
  EXPECT_TRUE(state_.speechAvailable);
  EXPECT_EQ(state_.textM, "Deutsch");
  EXPECT_EQ(state_.textF, "Englisch");
  EXPECT_EQ(list_.currentIndex, 0);
  EXPECT_EQ(located_, (std::vector<std::string>{"Englisch"}));
  ASSERT_TRUE(table_.Active());
  EXPECT_TRUE(table_.ReadOnly());
  EXPECT_FALSE(table_.Exclusive());
  EXPECT_EQ(table_.Password(), kDictionaryPassword);
  EXPECT_EQ(table_.TableType(), orrery::TOrreryTableType::ttQMNSX);
  EXPECT_EQ(table_.RecCount(), 1);
  EXPECT_EQ(table_.FieldByName("W1").AsString(), "Haus");
}

// Entry 1 is Franzoesisch, whose file lies below the missing cdrom folder. Its names are taken and
// the callback runs, but the table stays on Englisch.
TEST_F(DictionaryOpenTest, AMissingFileKeepsTheOpenTableAndReportsSuccess) {
  InstallDictionaries();
  FindDictionaries(list_, "", "E:\\");
  ASSERT_TRUE(OpenDictionary(0, list_, state_, table_, locate_));

  // The CD dictionary: the CD is out.
  EXPECT_TRUE(OpenDictionary(1, list_, state_, table_, locate_));
  EXPECT_FALSE(state_.available);
  EXPECT_EQ(state_.textF, "Fran\xE7" "ais");
  EXPECT_EQ(list_.currentIndex, -1);
  EXPECT_TRUE(table_.Active());  // still the previous dictionary
  EXPECT_EQ(located_, (std::vector<std::string>{"Englisch", "Franzoesisch"}));
}

// Entry 2 is Kaputt: the file exists but is no table, so the open fails after Close has run and no
// table is left open.
TEST_F(DictionaryOpenTest, AnOpenErrorClosesTheTableAndFails) {
  InstallDictionaries();
  FindDictionaries(list_, "", "E:\\");
  ASSERT_TRUE(OpenDictionary(0, list_, state_, table_, locate_));

  EXPECT_FALSE(OpenDictionary(2, list_, state_, table_, locate_));
  EXPECT_FALSE(state_.available);
  EXPECT_EQ(list_.currentIndex, -1);
  EXPECT_FALSE(table_.Active());
  EXPECT_EQ(located_, (std::vector<std::string>{"Englisch", "Kaputt"}));
}

TEST_F(DictionaryOpenTest, AnIndexOutsideTheListLeavesEverythingAlone) {
  InstallDictionaries();
  FindDictionaries(list_, "", "E:\\");
  ASSERT_TRUE(OpenDictionary(0, list_, state_, table_, locate_));
  // The list holds 3 entries, so -1 and 3 both lie outside it.
  for (int index : {-1, 3}) {
    EXPECT_FALSE(OpenDictionary(index, list_, state_, table_, locate_)) << index;
    EXPECT_FALSE(state_.available);
    EXPECT_FALSE(state_.speechAvailable);
    EXPECT_EQ(list_.currentIndex, -1);
    EXPECT_TRUE(table_.Active());
  }
  EXPECT_EQ(located_.size(), 1u);  // only for the real opening
}

// With no sections, start-up ends and shows one problem, recorded as the caption number followed
// by the text number. The four cases after that cover the first-entry fallback, a CD that is out
// and an open error.
TEST_F(DictionaryOpenTest, StartUpEndsInOneOfThreeStates) {
  std::vector<int> problems;
  ShowProblem show = [&](const lookup::NumberedText& caption, const lookup::NumberedText& text) {
    problems.push_back(caption.number);
    problems.push_back(text.number);
    EXPECT_EQ(caption.germanDefault, "Problem");
    EXPECT_EQ(text.germanDefault, "Es ist kein W\xF6rterbuch installiert!");
  };

  FindDictionaries(list_, "", "E:\\");
  EXPECT_EQ(OpenStartupDictionary(list_, state_, table_, locate_, show), StartupState::kEnded);
  EXPECT_EQ(problems, (std::vector<int>{5007, 98050}));

  InstallDictionaries();
  problems.clear();
  const struct {
    const char* saved;
    StartupState state;
    int current;
  } cases[] = {
      {"", StartupState::kRunningWithDictionary, 0},        // no saved section: the first
      {"Gibtsnicht", StartupState::kRunningWithDictionary, 0},
      {"Franzoesisch", StartupState::kRunningWithoutDictionary, -1},  // the CD is out
      {"Kaputt", StartupState::kEnded, -1},
  };
  for (const auto& c : cases) {
    // Each case starts with the table closed, so no earlier case's table carries over.
    table_.Close();
    FindDictionaries(list_, c.saved, "E:\\");
    EXPECT_EQ(OpenStartupDictionary(list_, state_, table_, locate_, show), c.state) << c.saved;
    EXPECT_EQ(list_.currentIndex, c.current) << c.saved;
  }
  EXPECT_TRUE(problems.empty());  // an open error ends without a message
}

// "deutsch" gets its "&" after the d because access keys fold case, and "äx" gets it after ä
// because 0xE4 folds like 0xC4; "DDD" has no differing letter.
TEST(SearchTabCaptionsTest, TheTabsGetDifferentAccessKeys) {
  const struct {
    const char* textM;
    const char* textF;
    const char* page1;
    const char* page2;
  } cases[] = {
      {"Deutsch", "Englisch", "&Deutsch", "&Englisch"},
      {"Deutsch", "D\xE4nisch", "&Deutsch", "D&\xE4nisch"},
      {"Deutsch", "deutsch", "&Deutsch", "d&eutsch"},  // access keys ignore case
      {"\xC4gyptisch", "\xE4x", "&\xC4gyptisch", "\xE4&x"},
      {"Deutsch", "DDD", "&Deutsch", "DDD"},  // no letter differs
      {"", "Englisch", "&", "&Englisch"},
  };
  for (const auto& c : cases) {
    SearchTabCaptions captions = SearchTabCaptionsFor(c.textM, c.textF);
    EXPECT_EQ(captions.page1, c.page1) << c.textF;
    EXPECT_EQ(captions.page2, c.page2) << c.textF;
  }
}

}  // namespace
}  // namespace rure::shell::testing
