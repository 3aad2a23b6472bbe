/*
 * Exercises SearchEntries through StartLookup and AutomaticLookup on small fixture dictionaries,
 * and tests RepeatsTranslation and InputForKey directly with tables of cases. The dictionary tests
 * cover back-off and edit correction, grouping and repeat dropping, the word-type filter, entry
 * limits, and abort between entries. They also check that table errors from a closed or damaged
 * index propagate as EOrreryError instead of becoming an empty result.
 */
#include "app/lookup/search_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/lookup/dictionary_fixture.h"
#include "app/lookup/start_lookup.h"
#include "platform/test_scratch.h"
#include "tables/orrery_error.h"

namespace rure::lookup {
namespace {

// In key order Hauptstadt, the two Haus entries and Hausboot share the H prefix, and heben is the
// only verb starting with H.
const std::vector<FixtureEntry> kHouses = {
    {"Baum", "tree", dictionary::kNoun},         {"Hauptstadt", "capital", dictionary::kNoun},
    {"Haus", "house", dictionary::kNoun},        {"Haus", "home", dictionary::kNoun},
    {"Hausboot", "houseboat", dictionary::kNoun}, {"heben", "to lift", dictionary::kVerb},
    {"Igel", "hedgehog", dictionary::kNoun},
};

// HAUSX matches nothing, so the key backs off to HAUS. HAUS matches both Haus entries (one row)
// and Hausboot, giving 3 hits in 2 lines and an edit cut to "Haus".
TEST_F(DictionaryTest, FullLookupBacksOffAndCutsTheEditToWhatWasFound) {
  MakeDictionary(kHouses);
  session_.editText = "Hausx";
  StartLookup(session_);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Haus|house, home|Substantiv",
                                              "Hausboot|houseboat|Substantiv"}));
  EXPECT_EQ(session_.results.Row(0).datum, dictionary::kNoun);
  EXPECT_EQ(session_.editText, "Haus");
  EXPECT_TRUE(session_.editTextSelected);
  EXPECT_EQ(session_.hitCount, 3);
  EXPECT_EQ(session_.hitCountLabel, "3 Treffer in 2 Zeilen");
  EXPECT_EQ(session_.selectedRow, 0);
  EXPECT_EQ(session_.entryLabel1, "Haus");
  EXPECT_EQ(session_.entryLabel2, "house, home");
  EXPECT_EQ(session_.header1, "Deutsch");
  EXPECT_FALSE(session_.lastLookupInterruptible);
  EXPECT_TRUE(notices_.empty());
}

// Without back-off, HAUSX finds nothing. The label stays empty because AutomaticLookup clears it
// and never writes a hit count.
TEST_F(DictionaryTest, AutomaticLookupNeitherBacksOffNorRepeatsItsKey) {
  MakeDictionary(kHouses);
  session_.editText = "Hausx";
  AutomaticLookup(session_);
  EXPECT_TRUE(session_.results.Empty());
  EXPECT_EQ(session_.hitCountLabel, "");
  EXPECT_EQ(session_.editText, "Hausx");
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(session_.lastLookupInterruptible);

  session_.editText = "Haus";
  AutomaticLookup(session_);
  EXPECT_EQ(session_.results.Count(), 2);
  EXPECT_EQ(session_.selectedRow, -1);
  EXPECT_EQ(session_.hitCountLabel, "");

  // A blank after the word leaves the key as it was: no new lookup.
  session_.results.Add("marker", 0);
  session_.editText = "Haus ";
  AutomaticLookup(session_);
  // The marker row survives because "Haus " yields the same key as before, so SearchEntries, which
  // clears the list, never runs.
  EXPECT_EQ(session_.results.Count(), 3);
}

TEST_F(DictionaryTest, NothingFoundGivesTheNoticeAndAnEmptyLabel) {
  MakeDictionary(kHouses);
  // The blanks are trimmed for the lookup, but the edit keeps them because nothing was found and
  // no cut happens.
  session_.editText = "  Xylophon ";
  StartLookup(session_);
  EXPECT_TRUE(session_.results.Empty());
  EXPECT_EQ(session_.hitCountLabel, "");
  EXPECT_EQ(notices_, std::vector<std::string>{dictionary::Ansi(
                          "Ihre Eingabe trifft auf keinen Wörterbucheintrag zu.")});
  EXPECT_EQ(session_.editText, "  Xylophon ");
}

// With the verb filter, HAUS, HAU and HA match only nouns, so hits stay 0 and the key keeps
// shrinking until H reaches heben. InputForKey then cuts the edit to "H".
TEST_F(DictionaryTest, FilterMakesTheFullLookupBackOffToOneLetter) {
  MakeDictionary(kHouses);
  session_.wordTypeFilter = dictionary::kVerb;
  session_.editText = "Haus";
  StartLookup(session_);
  EXPECT_EQ(Rows(), std::vector<std::string>{"heben|to lift|Verb"});
  EXPECT_EQ(session_.editText, "H");
  EXPECT_EQ(session_.hitCountLabel, "1 Treffer in 1 Zeile");
}

TEST_F(DictionaryTest, RowsGroupByHeadwordAndWordTypeAndDropRepeats) {
  MakeDictionary({{"Tür", "door", dictionary::kNoun},
                  {"Pforte", "door", dictionary::kNoun},
                  {"Tür", "door", dictionary::kNoun},
                  {"öffnen", "open", dictionary::kVerb},
                  {"offen", "open", dictionary::kAdjective},
                  {"geöffnet", "open", dictionary::kAdjective}});
  // On the foreign side all three entries share the headword door. The second Tür is dropped by
  // RepeatsTranslation, yet all three still count as hits.
  session_.searchSide = dictionary::Side::kForeign;
  session_.editText = "door";
  StartLookup(session_);
  EXPECT_EQ(Rows(), std::vector<std::string>{dictionary::Ansi("door|Tür, Pforte|Substantiv")});
  EXPECT_EQ(session_.hitCount, 3);
  EXPECT_EQ(session_.header1, "Englisch");

  session_.editText = "open";
  StartLookup(session_);
  // The headword open is the same in each entry, but a change of word type starts a new row, so
  // there is a verb row and an adjective row.
  EXPECT_EQ(Rows(), (std::vector<std::string>{dictionary::Ansi("open|öffnen|Verb"),
                                              dictionary::Ansi("open|offen, geöffnet|Adjektiv")}));
  EXPECT_EQ(session_.hitCountLabel, "3 Treffer in 2 Zeilen");
}

TEST_F(DictionaryTest, EmptyKeyListsEntriesInIndexOrder) {
  MakeDictionary(kHouses);
  // "(pl)" produces an empty key, which matches every entry: 7 hits, with the two Haus entries
  // merged, gives 6 rows.
  session_.editText = "(pl)";
  StartLookup(session_);
  EXPECT_EQ(session_.hitCount, 7);
  ASSERT_EQ(session_.results.Count(), 6);
  EXPECT_EQ(session_.results.Row(0).text, "Baum|tree|Substantiv");
  EXPECT_EQ(session_.editText, "(pl)");
}

// The 205 entries exceed both limits: the full lookup stops at 200 hits and the automatic lookup
// at 100.
TEST_F(DictionaryTest, LookupsStopAtTheirEntryLimits) {
  std::vector<FixtureEntry> entries;
  for (int i = 1; i <= 205; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "Wort%03d", i);
    entries.push_back({word, "word", dictionary::kNoun});
  }
  MakeDictionary(entries);
  session_.editText = "Wort";
  StartLookup(session_);
  EXPECT_EQ(session_.hitCount, 200);
  EXPECT_EQ(session_.lineCount, 200);
  ASSERT_EQ(session_.results.Count(), 200);
  EXPECT_EQ(session_.results.Row(199).text, "Wort200|word|Substantiv");
  EXPECT_EQ(session_.hitCountLabel, "200 Treffer in 200 Zeilen");

  session_.editText = "Wort0";
  AutomaticLookup(session_);
  EXPECT_EQ(session_.hitCount, 99);  // Wort001 to Wort099
  session_.editText = "Wort";
  // WORT differs from the previous automatic key WORT0, so this lookup runs and stops at the
  // interruptible limit.
  AutomaticLookup(session_);
  EXPECT_EQ(session_.results.Count(), 100);
}

// A key press during an automatic lookup stops it after the entry being
// read; the rows so far stay, the group in progress included.
TEST_F(DictionaryTest, AbortFlagStopsTheAutomaticLookupBetweenEntries) {
  MakeDictionary(kHouses);
  int calls = 0;
  // The hook runs before each entry is read. Setting abortFlag on the second call still lets that
  // entry be processed, and the loop condition then stops before the third entry.
  session_.processPendingMessages = [this, &calls] {
    if (++calls == 2) session_.abortFlag = true;
  };
  session_.editText = "Haus";
  AutomaticLookup(session_);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(session_.hitCount, 2);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Haus|house, home|Substantiv"});
}

TEST_F(DictionaryTest, ClosedDictionaryRaisesTheTableError) {
  MakeDictionary(kHouses);
  table_.Close();
  session_.editText = "Haus";
  try {
    StartLookup(session_);
    ADD_FAILURE() << "no error";
  } catch (const orrery::EOrreryError& error) {
    EXPECT_STREQ(error.what(), "Cannot perform this operation on a closed table");
  }
}

// A dictionary whose index pages are damaged is an error naming the index
// file, not a lookup that finds nothing.
TEST_F(DictionaryTest, DamagedIndexRaisesAnErrorNamingTheFile) {
  MakeDictionary(kHouses);
  table_.Close();
  // Zeroing everything after the first 1024 bytes damages the index pages while keeping the file's
  // length.
  const std::filesystem::path index = dir_ / "IWI1.NTX";
  std::string bytes = platform::testing::ReadFile(index);
  ASSERT_GE(bytes.size(), 2048u);
  std::fill(bytes.begin() + 1024, bytes.end(), '\0');
  platform::testing::WriteFile(index, bytes);
  table_.Open();
  session_.editText = "Haus";
  try {
    StartLookup(session_);
    ADD_FAILURE() << "no error";
  } catch (const orrery::EOrreryError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Index file damaged: ", 0), 0u) << message;
    EXPECT_NE(message.find("IWI1.NTX"), std::string::npos) << message;
  }
  // The error leaves StartLookup before its hit-count check, so no no-entry notice is given.
  EXPECT_TRUE(notices_.empty()) << "no \"no entry\" notice";
}

// "Haustür" fails the start check, "Türen" fails the end check, and the third case shows that a
// later whole occurrence is ignored.
TEST(RepeatsTranslationTest, OnlyTheFirstOccurrenceAsAWholeEntryCounts) {
  struct Case {
    const char* translations;
    const char* t;
    bool repeat;
  } cases[] = {
      {"Tür, Pforte", "Tür", true},     {"Tür, Pforte", "Pforte", true},
      {"Türen, Pforte", "Tür", false},  {"Haustür, Pforte", "Tür", false},
      {"Pforte, Türen, Tür", "Tür", false}, {"Tür", "Tür", true},
      {"Pforte", "Tür", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RepeatsTranslation(dictionary::Ansi(c.translations), dictionary::Ansi(c.t)), c.repeat)
        << c.translations << " + " << c.t;
  }
}

// "Hä" with key HA shows a half-covered umlaut becoming its base letter. "Grüße" with GRUESS
// counts ü and ß as two letters each, and the six key letters are used up after "Grüß".
TEST(InputForKeyTest, UmlautsCountAsTwoKeyLetters) {
  struct Case {
    const char* text;
    const char* key;
    const char* input;
  } cases[] = {
      {"Hausx", "HAUS", "Haus"},         {"Häuserx", "HAEUSER", "Häuser"},
      {"Hä", "HA", "Ha"},                {"Straßex", "STRASSE", "Straße"},
      {"Grüße", "GRUESS", "Grüß"},       {"Öl", "O", "O"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InputForKey(dictionary::Ansi(c.text), c.key), dictionary::Ansi(c.input)) << c.text;
  }
}

}  // namespace
}  // namespace rure::lookup
