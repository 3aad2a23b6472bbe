/*
 * Tests the word-type filter on a session's lookup results, and the hit-count and placeholder
 * texts it shows. The fixture builds a dictionary from kWords; StartLookup fills session_.results
 * from editText. ApplyWordTypeFilter then narrows the rows, and ClearWordTypeFilter runs the
 * lookup again. The processPendingMessages hook counts calls, and the tests use that count as the
 * sign that a lookup ran.
 */
#include "app/lookup/word_type_filter.h"

#include <gtest/gtest.h>

#include "app/lookup/dictionary_fixture.h"
#include "app/lookup/hit_count.h"
#include "app/lookup/start_lookup.h"

namespace rure::lookup {
namespace {

// A search for "Haus" gives two rows and three hits: the two nouns "Haus" share one row, "hausen"
// gets its own row, and "Hecke" does not match.
const std::vector<FixtureEntry> kWords = {
    {"Haus", "house", dictionary::kNoun},
    {"Haus", "home", dictionary::kNoun},
    {"hausen", "to dwell", dictionary::kVerb},
    {"Hecke", "hedge", dictionary::kNoun},
};

TEST_F(DictionaryTest, FilterOfOtherWordTypesEmptiesTheListWithANotice) {
  MakeDictionary(kWords);
  session_.editText = "Haus";
  StartLookup(session_);
  ASSERT_EQ(session_.results.Count(), 2);
  int lookups = 0;
  // Counting calls here shows whether the filter ran a lookup again or only worked on the rows
  // already shown.
  session_.processPendingMessages = [&lookups] { ++lookups; };

  ApplyWordTypeFilter(session_, dictionary::kAdjective);
  EXPECT_TRUE(session_.results.Empty());
  EXPECT_EQ(session_.hitCountLabel, "0 Treffer in 0 Zeilen");
  EXPECT_EQ(notices_, std::vector<std::string>{dictionary::Ansi(
                          "Die gewählte Selektion trifft auf keinen der angezeigten Wörterbucheinträge zu.")});
  EXPECT_EQ(FilterLabelText(session_), "Wortartfilter: Adjektiv");
  EXPECT_GT(lookups, 0);

  // The same filter again runs no lookup.
  lookups = 0;
  // Repeating the active filter must skip the lookup, so the counter, reset just before, stays 0.
  ApplyWordTypeFilter(session_, dictionary::kAdjective);
  EXPECT_EQ(lookups, 0);

  // Clearing repeats the full lookup the list came from.
  ClearWordTypeFilter(session_);
  EXPECT_EQ(session_.wordTypeFilter, 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Haus|house, home|Substantiv",
                                              "hausen|to dwell|Verb"}));
  EXPECT_EQ(session_.hitCountLabel, "3 Treffer in 2 Zeilen");
  EXPECT_EQ(FilterLabelText(session_), "Wortartfilter: (keine Auswahl)");
}

TEST_F(DictionaryTest, FilterKeepsTheMatchingRowsAndNoChoiceClearsIt) {
  MakeDictionary(kWords);
  session_.editText = "Haus";
  StartLookup(session_);
  ApplyWordTypeFilter(session_, dictionary::kVerb);
  EXPECT_EQ(Rows(), std::vector<std::string>{"hausen|to dwell|Verb"});
  EXPECT_EQ(session_.hitCountLabel, "1 Treffer in 1 Zeile");

  // nullopt keeps the current filter, while -1 clears it and brings back both rows.
  ApplyWordTypeFilter(session_, std::nullopt);  // cancelled: nothing changes
  EXPECT_EQ(session_.wordTypeFilter, dictionary::kVerb);
  ApplyWordTypeFilter(session_, -1);  // OK without a row
  EXPECT_EQ(session_.wordTypeFilter, 0);
  EXPECT_EQ(session_.results.Count(), 2);
  // 12 is one past the last word type, so the filter stays 0 and no notice is added.
  ApplyWordTypeFilter(session_, 12);
  EXPECT_EQ(session_.wordTypeFilter, 0);
  EXPECT_TRUE(notices_.empty());
}

TEST(HitCountTextTest, CountsLinesAndTheUnit) {
  const TextLookup german = [](int, std::string_view fallback) { return std::string(fallback); };
  // A single line picks the singular unit, "Zeile".
  EXPECT_EQ(HitCountText(1, 1, 0, german), "1 Treffer in 1 Zeile");
  EXPECT_EQ(HitCountText(12, 5, 0, german), "12 Treffer in 5 Zeilen");
  EXPECT_EQ(HitCountText(0, 0, 0, german), "");
  EXPECT_EQ(HitCountText(0, 0, dictionary::kVerb, german), "0 Treffer in 0 Zeilen");
  // This lookup answers 30052 with a three-placeholder template, 30050 with "line" and any other
  // number with "lines", so the result shows the units chosen by number.
  const TextLookup english = [](int number, std::string_view) {
    return number == 30052 ? std::string("&# hits in &# &#") : number == 30050 ? "line" : "lines";
  };
  EXPECT_EQ(HitCountText(2, 1, 0, english), "2 hits in 1 line");
}

TEST(FillPlaceholdersTest, EachArgumentTakesTheFirstPlaceLeft) {
  EXPECT_EQ(FillPlaceholders("&# Treffer in &# &#", {"3", "2", "Zeilen"}), "3 Treffer in 2 Zeilen");
  // After "a&#" is inserted, the next argument fills the first "&#" left in the whole string,
  // including the one just inserted: "a&#&#" becomes "ab&#".
  EXPECT_EQ(FillPlaceholders("&#&#", {"a&#", "b"}), "ab&#");
  // A placeholder with no argument left stays in the text.
  EXPECT_EQ(FillPlaceholders("&# und &#", {"eins"}), "eins und &#");
}

}  // namespace
}  // namespace rure::lookup
