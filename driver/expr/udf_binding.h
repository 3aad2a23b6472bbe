// The library's binding functions (LoadFuncTable, IsServerLoaded,
// FreeFuncTable) live with the user-function registry, because the first
// binding is what locates the registry file and loads it.
#pragma once

#include <string>

namespace qrd::expr {

// The user-defined function file located by the first LoadFuncTable.
const std::string& UserFunctionFile();

// Where the user-function file is looked for: directory + name when a
// directory is given, else the name beside the library itself when that file
// names a library in its first section, else the bare name in the Windows
// directory.
std::string LocateUserFunctionFile(const char* directory);

}  // namespace qrd::expr
