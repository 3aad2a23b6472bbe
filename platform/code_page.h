// Character sets of the original platform: OEM text is code page 850 (DOS,
// Western Europe), ANSI text is code page 1252 (Windows, Western Europe).
// All functions work on byte strings and keep their length, except the
// UTF-8 conversions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// OEM -> ANSI and back. A character without an equivalent in the other code
// page (box drawing, shading, the dotless i of 850; the typographic quotes,
// dashes and the euro sign of 1252) becomes '?'.
std::string OemToAnsi(std::string_view oem);
std::string AnsiToOem(std::string_view ansi);

// Case conversion of ANSI text: a-z, the accented letters, ae/oe ligatures,
// s/z with caron and y with diaeresis ('ÿ' upper-cases to 'Ÿ'); 'ß' and 'µ'
// stay as they are.
std::string AnsiUpper(std::string_view ansi);
std::string AnsiLower(std::string_view ansi);

// Case conversion of OEM text by the ANSI rules: a byte changes only when its
// character and its other-case partner both exist in code page 850, so no
// character is lost.
std::string OemUpper(std::string_view oem);
std::string OemLower(std::string_view oem);

// The four conversions above in place, on length bytes at text, for callers
// that keep the text in a buffer of their own.
void AnsiUpperInPlace(char* text, size_t length);
void AnsiLowerInPlace(char* text, size_t length);
void OemUpperInPlace(char* text, size_t length);
void OemLowerInPlace(char* text, size_t length);

// Only the letters a-z / A-Z change; every other byte stays.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// ANSI <-> UTF-8. The five bytes that code page 1252 leaves undefined map to
// the control characters of the same number, so every ANSI text survives a
// round trip. Characters that 1252 lacks, and malformed UTF-8 bytes, become
// '?'.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace platform
