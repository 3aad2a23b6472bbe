/*
 * Builds the tabbed layout's list of installed foreign-language dictionaries. MotherLanguageFor
 * maps the dialog letter to an index 1 to 6 and that language's own name. FindLanguageDictionaries
 * walks the text numbers 10 to 15 in order. It takes each section name from the fixed German table
 * or from the dialog-text callback, and keeps only sections whose registry `Dictionary` path names
 * an existing file. Each kept section becomes a "name|TextM|TextF" entry with a matching language
 * index, and a case-insensitive match with the saved section sets the selection.
 */
#include "app/shell/settings/language_dictionaries.h"

#include <array>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_text.h"

namespace rure::shell {
namespace {

// Dialog-language letters in the order of the language indexes 1 to 6.
constexpr std::string_view kMotherLetters = "DEFISL";

// Each mother language's name in its own language (Windows-1252).
constexpr std::array<std::string_view, 6> kMotherNames = {"Deutsch",
                                                          "English",
                                                          "Fran\xE7"
                                                          "ais",
                                                          "Italiano",
                                                          "Espa\xF1"
                                                          "ol",
                                                          "Latinum"};

// The sections for German speakers, by text number 10 to 15 (none for 10,
// German itself).
constexpr std::array<std::string_view, 6> kGermanSections = {
    "", "Englisch", "Franzoesisch", "Italienisch", "Spanisch", "Latein"};

// Offset between a text number and a position in kGermanSections: text 12 is position 2 and
// language index 3.
constexpr int kFirstSectionText = 10;

// Upper-cases copies of both, so only ASCII letters fold; all other bytes must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return AsciiUppered(std::string(a)) == AsciiUppered(std::string(b));
}

}  // namespace

MotherLanguage MotherLanguageFor(char dialogLetter) {
  // find is case-sensitive, so 'e' or 'V' gives npos and falls back to German; a zero letter is
  // treated the same way without being searched for.
  const size_t position =
      dialogLetter == '\0' ? std::string_view::npos : kMotherLetters.find(dialogLetter);
  MotherLanguage mother;
  // Position 0 to 5 becomes index 1 to 6: 'I' at position 3 gives index 4 and the name
  // kMotherNames[3].
  mother.index = position == std::string_view::npos ? 1 : static_cast<int>(position) + 1;
  mother.name = std::string(kMotherNames[static_cast<size_t>(mother.index - 1)]);
  return mother;
}

void FindLanguageDictionaries(LanguageDictionaries& found, std::string_view savedSection,
                              char dialogLetter, const DialogTextLookup& dialogText) {
  found.mother = MotherLanguageFor(dialogLetter);
  // Every output is reset, so a second call starts from an empty list with no saved index and the
  // first entry selected.
  found.list.entries.clear();
  found.list.savedIndex = -1;
  found.languageIndex.clear();
  found.selected = 1;
  const bool german = found.mother.index == 1;
  for (size_t i = 0; i < kGermanSections.size(); ++i) {
    const int textNumber = kFirstSectionText + static_cast<int>(i);
    // German speakers never reach the callback; for other mother languages a null callback gives
    // empty names, so every section is skipped.
    const std::string name = german ? std::string(kGermanSections[i])
                                    : (dialogText ? dialogText(textNumber) : std::string());
    // Position 0 of kGermanSections is empty, so German speakers never get German itself listed.
    if (name.empty()) continue;
    const std::string subkey = SectionSubkey(name);
    const std::string path = ReadRegString(kProgramKey, subkey, "", "Dictionary");
    if (!DictionaryFileExists(path)) continue;
    // TextM falls back to the mother language's name and TextF to the section name: a Spanisch
    // section with only TextM "Mutter" becomes "Spanisch|Mutter|Spanisch".
    const std::string textM = ReadRegString(kProgramKey, subkey, found.mother.name, "TextM");
    const std::string textF = ReadRegString(kProgramKey, subkey, name, "TextF");
    found.list.entries.push_back(name + "|" + textM + "|" + textF);
    // Always i + 1, the language index, however many sections were skipped before this one.
    found.languageIndex.push_back(textNumber - kFirstSectionText + 1);
    // A later match would override an earlier one; selected counts from 1 over the kept entries,
    // savedIndex from 0.
    if (!savedSection.empty() && EqualIgnoringAsciiCase(name, savedSection)) {
      found.selected = static_cast<int>(found.list.entries.size());
      found.list.savedIndex = found.selected - 1;
    }
  }
}

}  // namespace rure::shell
