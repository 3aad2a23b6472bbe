// Trimming as the dictionary routines use it. Text is Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace rure::dictionary {

// Removes leading and trailing bytes with codes 0 to 32 (control characters
// and the blank). Bytes above 127 are letters and signs, never trimmed.
std::string Trim(std::string_view text);

}  // namespace rure::dictionary
