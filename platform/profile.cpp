/*
 * Reads values from INI files in the manner of the Windows profile functions. A bare file name is
 * looked for in the directory that holds win.ini, and any other path goes through ResolvePath.
 * FindValue scans the file line by line for the first section with the requested name and the
 * first matching key in it, comparing both while ignoring ASCII case. The string and integer
 * readers fall back to the given default when the file, section or key is missing.
 */
#include "platform/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/config_directory.h"
#include "platform/paths.h"

namespace platform {
namespace {

// Strips blanks and tabs from both ends, and also a trailing '\r', so lines from files with CRLF
// line ends compare the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view value) {
  // Only a pair of the same quote character is removed: "'x'" gives x, while "'x\"" stays as it
  // is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool IsBareFileName(std::string_view path) {
  // A drive-relative name such as "c:x.ini" counts as a path, not a bare name.
  return path.find_first_of("/\\") == std::string_view::npos &&
         !(path.size() >= 2 && path[1] == ':');
}

std::string IniFileLocation(std::string_view iniPath) {
  if (IsBareFileName(iniPath)) return ResolvePath(WindowsDirectory() + "/" + std::string(iniPath));
  return ResolvePath(iniPath);
}

std::optional<std::string> FindValue(std::string_view section, std::string_view key,
                                     const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string wantedSection(Trim(section));
  std::string wantedKey(Trim(key));
  bool inSection = false;
  bool sectionSeen = false;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    std::string_view text = line;
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 mark
    first = false;
    text = Trim(text);
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[') {
      if (inSection) return std::nullopt;  // only the first section of that name counts
      size_t close = text.find(']');
      // Without a closing bracket the rest of the line is taken as the name; close - 1 is the
      // length between the brackets, so "[ Main ]" gives "Main" after trimming.
      std::string_view name = Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      inSection = !sectionSeen && EqualsIgnoreAsciiCase(name, wantedSection);
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    size_t equals = text.find('=');
    // Lines in the section that have no '=' are skipped.
    if (equals == std::string_view::npos) continue;
    // The first matching key wins, and any later duplicate of it is never read.
    if (EqualsIgnoreAsciiCase(Trim(text.substr(0, equals)), wantedKey)) {
      return std::string(Unquote(Trim(text.substr(equals + 1))));
    }
  }
  return std::nullopt;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view iniPath) {
  std::optional<std::string> value = FindValue(section, key, IniFileLocation(iniPath));
  if (value) return *value;
  while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
  return std::string(defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view iniPath) {
  std::optional<std::string> value = FindValue(section, key, IniFileLocation(iniPath));
  // An empty value counts as missing and gives the default.
  if (!value || value->empty()) return defaultValue;
  const std::string& text = *value;
  size_t i = 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long long number = 0;
  // Digits are read up to the first non-digit, so "12abc" gives 12 and "abc" gives 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + (text[i] - '0');
    // Capping at 2147483648 inside the loop keeps long digit strings from overflowing, while still
    // letting "-2147483648" come out exactly.
    if (number > 0x80000000LL) number = 0x80000000LL;  // keep within 32 bits
  }
  if (negative) number = -number;
  // A positive result of 2147483648 or more becomes 2147483647, so "99999999999" gives 2147483647
  // and "-99999999999" gives -2147483648.
  if (number > 0x7FFFFFFFLL) number = 0x7FFFFFFFLL;
  return static_cast<int>(number);
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
  return GetPrivateProfileString(section, key, defaultValue, WinIniPath());
}

std::string WinIniPath() {
  // A non-empty RUREREDADED_WININI overrides the default location; an empty one is ignored.
  if (const char* env = std::getenv("RUREREDADED_WININI"); env != nullptr && *env != '\0') return env;
  return ConfigDirectory() + "/rureredaded/win.ini";
}

std::string WindowsDirectory() {
  std::string path = WinIniPath();
  size_t slash = path.rfind('/');
  // A path with no slash gives ".", and one like "/win.ini" gives "/".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform
