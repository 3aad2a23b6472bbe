// The CD-ROM drives, scanned once at start-up.
#pragma once

#include <string>

namespace rure::shell {

// The upper-case letters of the drives C to Z that the drive map marks as
// CD-ROM drives, in alphabetical order.
std::string CdRomDriveLetters();

}  // namespace rure::shell
