// Starting the program together with the desktop session. The registry keeps
// the value `ZarnikZIzor` of the key
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run: the program's full path, a blank and "AUTOSTART" while
// the start is wanted, else empty text (the value is never deleted). The
// desktop session itself starts programs from XDG autostart entries, so the
// same switch also writes or removes the entry "rureredaded.desktop" in
// $XDG_CONFIG_HOME/autostart (default $HOME/.config/autostart).
#pragma once

#include <string>
#include <string_view>

namespace rure::shell {

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\";
inline constexpr std::string_view kRunSubkey = "Run";
inline constexpr std::string_view kRunValueName = "ZarnikZIzor";

// Writes the Run value and writes or removes the autostart entry. Failures
// are ignored.
void WriteAutostart(bool autostart, std::string_view programFile);

// Where the autostart entry lives; empty when neither XDG_CONFIG_HOME nor
// HOME gives an absolute directory.
std::string AutostartEntryPath();

// The text of the autostart entry that starts `programFile` with the word
// AUTOSTART; empty when the path cannot be written into an entry (it holds a
// line break).
std::string AutostartEntryText(std::string_view programFile);

// The full path of the running program file.
std::string RunningProgramFile();

}  // namespace rure::shell
