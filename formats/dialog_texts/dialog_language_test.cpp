/*
 * Checks that the letter lookups agree with each other and with the language array's order.
 */
#include "formats/dialog_texts/dialog_language.h"

#include <gtest/gtest.h>

namespace rure::dialog_texts {
namespace {

TEST(DialogLanguageTest, LettersNameTheirTablesInEitherCase) {
  struct Case {
    std::string_view letter;
    std::string fileName;
    TLanguage buttonBar;
  };
  const Case cases[] = {
      {"E", "Valdo_E.glc", lcEnglish},
      {"e", "Valdo_E.glc", lcEnglish},
      {"F", "Valdo_F.glc", lcFrancais},
      {"I", "Valdo_I.glc", lcItaliano},
      {"s", "Valdo_S.glc", lcEspanol},
      {"N", "Valdo_N.glc", lcNederlands},
      {"V", "Valdo_V.glc", lcSvensk},
      // German needs no table; unknown letters and anything but one letter
      // have none.
      {"D", "", lcDeutsch},
      {"d", "", lcDeutsch},
      {"", "", lcDeutsch},
      {"X", "", lcDeutsch},
      {"EN", "", lcDeutsch},
      {"\xC9", "", lcDeutsch},
  };
  // Each case checks that the three lookups agree: a letter finds a language exactly when it names
  // a table file.
  for (const Case& c : cases) {
    EXPECT_EQ(DialogTableFileName(c.letter), c.fileName) << c.letter;
    EXPECT_EQ(ButtonBarLanguageOf(c.letter), c.buttonBar) << c.letter;
    EXPECT_EQ(FindDialogLanguage(c.letter) != nullptr, !c.fileName.empty()) << c.letter;
  }
}

TEST(DialogLanguageTest, EveryLanguageHasItsOwnButtonBarLanguage) {
  // German must come first so that index 0 pairs with lcDeutsch.
  ASSERT_EQ(kDialogLanguages.front().letter, kGermanLetter);
  for (int i = 0; i < kButtonBarLanguageCount; ++i) {
    // Index i must carry button-bar language i, so the array's order has to match the enum values.
    EXPECT_EQ(kDialogLanguages[i].buttonBarLanguage, i) << kDialogLanguages[i].letter;
  }
}

}  // namespace
}  // namespace rure::dialog_texts
