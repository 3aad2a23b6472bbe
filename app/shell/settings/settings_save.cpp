/*
 * Writes the settings back by walking the shared settings table, skipping rows by their write
 * rule, and finishes by setting the autostart entry.
 */
#include "app/shell/settings/settings_save.h"

#include <string>
#include <type_traits>

#include "app/shell/settings/autostart.h"
#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_table.h"

namespace rure::shell {
namespace {

// Picks the registry writer at compile time from the type of the row's member pointer; a char
// member falls to the last branch and is stored as one-character text.
void WriteSetting(const RegistrySetting& row, const Settings& s) {
  const std::string_view name = row.name;
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(s.*member)>;
        if constexpr (std::is_same_v<Value, int32_t>) {
          WriteRegInteger(kProgramKey, kSettingsSubkey, s.*member, name);
        } else if constexpr (std::is_same_v<Value, bool>) {
          WriteRegBool(kProgramKey, kSettingsSubkey, s.*member, name);
        } else if constexpr (std::is_same_v<Value, std::string>) {
          WriteRegString(kProgramKey, kSettingsSubkey, s.*member, name);
        } else {
          WriteRegString(kProgramKey, kSettingsSubkey, std::string(1, s.*member), name);
        }
      },
      row.member);
}

}  // namespace

void SaveSettings(Settings& settings, const DictionaryList& list, std::string_view programFile) {
  // A current index the list does not hold, such as -1, means no dictionary is open, so the
  // Section row is skipped below.
  const bool dictionaryOpen = list.Holds(list.currentIndex);
  // Copied into the caller's settings before the loop so that the Section row writes the open
  // dictionary's section.
  if (dictionaryOpen) settings.section = list.Field(list.currentIndex, 1);
  for (const RegistrySetting& row : RegistrySettings()) {
    if (row.write == SettingWrite::kNever) continue;
    if (row.write == SettingWrite::kWithOpenDictionary && !dictionaryOpen) continue;
    WriteSetting(row, settings);
  }
  WriteAutostart(settings.autostart, programFile);
}

}  // namespace rure::shell
