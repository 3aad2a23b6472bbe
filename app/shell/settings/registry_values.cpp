/*
 * Implements the typed registry helpers on top of platform::Registry(), building every key with
 * RegistryKey. Reads go through ReadValue and turn a missing, mistyped or blank value into the
 * caller's default. Integer text that is not a decimal number gives 0, and boolean text other than
 * "0", "1" or a non-number gives the default. Writes hand the value straight to the store, and
 * booleans are written as the integers 1 or 0.
 */
#include "app/shell/settings/registry_values.h"

#include <charconv>
#include <optional>

#include "app/shell/settings/settings_text.h"
#include "platform/registry_store.h"

namespace rure::shell {
namespace {

std::optional<platform::RegistryValue> ReadValue(std::string_view keyPath, std::string_view subkey,
                                                 std::string_view valueName) {
  // The subkey is joined to keyPath here, so callers pass the two parts separately.
  return platform::Registry().ReadValue(RegistryKey(keyPath, subkey), valueName);
}

// A whole decimal number with an optional sign that fits 32 bits.
std::optional<int32_t> ParseDecimal(std::string_view text) {
  // from_chars accepts a leading '-' but not '+', so '+' is stripped first: "+3" parses as 3, and
  // a lone "+" becomes empty and is rejected below.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const char* end = text.data() + text.size();
  std::from_chars_result result = std::from_chars(text.data(), end, value);
  // Rejects empty text, values outside int32_t such as "99999999999", and trailing characters such
  // as "12abc".
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string RegistryKey(std::string_view keyPath, std::string_view subkey) {
  std::string key(keyPath);
  // An empty keyPath also gets a backslash, so the key then starts with one before the subkey.
  if (key.empty() || key.back() != '\\') key += '\\';
  key += subkey;
  return key;
}

std::string ReadRegString(std::string_view keyPath, std::string_view subkey,
                          std::string_view defaultValue, std::string_view valueName) {
  std::optional<platform::RegistryValue> value = ReadValue(keyPath, subkey, valueName);
  // Only a zero-length text falls back; blank text such as three spaces is returned as stored.
  if (!value || value->type != platform::RegistryType::kText || value->text.empty()) {
    return std::string(defaultValue);
  }
  return value->text;
}

int32_t ReadRegInteger(std::string_view keyPath, std::string_view subkey, int32_t defaultValue,
                       std::string_view valueName) {
  std::optional<platform::RegistryValue> value = ReadValue(keyPath, subkey, valueName);
  if (!value) return defaultValue;
  switch (value->type) {
    case platform::RegistryType::kDword:
      // Reinterprets the 32-bit pattern, so 0xFFFFFFFF reads as -1.
      return static_cast<int32_t>(value->dword);
    case platform::RegistryType::kText: {
      // Surrounding blanks are trimmed, so " 17 " reads as 17.
      std::string_view text = TrimmedBlanks(value->text);
      if (text.empty()) return defaultValue;
      // Unparsable text gives 0, not the default, unlike blank text.
      return ParseDecimal(text).value_or(0);
    }
    case platform::RegistryType::kOther:
      break;
  }
  return defaultValue;
}

bool ReadRegBool(std::string_view keyPath, std::string_view subkey, bool defaultValue,
                 std::string_view valueName) {
  std::optional<platform::RegistryValue> value = ReadValue(keyPath, subkey, valueName);
  if (!value) return defaultValue;
  switch (value->type) {
    case platform::RegistryType::kDword:
      // Any non-zero integer, such as 5, is true.
      return value->dword != 0;
    case platform::RegistryType::kText: {
      std::string_view text = TrimmedBlanks(value->text);
      if (text.empty()) return defaultValue;
      std::optional<int32_t> number = ParseDecimal(text);
      // Text "0" and non-numbers are false, "1" is true, and other numbers such as "5" keep the
      // default.
      if (!number || *number == 0) return false;
      if (*number == 1) return true;
      return defaultValue;
    }
    case platform::RegistryType::kOther:
      break;
  }
  return defaultValue;
}

void WriteRegString(std::string_view keyPath, std::string_view subkey, std::string_view value,
                    std::string_view valueName) {
  platform::Registry().WriteText(RegistryKey(keyPath, subkey), valueName, value);
}

void WriteRegInteger(std::string_view keyPath, std::string_view subkey, int32_t value,
                     std::string_view valueName) {
  // Negative values keep their bit pattern: -2 is stored as 0xFFFFFFFE and reads back as -2.
  platform::Registry().WriteDword(RegistryKey(keyPath, subkey), valueName,
                                  static_cast<uint32_t>(value));
}

void WriteRegBool(std::string_view keyPath, std::string_view subkey, bool value,
                  std::string_view valueName) {
  WriteRegInteger(keyPath, subkey, value ? 1 : 0, valueName);
}

}  // namespace rure::shell
