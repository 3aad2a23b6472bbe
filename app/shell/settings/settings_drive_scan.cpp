/*
 * Asks the drive map about each letter from C to Z in turn, so A and B are never listed.
 */
#include "app/shell/settings/settings_drive_scan.h"

#include "platform/drive_map.h"

namespace rure::shell {

std::string CdRomDriveLetters() {
  std::string letters;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (platform::IsCdRomDrive(letter)) letters += letter;
  }
  return letters;
}

}  // namespace rure::shell
