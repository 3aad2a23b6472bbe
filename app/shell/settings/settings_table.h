// The values of the settings key, one row each: the value's name, the member
// of Settings it fills and the kind of value (the member's type), and when it
// is written back. A value missing from the registry takes the member's
// initial value in Settings. ReadSettings and SaveSettings both go through
// this table, so a new setting is one row here and one member there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/shell/settings/settings.h"

namespace rure::shell {

// When SaveSettings writes a value.
enum class SettingWrite {
  kOnSave,              // every time
  kWithOpenDictionary,  // only while a dictionary is open (`Section`)
  kNever,               // set up by the installer, only read
};

// The member a value fills; its type is the value's kind: an integer, a
// yes/no value (stored as 1 or 0), a text, or a letter (stored as text, read
// as its first character).
using SettingMember = std::variant<int32_t Settings::*, bool Settings::*,
                                   std::string Settings::*, char Settings::*>;

struct RegistrySetting {
  std::string_view name;
  SettingMember member;
  SettingWrite write;
};

// Every value of the settings key, in the order they are read and written.
std::span<const RegistrySetting> RegistrySettings();

}  // namespace rure::shell
