/*
 * Runs RunLookup end to end against dictionaries that the fixture installs into a scratch
 * directory. Start parses the arguments and captures the exit status and both streams. Lookup
 * prepends --lookup, so each case lists only the word and its options. The tests cover result rows
 * and hit-count labels, back-off, UTF-8 key folding, settings read from the registry, the terminal
 * notice, --list, the dialog language and how a failed lookup is reported.
 */
#include "app/cli/lookup_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/installed_dictionary_fixture.h"
#include "engine/qrd60.h"
#include "platform/registry_store.h"
#include "platform/test_scratch.h"
#include "tables/engine_binding.h"
#include "tools/dialogbuild/dialog_build.h"
#include "tools/dictbuild/install.h"

namespace rure::cli {
namespace {

namespace fs = std::filesystem;
using platform::testing::WriteFile;
using testing::Output;

// The key whose values RunLookup reads as the settings last saved by the window; the tests write
// Section, Part and GLC here before a lookup.
constexpr char kSettingsKey[] = "Software\\Zarnik\\Valdo\\Dictionary";

class LookupProgramTest : public testing::InstalledDictionaryTest {
 protected:
  // Prepends --lookup, so a case lists only the word and its options, as a user would type them
  // after it.
  Output Lookup(std::vector<std::string> args) {
    args.insert(args.begin(), "--lookup");
    return Start(args);
  }
  // The parse must succeed (an empty error) before RunLookup runs; outputIsTerminal is left false,
  // so err carries no notice naming the dictionary.
  Output Start(const std::vector<std::string>& args) {
    const LookupArguments arguments = ParseLookupArguments(args);
    EXPECT_EQ(arguments.error, "");
    std::ostringstream out, err;
    const int status = RunLookup(arguments, out, err);
    return {status, out.str(), err.str()};
  }
};

// The hit count sums translations, not rows: for Haus, "home, house" counts 2 and the other two
// rows 1 each, so 4 hits in 3 rows.
TEST_F(LookupProgramTest, PrintsTheRowsAndHitCountOfTheFullLookup) {
  Install();
  const struct {
    std::vector<std::string> args;
    const char* out;
  } kCases[] = {
      // Entries of one headword and word type share a row (the builder
      // stores them in the order of their translations' keys); the key is a
      // prefix, so longer headwords follow.
      {{"Haus"},
       "Haus (n)|home, house|Substantiv\n"
       "ein Haus bauen|to build a house|Redewendung\n"
       "Hausboot (n)|houseboat|Substantiv\n"
       "4 Treffer in 3 Zeilen\n"},
      // Nothing under HAUSX: the lookup backs off to HAUS.
      {{"Hausx"},
       "Haus (n)|home, house|Substantiv\n"
       "ein Haus bauen|to build a house|Redewendung\n"
       "Hausboot (n)|houseboat|Substantiv\n"
       "4 Treffer in 3 Zeilen\n"},
      {{"Lauf"}, "Lauf (m)|course, run|Substantiv\nlaufen|to run, to walk|Verb\n4 Treffer in 2 Zeilen\n"},
      {{"Lauf", "--filter", "1"}, "laufen|to run, to walk|Verb\n2 Treffer in 1 Zeile\n"},
      // UTF-8 in, UTF-8 out; umlauts and ß fold into the key.
      {{"spa\xC3\x9F"}, "Spa\xC3\x9F (m)|fun|Substantiv\n1 Treffer in 1 Zeile\n"},
      {{"t\xC3\xBCr"}, "T\xC3\xBCr (f)|door, gate|Substantiv\n2 Treffer in 1 Zeile\n"},
      {{"\xC3\x84tsch"}, "\xC3\x84tsch!|Nyah nyah!|Interjektion\n1 Treffer in 1 Zeile\n"},
      // The other side: English words, German translations.
      {{"house", "--side", "2"},
       "house|Haus (n)|Substantiv\nhouseboat|Hausboot (n)|Substantiv\nhouses|H\xC3\xA4user (pl)|Substantiv\n"
       "3 Treffer in 3 Zeilen\n"},
      {{"home", "--side", "2"}, "home|Haus (n), Zuhause (n)|Substantiv\n2 Treffer in 1 Zeile\n"},
  };
  // Each failure names the case by its first argument, the looked-up word.
  for (const auto& c : kCases) {
    const Output run = Lookup(c.args);
    EXPECT_EQ(run.out, c.out) << c.args.front();
    EXPECT_EQ(run.err, "") << c.args.front();
    EXPECT_EQ(run.status, kRowsFound) << c.args.front();
  }
}

TEST_F(LookupProgramTest, NothingFoundGivesTheNoticeAndStatusOne) {
  Install();
  const Output none = Lookup({"qqq"});
  EXPECT_EQ(none.status, kNothingFound);
  EXPECT_EQ(none.out, "\n");  // no rows; the hit-count label stays empty
  EXPECT_EQ(none.err, "Hinweis: Ihre Eingabe trifft auf keinen W\xC3\xB6rterbucheintrag zu.\n");

  // With a filter the empty count is shown; the back-off went down to "L".
  const Output filtered = Lookup({"Lauf", "--filter", "3"});
  // The status is kNothingFound even though out holds the zero-count label line.
  EXPECT_EQ(filtered.status, kNothingFound);
  EXPECT_EQ(filtered.out, "0 Treffer in 0 Zeilen\n");
  EXPECT_NE(filtered.err, "");
}

// With --auto there is no back-off to a shorter key and no hit count, as while typing in the
// window.
TEST_F(LookupProgramTest, AutomaticLookupNeitherBacksOffNorCounts) {
  Install();
  const Output found = Lookup({"Lauf", "--auto"});
  EXPECT_EQ(found.status, kRowsFound);
  // The rows end with an empty line, where the hit-count label would stand.
  EXPECT_EQ(found.out, "Lauf (m)|course, run|Substantiv\nlaufen|to run, to walk|Verb\n\n");

  const Output missed = Lookup({"Hausx", "--auto"});
  EXPECT_EQ(missed.status, kNothingFound);
  EXPECT_EQ(missed.out, "\n");
  EXPECT_EQ(missed.err, "");  // no notice while typing
}

TEST_F(LookupProgramTest, ReverseSearchPrintsTranslationsWithTheirBackTranslations) {
  Install();
  // A reverse search prints translation|back-translations rows and no hit-count line.
  const Output run = Start({"--reverse", "Haus (n)"});
  EXPECT_EQ(run.status, kRowsFound);
  EXPECT_EQ(run.out, "home|Haus (n), Zuhause (n)\nhouse|Haus (n)\n");
  EXPECT_EQ(run.err, "");

  // The headword must be given as the result row shows it.
  EXPECT_EQ(Start({"--reverse", "Haus"}).status, kNothingFound);
  // From side 2 the English word is the key, and the German headwords with their translations come
  // back.
  const Output english = Start({"--reverse", "home", "--side", "2"});
  EXPECT_EQ(english.out, "Haus (n)|home, house\nZuhause (n)|home\n");
}

TEST_F(LookupProgramTest, UsesTheSavedSettingsUnlessArgumentsSayOtherwise) {
  // Install(true) installs both Englisch and Latein, as the --list test shows.
  Install(true);
  platform::RegistryStore& registry = platform::Registry();
  // Sections enumerate sorted: Englisch, then Latein.
  EXPECT_EQ(Lookup({"Haus"}).status, kRowsFound);
  // With nothing saved, the first section in sorted order (Englisch) is used, so the Latin word is
  // not found.
  EXPECT_EQ(Lookup({"puella", "--side", "2"}).status, kNothingFound);

  // Saving section Latein and Part 2 makes the next lookup search Latin words without any options.
  registry.WriteText(kSettingsKey, "Section", "Latein");
  registry.WriteDword(kSettingsKey, "Part", 2);
  const Output latin = Lookup({"puella"});
  EXPECT_EQ(latin.out, "puella, f|M\xC3\xA4" "dchen|Substantiv\n1 Treffer in 1 Zeile\n");
  EXPECT_EQ(latin.status, kRowsFound);

  // Section names compare without case, as registry keys do.
  const Output english = Lookup({"fun", "--section", "englisch"});
  EXPECT_EQ(english.out, "fun|Spa\xC3\x9F (m)|Substantiv\n1 Treffer in 1 Zeile\n");
  // An explicit --side 1 overrides the saved Part 2, so the German word is found in Englisch.
  EXPECT_EQ(Lookup({"Spa\xC3\x9F", "--section", "Englisch", "--side", "1"}).status, kRowsFound);
}

TEST_F(LookupProgramTest, OnATerminalTheDictionaryAndSideAreNamed) {
  Install(true);
  platform::Registry().WriteText(kSettingsKey, "Section", "Latein");
  platform::Registry().WriteDword(kSettingsKey, "Part", 2);
  std::ostringstream out, err;
  // Passing true for outputIsTerminal puts the line naming the dictionary and side on err before
  // the rows.
  EXPECT_EQ(RunLookup(ParseLookupArguments({"--lookup", "puella"}), out, err, true), kRowsFound);
  EXPECT_EQ(err.str(),
            "rureredaded: dictionary Latein, side 2 (Latein words), as last used in the window; "
            "--section and --side choose others\n");
  EXPECT_EQ(out.str(), "puella, f|M\xC3\xA4" "dchen|Substantiv\n1 Treffer in 1 Zeile\n");

  std::ostringstream out2, err2;
  RunLookup(ParseLookupArguments({"--lookup", "Haus", "--section", "Englisch", "--side", "1"}),
            out2, err2, true);
  EXPECT_EQ(err2.str(), "rureredaded: dictionary Englisch, side 1 (Deutsch words)\n");
  // Into a pipe nothing is added.
  EXPECT_EQ(Lookup({"puella"}).err, "");
}

TEST_F(LookupProgramTest, ListPrintsTheInstalledDictionaries) {
  // Before Install nothing is installed, so --list fails with status 2 and a message.
  const Output none = Start({"--list"});
  EXPECT_EQ(none.status, kCannotLookUp);
  EXPECT_NE(none.err, "");
  Install(true);
  const Output listed = Start({"--list"});
  EXPECT_EQ(listed.status, kRowsFound);
  EXPECT_EQ(listed.out, "Englisch|Deutsch|Englisch\nLatein|Deutsch|Latein\n");
}

TEST_F(LookupProgramTest, ShowsTheDialogLanguageOfTheSettings) {
  Install();
  std::ostringstream log;
  // Builds the dialog tables into the program's Data directory, so that the language code E
  // written below can find English labels.
  ASSERT_EQ(dialogbuild::BuildDialogTables(CLI_DATA_DIR, (dir_ / "program" / "Data").string(), log),
            0)
      << log.str();
  // GLC E switches the word-type names, the hit-count label and the notices to English.
  platform::Registry().WriteText(kSettingsKey, "GLC", "E");
  EXPECT_EQ(Lookup({"Lauf"}).out, "Lauf (m)|course, run|Noun\nlaufen|to run, to walk|Verb\n4 hits in 2 lines\n");
  EXPECT_EQ(Lookup({"qqq"}).err, "Note: Your input does not match any dictionary entry.\n");
}

TEST_F(LookupProgramTest, ReportsWhenNoDictionaryCanBeUsed) {
  // Nothing is installed yet, so the lookup stops with the problem text and prints no rows.
  Output none = Lookup({"Haus"});
  EXPECT_EQ(none.status, kCannotLookUp);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "Problem: Es ist kein W\xC3\xB6rterbuch installiert!\n");

  Install();
  // Only Englisch is installed by a plain Install(), so the message lists just that section.
  Output unknown = Lookup({"Haus", "--section", "Klingonisch"});
  EXPECT_EQ(unknown.status, kCannotLookUp);
  EXPECT_EQ(unknown.err,
            "rureredaded: no installed dictionary has the section 'Klingonisch'; installed: "
            "Englisch\n");

  // A table that is no table: the open fails and the lookup says so.
  const fs::path table = dir_ / "dictionaries" / "Englisch" / "DEUENG.DBF";
  // Overwrites the installed table file with plain text, so opening it fails.
  WriteFile(table, "this is no table at all, only some text");
  Output broken = Lookup({"Haus"});
  EXPECT_EQ(broken.status, kCannotLookUp);
  EXPECT_EQ(broken.out, "");
  EXPECT_NE(broken.err.find("could not be opened"), std::string::npos) << broken.err;
  // The error text reaches err without carriage returns.
  EXPECT_EQ(broken.err.find('\r'), std::string::npos) << broken.err;
}

}  // namespace
}  // namespace rure::cli
