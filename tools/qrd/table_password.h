// The password with which every command reads and writes the records of the
// table it opens: "--password P" or "--password=P" anywhere after the
// command name, shared by all commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrd {

// Takes the password option out of the words after the command name
// (words[first] on), remembers its value for TablePassword and leaves the
// other words in order. False with `problem` set when the option lacks its
// value, is given twice, or its value is no password (PasswordBytes).
bool TakeTablePassword(std::vector<char*>& words, size_t first, std::string* problem);

// A password from the command line (UTF-8) as the tables' bytes; nothing,
// with `problem` set, when it is empty or holds a character that
// Windows-1252 cannot store.
std::optional<std::string> PasswordBytes(std::string_view utf8, std::string* problem);

// Sets the remembered password on the selected table, if one was given.
// False (with the engine's error kept) when the engine refused it.
bool ApplyTablePassword();

}  // namespace qrd
