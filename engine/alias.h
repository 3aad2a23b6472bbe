// Aliases of work areas: 1 to 63 characters, letters, digits and "_", not
// starting with a digit. The driver keeps at most 10 of them, upper-cased.
#pragma once

#include <string>

namespace qm {

// The alias a table gets when the caller names none: the file's base name
// without extension, upper-cased, with every character that an alias may
// not hold replaced by "_".
std::string DefaultAlias(const std::string& path);

// 0 when the alias is usable, else the error code (100 characters, 300
// length).
int AliasError(const std::string& alias);

}  // namespace qm
