#include "app/shell/settings/autostart.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/shell/settings/registry_values.h"
#include "platform/config_directory.h"

namespace rure::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryName = "rureredaded.desktop";

// Characters that make an Exec argument need quotes.
constexpr std::string_view kReservedInExec = " \t\"'\\><~|&;$*?#()`=%";

// One argument of an Exec line: quoted when needed, with '"', '`', '$' and
// '\' escaped inside the quotes; then the escapes of a desktop-entry string
// ('\' doubled) and of field codes ('%' doubled).
std::string ExecArgument(std::string_view argument) {
  std::string quoted;
  if (argument.find_first_of(kReservedInExec) == std::string_view::npos) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    if (c == '%') escaped += '%';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string AutostartEntryPath() {
  const std::string config = platform::ConfigDirectory();
  if (config.empty()) return {};
  return (fs::path(config) / "autostart" / kEntryName).string();
}

std::string AutostartEntryText(std::string_view programFile) {
  if (programFile.empty() || programFile.find_first_of("\r\n") != std::string_view::npos) {
    return {};
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Valdo WB\n"
         "Exec=" + ExecArgument(programFile) + " AUTOSTART\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

void WriteAutostart(bool autostart, std::string_view programFile) {
  WriteRegString(kRunKey, kRunSubkey,
                 autostart ? std::string(programFile) + " AUTOSTART" : std::string(),
                 kRunValueName);

  const std::string entryPath = AutostartEntryPath();
  if (entryPath.empty()) return;
  std::error_code error;
  if (!autostart) {
    fs::remove(entryPath, error);
    return;
  }
  const std::string text = AutostartEntryText(programFile);
  if (text.empty()) return;
  fs::create_directories(fs::path(entryPath).parent_path(), error);
  // Written beside the entry and renamed over it, so that the session never
  // sees half an entry.
  const std::string temporary = entryPath + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, error);
      return;
    }
  }
  fs::rename(temporary, entryPath, error);
  if (error) fs::remove(temporary, error);
}

std::string RunningProgramFile() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

}  // namespace rure::shell
