/*
 * Keeps one row per dialog language (letter, button-bar language and own name) and derives a table
 * file name and a button-bar language from a setting letter by looking it up in that array.
 */
#include "formats/dialog_texts/dialog_language.h"

namespace rure::dialog_texts {

const std::array<DialogLanguage, kButtonBarLanguageCount> kDialogLanguages = {{
    {'D', lcDeutsch, "Deutsch"},
    {'E', lcEnglish, "English"},
    {'F', lcFrancais, "Fran\xE7" "ais"},
    {'I', lcItaliano, "Italiano"},
    {'S', lcEspanol, "Espa\xF1" "ol"},
    {'N', lcNederlands, "Nederlands"},
    {'V', lcSvensk, "Svensk"},
}};

const DialogLanguage* FindDialogLanguage(std::string_view letter) {
  if (letter.size() != 1) return nullptr;
  // Only ASCII a to z are folded, so 'e' finds E while any other byte stays as it is.
  char upper = letter[0] >= 'a' && letter[0] <= 'z' ? static_cast<char>(letter[0] - 'a' + 'A')
                                                     : letter[0];
  // German sits in the array for its button-bar language but has no table, so lookups report it as
  // absent.
  if (upper == kGermanLetter) return nullptr;
  for (const DialogLanguage& language : kDialogLanguages) {
    if (language.letter == upper) return &language;
  }
  return nullptr;
}

std::string DialogTableFileName(std::string_view letter) {
  const DialogLanguage* language = FindDialogLanguage(letter);
  if (language == nullptr) return {};
  return std::string("Valdo_") + language->letter + ".glc";
}

TLanguage ButtonBarLanguageOf(std::string_view letter) {
  const DialogLanguage* language = FindDialogLanguage(letter);
  return language == nullptr ? lcDeutsch : language->buttonBarLanguage;
}

}  // namespace rure::dialog_texts
