// Text crossing between the command line, which speaks UTF-8, and the
// tables, which hold Windows-1252 (ANSI) bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrd {

// Table bytes as UTF-8 for the terminal. Every Windows-1252 byte has a
// meaning here; the five bytes that code page leaves unassigned are shown
// as the C1 control characters of the same number.
std::string TableToUtf8(std::string_view ansi);

// UTF-8 from the command line as table bytes. Nothing when the text is not
// valid UTF-8 or holds a character that Windows-1252 cannot store.
std::optional<std::string> Utf8ToTable(std::string_view utf8);

}  // namespace qrd
