/*
 * Finds the installed dictionaries in the registry, picks one and opens it into the caller's
 * table, reporting the outcome in a `DictionaryChoice`. A named section overrides the start-up
 * choice; an unknown name is answered with the list of installed sections. Each failure sets
 * `problem` and returns early, so `opened` and `kind` are set only on full success.
 */
#include "app/cli/dictionary_choice.h"

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_startup.h"
#include "platform/code_page.h"
#include "tables/orrery_table.h"

namespace rure::cli {

int SectionIndex(const shell::DictionaryList& list, std::string_view section) {
  // Both sides are uppercased, so `latein` matches `Latein`; field 1 of each entry holds the
  // section name.
  const std::string wanted = platform::AsciiUpper(section);
  for (int i = 0; i < static_cast<int>(list.entries.size()); ++i) {
    if (platform::AsciiUpper(list.Field(i, 1)) == wanted) return i;
  }
  return -1;
}

DictionaryChoice ChooseDictionary(const std::optional<std::string>& section,
                                  std::string_view savedSection, std::string_view cd,
                                  orrery::TOrreryTable& table) {
  DictionaryChoice choice;
  shell::DictionaryList list;
  shell::FindDictionaries(list, savedSection, cd);
  if (list.entries.empty()) {
    choice.noDictionaryInstalled = true;
    return choice;
  }

  // The start-up index is used only when no section is named.
  int index = shell::StartupDictionaryIndex(list);
  if (section) {
    index = SectionIndex(list, *section);
    if (index < 0) {
      choice.problem = "no installed dictionary has the section '" + *section + "'; installed:";
      for (int i = 0; i < static_cast<int>(list.entries.size()); ++i) {
        choice.problem += " " + list.Field(i, 1);
      }
      return choice;
    }
  }
  choice.section = list.Field(index, 1);
  // The path is read before opening so that both failure messages can name the file.
  const std::string path = shell::ReadRegString(shell::kProgramKey,
                                                shell::SectionSubkey(choice.section), "",
                                                "Dictionary");
  if (!shell::OpenDictionary(index, list, choice.state, table, nullptr)) {
    choice.problem = "the dictionary " + path + " could not be opened";
    if (!table.LastError().empty()) choice.problem += ": " + table.LastError();
    return choice;
  }
  // Opening can succeed while the state still reports the file as unavailable; that case gets its
  // own message.
  if (!choice.state.available) {
    choice.problem = "the dictionary file " + path + " is missing";
    return choice;
  }
  choice.kind = dictionary::DictionaryKindOf(table.TableName());
  choice.opened = true;
  return choice;
}

}  // namespace rure::cli
