// The registry of user-defined functions: up to 64 functions in other shared
// libraries, declared in an ini file ("QRDNTX.UDF") and called from
// expressions like built-in functions.
#pragma once

#include <string>

namespace qrd::expr {

// Reads the registry file once per process: sections UDF01 to UDF64 fill
// the slots UD01FUNC ... UD64FUNC in order, stopping silently at the first
// section without a library, with a library that does not load, or with a
// function the library does not export. Does nothing when slot 1 already
// holds a library.
void LoadUserFunctionRegistry(const std::string& file);

// Frees the registered libraries in slot order, stopping at the first slot
// without one, and returns the slots to their placeholders.
void UnloadUserFunctionLibraries();

// Whether slot 1 holds a library.
bool UserFunctionRegistryLoaded();

}  // namespace qrd::expr
