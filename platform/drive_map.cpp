/*
 * Answers drive-map questions by reading text values under kDriveMapKey, always looked up by the
 * upper-cased letter; the CD-ROM check and the letter listing both build on DriveDirectory.
 */
#include "platform/drive_map.h"

#include "platform/ascii_case.h"
#include "platform/registry_store.h"

namespace platform {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<std::string> DriveDirectory(char letter) {
  if (!IsLetter(letter)) return std::nullopt;
  std::optional<RegistryValue> value = Registry().ReadValue(kDriveMapKey, std::string(1, AsciiUpper(letter)));
  // A missing value, a value of another type and an empty text all count as unmapped.
  if (!value || value->type != RegistryType::kText || value->text.empty()) return std::nullopt;
  return value->text;
}

bool IsCdRomDrive(char letter) {
  // A ".Type" value on an unmapped letter is ignored.
  if (!DriveDirectory(letter)) return false;
  std::optional<RegistryValue> type =
      Registry().ReadValue(kDriveMapKey, std::string(1, AsciiUpper(letter)) + ".Type");
  return type && type->type == RegistryType::kText && EqualsIgnoreAsciiCase(type->text, "CDROM");
}

std::string MappedDriveLetters() {
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (DriveDirectory(c)) letters += c;
  }
  return letters;
}

}  // namespace platform
