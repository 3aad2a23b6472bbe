// Dialog languages: the letter stored in the setting GLC selects the table
// whose texts replace the German defaults, and the language of the dialogs'
// painted button bar.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rure::dialog_texts {

// The languages of the button bar's captions, in the order of their lists.
enum TLanguage : int {
  lcDeutsch = 0,
  lcEnglish = 1,
  lcFrancais = 2,
  lcItaliano = 3,
  lcEspanol = 4,
  lcNederlands = 5,
  lcSvensk = 6,
};
inline constexpr int kButtonBarLanguageCount = 7;

struct DialogLanguage {
  char letter;                 // as stored in the setting GLC
  TLanguage buttonBarLanguage;
  std::string_view ownName;    // the language's name in itself (Windows-1252)
};

// German first (no table), then E F I S N V.
extern const std::array<DialogLanguage, kButtonBarLanguageCount> kDialogLanguages;

// The German dialog language, which needs no table.
inline constexpr char kGermanLetter = 'D';

// The table of a dialog language: "Valdo_" + letter + ".glc" in the program
// directory's "Data" folder, read with this password and ordered by its tag.
inline constexpr std::string_view kDialogTablePassword = "marigoldpan";
inline constexpr std::string_view kDialogTableTag = "INR";
inline constexpr std::string_view kNumberField = "NR";
inline constexpr std::string_view kTextField = "TEXT";

// The language of a letter (either case); null for German, an empty text and
// any letter that has no table.
const DialogLanguage* FindDialogLanguage(std::string_view letter);

// "Valdo_E.glc" for E; empty when the letter has no table.
std::string DialogTableFileName(std::string_view letter);

// The button-bar language of a letter; lcDeutsch for German and unknown ones.
TLanguage ButtonBarLanguageOf(std::string_view letter);

}  // namespace rure::dialog_texts
