// Process-wide state set up when the engine binds the library.
#pragma once

#include <string>

namespace qrd {

// Decimal and thousands separators read at load time (each one character).
char DecimalSeparator();
char ThousandsSeparator();

// Number of LoadFuncTable calls not yet matched by FreeFuncTable.
int LoadCount();

// The user-defined function file located by the first LoadFuncTable.
const std::string& UserFunctionFile();

// Where the user-function file is looked for: directory + name when a
// directory is given, else the name beside the library itself when that file
// names a library in its first section, else the bare name in the Windows
// directory.
std::string LocateUserFunctionFile(const char* directory);

}  // namespace qrd
