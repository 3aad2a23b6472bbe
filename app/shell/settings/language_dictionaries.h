// The installed dictionaries of the tabbed layout: one per foreign language
// of a fixed set, found by section name in the registry.
//
// The mother language follows the dialog language; the sections looked for
// are fixed German names when the mother language is German, otherwise the
// dialog-language texts 10 to 15.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/settings/dictionary_discovery.h"

namespace rure::shell {

// The mother language of a dialog-language letter: its index 1 to 6 into the
// six language names (1 Deutsch, 2 Englisch, 3 Französisch, 4 Italienisch,
// 5 Spanisch, 6 Latein) and its own name in Windows-1252. A letter outside
// "DEFISL" counts as German.
struct MotherLanguage {
  int index = 1;
  std::string name;
};
MotherLanguage MotherLanguageFor(char dialogLetter);

// Text `number` of the loaded dialog language, empty when it has none.
using DialogTextLookup = std::function<std::string(int number)>;

struct LanguageDictionaries {
  MotherLanguage mother;
  DictionaryList list;
  // For each list entry, its language's index 1 to 6 into the six names.
  std::vector<int> languageIndex;
  // The chosen foreign language, counted from 1 over the list.
  int selected = 1;
};

// Fills `found` from the fixed languages. Sections are only listed when
// their `Dictionary` file exists (there is no CD exception here). The entry
// whose section equals `savedSection`, ignoring case, becomes the selected
// language; otherwise the first one.
void FindLanguageDictionaries(LanguageDictionaries& found, std::string_view savedSection,
                              char dialogLetter, const DialogTextLookup& dialogText);

}  // namespace rure::shell
