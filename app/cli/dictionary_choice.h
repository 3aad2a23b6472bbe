// Choosing and opening the dictionary of a lookup from the terminal, the
// way the program's start-up does: the installed dictionaries come from the
// registry store, and the one used last is opened unless a section is named.
#pragma once

#include <optional>
#include <string>

#include "app/shell/settings/dictionary_discovery.h"
#include "formats/dictionary/dictionary_kind.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::cli {

struct DictionaryChoice {
  bool opened = false;
  std::string section;  // the chosen section (Windows-1252)
  shell::DictionaryState state;
  dictionary::DictionaryKind kind = dictionary::DictionaryKind::kGeneral;
  // When nothing was opened: why, in Windows-1252 text for the user.
  std::string problem;
  bool noDictionaryInstalled = false;  // the problem is the program's own message 98050
};

// The index of the section named `section` in the list (ASCII letters compare
// without case, as registry key names do), or -1.
int SectionIndex(const shell::DictionaryList& list, std::string_view section);

// Finds the installed dictionaries and opens one into `table`: the entry of
// `section` when given, else the saved section's, else the first.
DictionaryChoice ChooseDictionary(const std::optional<std::string>& section,
                                  std::string_view savedSection, std::string_view cd,
                                  orrery::TOrreryTable& table);

}  // namespace rure::cli
