// The drive map: which Linux directory stands for a Windows drive letter.
// It lives in the registry store under
//   HKEY_LOCAL_MACHINE\Software\Rureredaded\Drives
// with one text value per mapped drive, named after its letter, and an
// optional "<letter>.Type" value; "CDROM" there marks a CD-ROM drive:
//   "E"="/media/cdrom"
//   "E.Type"="CDROM"
// Letters compare case-insensitively. A drive without a value is unmapped.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr char kDriveMapKey[] = "Software\\Rureredaded\\Drives";

// The directory mapped to the drive, or nothing for an unmapped drive or a
// character that is not a letter.
std::optional<std::string> DriveDirectory(char letter);

// True when the drive is mapped and marked as a CD-ROM drive.
bool IsCdRomDrive(char letter);

// The upper-case letters of all mapped drives, in alphabetical order.
std::string MappedDriveLetters();

}  // namespace platform
