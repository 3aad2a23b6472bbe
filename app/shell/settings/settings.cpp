#include "app/shell/settings/settings.h"

#include <type_traits>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_table.h"
#include "app/shell/settings/settings_text.h"

namespace rure::shell {
namespace {

// Fills the member of one row from its value, or from the member's initial
// value when the value is missing.
void ReadSetting(const RegistrySetting& row, Settings& s) {
  const Settings defaults;
  const std::string_view name = row.name;
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(s.*member)>;
        if constexpr (std::is_same_v<Value, int32_t>) {
          s.*member = ReadRegInteger(kProgramKey, kSettingsSubkey, defaults.*member, name);
        } else if constexpr (std::is_same_v<Value, bool>) {
          s.*member = ReadRegBool(kProgramKey, kSettingsSubkey, defaults.*member, name);
        } else if constexpr (std::is_same_v<Value, std::string>) {
          s.*member = ReadRegString(kProgramKey, kSettingsSubkey, defaults.*member, name);
        } else {
          // A blank value gives the default, so the text is never empty.
          s.*member = ReadRegString(kProgramKey, kSettingsSubkey,
                                    std::string(1, defaults.*member), name).front();
        }
      },
      row.member);
}

}  // namespace

int32_t SearchSideOf(int32_t storedPart) {
  const int32_t lowByte = static_cast<int32_t>(static_cast<uint32_t>(storedPart) & 0xFFu);
  if (lowByte == 0) return 1;
  return lowByte > 2 ? 2 : lowByte;
}

Settings ReadSettings() {
  Settings s;
  for (const RegistrySetting& row : RegistrySettings()) ReadSetting(row, s);
  s.part = SearchSideOf(s.part);
  s.program = WithTrailingBackslash(AsciiUppered(s.program));
  s.cd = WithTrailingBackslash(AsciiUppered(s.cd));
  return s;
}

}  // namespace rure::shell
