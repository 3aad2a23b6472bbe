// Small text helpers of the start-up and settings code. Texts are
// Windows-1252 bytes; only the ASCII letters change case.
#pragma once

#include <string>
#include <string_view>

namespace rure::shell {

std::string AsciiUppered(std::string_view text);

// The text without leading and trailing control characters and blanks.
std::string_view TrimmedBlanks(std::string_view text);

// The path with a trailing backslash when it is not empty and does not end
// with a path separator already.
std::string WithTrailingBackslash(std::string_view path);

// Field `number` (counted from 1) of a text whose fields are separated by
// "|"; empty when there are fewer fields.
std::string BarField(std::string_view text, int number);

}  // namespace rure::shell
