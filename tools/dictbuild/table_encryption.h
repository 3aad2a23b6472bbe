// Encryption of a finished dictionary table with the password under which
// the program opens every dictionary.
#pragma once

#include <string>

#include "formats/dictionary/entry_fields.h"

namespace rure::dictbuild {

using dictionary::kDictionaryPassword;

// Encrypts every record of the closed table at tablePath. Returns an empty
// text on success, else what failed.
std::string EncryptDictionaryTable(const std::string& tablePath);

}  // namespace rure::dictbuild
