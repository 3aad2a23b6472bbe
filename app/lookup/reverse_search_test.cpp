/*
 * Tests reverse search on a small fixture: repeated entries give repeated rows and repeated words,
 * keys are compared whole rather than as prefixes, the last entry in index order is reached, and a
 * headword with no entries yields no rows.
 */
#include "app/lookup/reverse_search.h"

#include <gtest/gtest.h>

#include "app/lookup/dictionary_fixture.h"

namespace rure::lookup {
namespace {

// Bank/bank appears twice so both passes meet repeats, Banker shares the Bank prefix, and Zug
// sorts last on the mother side.
const std::vector<FixtureEntry> kBanks = {
    {"Bank", "bank", dictionary::kNoun},     {"Bank", "bench", dictionary::kNoun},
    {"Bank", "bank", dictionary::kNoun},     {"Ufer", "bank", dictionary::kNoun},
    {"Banker", "banker", dictionary::kNoun}, {"Zug", "train", dictionary::kNoun},
};

TEST_F(DictionaryTest, ReverseSearchKeepsRepeatedTranslationsAndWords) {
  MakeDictionary(kBanks);
  // The first pass collects bank, bench and bank; each bank scan finds Bank twice and Ufer once,
  // so two identical rows surround the bench row.
  EXPECT_EQ(ReverseSearch(session_, "Bank", dictionary::Side::kMother),
            (std::vector<std::string>{"bank|Bank, Bank, Ufer", "bench|Bank", "bank|Bank, Bank, Ufer"}));
  EXPECT_EQ(ReverseSearch(session_, "bank", dictionary::Side::kForeign),
            (std::vector<std::string>{"Bank|bank, bench, bank", "Bank|bank, bench, bank",
                                      "Ufer|bank"}));
}

// Whole keys count: "Bank" does not take up "Banker"; the last entry of the
// table is read too.
TEST_F(DictionaryTest, ReverseSearchComparesWholeKeysToTheLastEntry) {
  MakeDictionary(kBanks);
  EXPECT_EQ(ReverseSearch(session_, "Zug", dictionary::Side::kMother),
            std::vector<std::string>{"train|Zug"});
  EXPECT_EQ(ReverseSearch(session_, "Banker", dictionary::Side::kMother),
            std::vector<std::string>{"banker|Banker"});
  EXPECT_TRUE(ReverseSearch(session_, "Bahn", dictionary::Side::kMother).empty());
}

}  // namespace
}  // namespace rure::lookup
