// Windows-style paths on Linux: backslashes become slashes, a drive letter
// resolves through the drive map kept in the registry store, and each path
// component is matched case-insensitively when the exact name does not exist,
// so that "DATA\INHALT.DBF" finds "data/inhalt.dbf".
//
// Drive letters: "E:\X.DBF" becomes the directory that the drive map
// (drive_map.h: registry key HKEY_LOCAL_MACHINE\Software\Rureredaded\Drives,
// value "E" = Linux directory, value "E.Type" = "CDROM" for a CD-ROM drive)
// gives for E, followed by "/X.DBF" matched as above. A path on an unmapped
// drive only has its backslashes turned into slashes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Linux path for a Windows-style path. Components that exist with a
// different letter case are replaced by the existing name; the rest are kept
// as given (so a file about to be created keeps the caller's spelling).
// Relative paths stay relative to the current directory.
std::string ResolvePath(std::string_view path);

// ResolvePath made absolute and normalised ("." and ".." removed).
std::string FullPath(std::string_view path);

// True when the path starts with a drive letter ("E:") whose mapping in the
// drive map is marked as a CD-ROM drive.
bool IsCdRomPath(std::string_view path);

}  // namespace platform
