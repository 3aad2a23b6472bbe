#include "app/lookup/entry_text.h"

#include <gtest/gtest.h>

#include "formats/dictionary/test_text.h"

namespace rure::lookup {
namespace {

TEST(EntryTextTest, LatinDictionaryHidesAlternativeFormsUnlessShown) {
  struct Case {
    std::string text;
    std::string hidden;  // showLatinForms off
  };
  const Case cases[] = {
      {"puella/ae, f", "puella, f"},
      {"amo/avi/atum (I)", "amo (I)"},
      {"rex/regis [m]", "rex [m]"},
      {"bonus/a/um", "bonus"},
      {"esse/", "esse"},
      {"/ae", ""},
      {"a/,b", "a,b"},
      {"a/x (1)/y, z", "a (1), z"},
      {"domus/us, f (IV)", "domus, f (IV)"},
      {"puer/i m", "puer"},  // a plain blank ends nothing
      {"no forms", "no forms"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanEntryText(c.text, dictionary::DictionaryKind::kLatin, false, false), c.hidden)
        << c.text;
    EXPECT_EQ(CleanEntryText(c.text, dictionary::DictionaryKind::kLatin, true, false), c.text)
        << c.text;
    EXPECT_EQ(CleanEntryText(c.text, dictionary::DictionaryKind::kGeneral, false, false), c.text)
        << c.text;
  }
}

TEST(EntryTextTest, SquareNotesGoOnlyOnRequestAndBlanksAreTidied) {
  const std::string text = dictionary::Ansi("  Bank  [fin.] ,  Geldinstitut (n) ");
  EXPECT_EQ(CleanEntryText(text, dictionary::DictionaryKind::kGeneral, false, false),
            "Bank [fin.], Geldinstitut (n)");
  EXPECT_EQ(CleanEntryText(text, dictionary::DictionaryKind::kGeneral, false, true),
            "Bank, Geldinstitut (n)");
  // Square notes go before forms are looked for, so a "/" inside one is no form.
  EXPECT_EQ(CleanEntryText("amo [a/b], x", dictionary::DictionaryKind::kLatin, false, true),
            "amo, x");
  // Kept, the note is cut like any other text: the form ends at the comma.
  EXPECT_EQ(CleanEntryText("amo [a/b], x", dictionary::DictionaryKind::kLatin, false, false),
            "amo [a, x");
  EXPECT_EQ(
      CleanEntryText(dictionary::Ansi("Straße"), dictionary::DictionaryKind::kGeneral, false, true),
      dictionary::Ansi("Straße"));
  EXPECT_EQ(CleanEntryText("", dictionary::DictionaryKind::kLatin, false, true), "");
}

}  // namespace
}  // namespace rure::lookup
