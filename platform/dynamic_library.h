// Loading shared libraries by name, as LoadLibrary / GetProcAddress /
// FreeLibrary do, and finding the file of the module that holds an address.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Loads the library (dlopen, all symbols bound now, kept local). A path with
// a directory or drive part goes through ResolvePath(). A bare file name is
// looked for in the directory of the running program, then in the current
// directory, then by the system's own library search. Null on failure;
// LastLibraryError() then tells why.
void* LoadLibrary(std::string_view path);

// The address of an exported symbol, or null. A null handle searches the
// program and every library loaded globally.
void* GetProcAddress(void* library, const char* name);

// Drops one reference taken by LoadLibrary; true on success.
bool FreeLibrary(void* library);

// The system's message for the last failure of the functions above.
std::string LastLibraryError();

// The absolute path of the executable or shared library whose code or data
// contains `address`; for a null address the running program's path. Empty
// when the address belongs to no module.
std::string ModuleFileName(const void* address);

}  // namespace platform
