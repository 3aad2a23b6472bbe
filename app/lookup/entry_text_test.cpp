#include "app/lookup/entry_text.h"

#include <gtest/gtest.h>

#include "app/lookup/test_text.h"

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
    EXPECT_EQ(CleanEntryText(c.text, DictionaryKind::kLatin, false, false), c.hidden)
        << c.text;
    EXPECT_EQ(CleanEntryText(c.text, DictionaryKind::kLatin, true, false), c.text)
        << c.text;
    EXPECT_EQ(CleanEntryText(c.text, DictionaryKind::kGeneral, false, false), c.text)
        << c.text;
  }
}

TEST(EntryTextTest, SquareNotesGoOnlyOnRequestAndBlanksAreTidied) {
  const std::string text = Ansi("  Bank  [fin.] ,  Geldinstitut (n) ");
  EXPECT_EQ(CleanEntryText(text, DictionaryKind::kGeneral, false, false),
            "Bank [fin.], Geldinstitut (n)");
  EXPECT_EQ(CleanEntryText(text, DictionaryKind::kGeneral, false, true),
            "Bank, Geldinstitut (n)");
  // Square notes go before forms are looked for, so a "/" inside one is no form.
  EXPECT_EQ(CleanEntryText("amo [a/b], x", DictionaryKind::kLatin, false, true), "amo, x");
  // Kept, the note is cut like any other text: the form ends at the comma.
  EXPECT_EQ(CleanEntryText("amo [a/b], x", DictionaryKind::kLatin, false, false),
            "amo [a, x");
  EXPECT_EQ(CleanEntryText(Ansi("Straße"), DictionaryKind::kGeneral, false, true),
            Ansi("Straße"));
  EXPECT_EQ(CleanEntryText("", DictionaryKind::kLatin, false, true), "");
}

}  // namespace
}  // namespace rure::lookup
