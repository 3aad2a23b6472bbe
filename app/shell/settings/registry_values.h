// Typed reading and writing of registry values with the program's fallbacks.
// Every key lies below HKEY_LOCAL_MACHINE; the key of a call is `keyPath`
// with a trailing backslash added when missing, followed by `subkey`.
// Reads never fail: whatever goes wrong gives the default. Writes create the
// key when missing and ignore every failure (the settings are then lost at
// exit, as with a registry that refuses writes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rure::shell {

// The program's key and its settings subkey; each installed dictionary has a
// subkey (its section) below the settings key.
inline constexpr std::string_view kProgramKey = "\\Software\\Zarnik\\Valdo\\";
inline constexpr std::string_view kSettingsSubkey = "Dictionary";

// `keyPath` with a trailing backslash when missing, followed by `subkey`.
std::string RegistryKey(std::string_view keyPath, std::string_view subkey);

// The text; a missing key, a missing or empty value, a value of another
// type or any error give the default.
std::string ReadRegString(std::string_view keyPath, std::string_view subkey,
                          std::string_view defaultValue, std::string_view valueName);

// An integer value as it is stored. A value stored as text is read as text
// instead: blank text gives the default, a decimal number its value, other
// text 0. A missing key or value gives the default.
int32_t ReadRegInteger(std::string_view keyPath, std::string_view subkey, int32_t defaultValue,
                       std::string_view valueName);

// An integer value: true when it is not 0. A value stored as text is read as
// text instead: "1" is true; "0" and text that is not a number are false;
// blank text and other numbers give the default. A missing key or value gives
// the default.
bool ReadRegBool(std::string_view keyPath, std::string_view subkey, bool defaultValue,
                 std::string_view valueName);

void WriteRegString(std::string_view keyPath, std::string_view subkey, std::string_view value,
                    std::string_view valueName);
void WriteRegInteger(std::string_view keyPath, std::string_view subkey, int32_t value,
                     std::string_view valueName);
// Stored as the integer 1 or 0.
void WriteRegBool(std::string_view keyPath, std::string_view subkey, bool value,
                  std::string_view valueName);

}  // namespace rure::shell
