// Ini files ("profiles") read with the rules of the Windows private-profile
// functions: section and key names compare case-insensitively and are
// trimmed, values are trimmed and lose one pair of enclosing quotes, lines
// starting with ';' are comments (a ';' later in a line belongs to the value),
// CRLF and LF line ends both work, and the first matching section and key
// win. Every call reads the file afresh, so changes show at once.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The value of `key` in `section` of the ini file, or `defaultValue` (without
// trailing blanks) when the file, the section or the key is missing. A bare
// file name ("QRDNTX.UDF") is looked for in WindowsDirectory(); other paths
// go through ResolvePath(). Callers with a size limit cut the result.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view iniPath);

// The value read as a decimal integer (an optional sign, then digits up to the
// first other character; 0 when there are none); `defaultValue` when the key
// is missing or its value is empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view iniPath);

// The same for the user's "win.ini" (WinIniPath()).
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue);

// $RUREREDADED_WININI, else $XDG_CONFIG_HOME/rureredaded/win.ini, else
// $HOME/.config/rureredaded/win.ini.
std::string WinIniPath();

// The directory of WinIniPath(), where bare ini file names are looked for.
std::string WindowsDirectory();

}  // namespace platform
