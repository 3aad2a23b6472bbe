/*
 * Tests mother-language lookup and dictionary discovery against the test registry. The fixture
 * maps drive C to the test directory, so each section's "C:\file" path points into it. Section
 * writes a section's registry values and, unless told otherwise, its dictionary file. Each test
 * then calls FindLanguageDictionaries on the fixture's found_ and checks the entries, the language
 * indexes and the selection.
 */
#include "app/shell/settings/language_dictionaries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_test_support.h"
#include "platform/drive_map.h"

namespace rure::shell::testing {
namespace {

using platform::testing::WriteFile;

class LanguageDictionariesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Maps drive letter C to the test directory so the "C:\" paths written by Section point at
    // files below dir_.
    Store().WriteText(platform::kDriveMapKey, "C", dir_.string());
  }

  // A section whose `Dictionary` names a file below the test directory; the
  // file is made unless `present` is false.
  void Section(const std::string& name, const std::string& file, bool present = true,
               const char* textM = nullptr, const char* textF = nullptr) {
    // TextM and TextF are written only when given, so a null argument leaves the reader's fallback
    // in force.
    const std::string subkey = SectionSubkey(name);
    WriteRegString(kProgramKey, subkey, "C:\\" + file, "Dictionary");
    if (textM) WriteRegString(kProgramKey, subkey, textM, "TextM");
    if (textF) WriteRegString(kProgramKey, subkey, textF, "TextF");
    // With present false the registry entry exists but its file does not, which must drop the
    // section.
    if (present) WriteFile(dir_ / file, "table");
  }

  LanguageDictionaries found_;
};

// Covers all six letters plus an unknown letter, a lower-case letter and the zero character, the
// last three all falling back to German.
TEST(MotherLanguageTest, FollowsTheDialogLetter) {
  const struct {
    char letter;
    int index;
    const char* name;
  } kCases[] = {{'D', 1, "Deutsch"},
                {'E', 2, "English"},
                {'F', 3,
                 "Fran\xE7"
                 "ais"},
                {'I', 4, "Italiano"},
                {'S', 5,
                 "Espa\xF1"
                 "ol"},
                {'L', 6, "Latinum"},
                {'V', 1, "Deutsch"},
                {'e', 1, "Deutsch"},
                {'\0', 1, "Deutsch"}};
  for (const auto& c : kCases) {
    const MotherLanguage mother = MotherLanguageFor(c.letter);
    EXPECT_EQ(mother.index, c.index) << c.letter;
    EXPECT_EQ(mother.name, c.name) << c.letter;
  }
}

TEST_F(LanguageDictionariesTest, GermanSpeakersGetTheFixedSectionsInLanguageOrder) {
  // Written out of order; the result must follow language-index order (Englisch 2, Spanisch 5,
  // Latein 6), not the order of writing.
  Section("Latein", "latein.dbf");
  Section("Englisch", "englisch.dbf", true, nullptr, "English");
  // Italienisch must be dropped because its file is missing; Schwedisch because no fixed position
  // yields that name.
  Section("Italienisch", "ital.dbf", /*present=*/false);
  Section("Spanisch", "span.dbf", true, "Mutter");
  Section("Schwedisch", "schwed.dbf");  // not one of the fixed languages
  bool askedForTexts = false;
  // German speakers must not consult the dialog texts, so the callback only records whether it was
  // called.
  FindLanguageDictionaries(found_, "", 'D', [&](int) {
    askedForTexts = true;
    return std::string("Englisch");
  });
  EXPECT_FALSE(askedForTexts);
  EXPECT_EQ(found_.mother.name, "Deutsch");
  // Englisch has TextM defaulting to Deutsch and its own TextF; Spanisch has TextM "Mutter" and
  // TextF defaulting to its name.
  ASSERT_EQ(found_.list.entries,
            (std::vector<std::string>{"Englisch|Deutsch|English", "Spanisch|Mutter|Spanisch",
                                      "Latein|Deutsch|Latein"}));
  EXPECT_EQ(found_.languageIndex, (std::vector<int>{2, 5, 6}));
  // No saved section, so the first entry is selected and there is no saved index.
  EXPECT_EQ(found_.selected, 1);
  EXPECT_EQ(found_.list.savedIndex, -1);
}

TEST_F(LanguageDictionariesTest, OtherMotherLanguagesTakeSectionNamesFromTheDialogTexts) {
  Section("German", "german.dbf");
  Section("French", "french.dbf");
  Section("Latin", "latin.dbf", /*present=*/false);
  // Texts 11, 13 and 14 are absent, so the callback returns empty text and those positions are
  // skipped; Latin is named but has no file.
  const std::map<int, std::string> texts = {{10, "German"}, {12, "French"}, {15, "Latin"}};
  FindLanguageDictionaries(found_, "", 'E', [&](int number) {
    const auto it = texts.find(number);
    return it == texts.end() ? std::string() : it->second;
  });
  EXPECT_EQ(found_.mother.index, 2);
  ASSERT_EQ(found_.list.entries,
            (std::vector<std::string>{"German|English|German", "French|English|French"}));
  // German from text 10 gets index 1, French from text 12 index 3.
  EXPECT_EQ(found_.languageIndex, (std::vector<int>{1, 3}));
}

TEST_F(LanguageDictionariesTest, SavedSectionSelectsItsLanguageIgnoringCase) {
  Section("Englisch", "englisch.dbf");
  Section("Franzoesisch", "franz.dbf");
  Section("Latein", "latein.dbf");
  // A null callback is fine for German, which uses the fixed names; "LATEIN" matches "Latein"
  // after upper-casing.
  FindLanguageDictionaries(found_, "LATEIN", 'D', nullptr);
  EXPECT_EQ(found_.selected, 3);
  // selected counts from 1, savedIndex from 0, for the third entry.
  EXPECT_EQ(found_.list.savedIndex, 2);

  // A run again without a saved section starts over at the first language.
  FindLanguageDictionaries(found_, "", 'D', nullptr);
  // The earlier selection is not carried over because each call resets found_.
  EXPECT_EQ(found_.selected, 1);
  EXPECT_EQ(found_.list.entries.size(), 3u);
}

TEST_F(LanguageDictionariesTest, NothingInstalledGivesAnEmptyList) {
  // French speakers with a null callback get no section names, so even a saved section selects
  // nothing.
  FindLanguageDictionaries(found_, "Englisch", 'F', nullptr);
  EXPECT_TRUE(found_.list.entries.empty());
  EXPECT_EQ(found_.selected, 1);
  EXPECT_EQ(found_.mother.index, 3);
}

}  // namespace
}  // namespace rure::shell::testing
