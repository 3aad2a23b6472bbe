#include "tools/qrd/table_text.h"

#include "platform/code_page.h"

namespace qrd {

std::string TableToUtf8(std::string_view ansi) { return platform::AnsiToUtf8(ansi); }

std::optional<std::string> Utf8ToTable(std::string_view utf8) {
  // The conversion turns what it cannot store into '?'; a text that does not
  // come back unchanged lost characters on the way.
  std::string ansi = platform::Utf8ToAnsi(utf8);
  if (platform::AnsiToUtf8(ansi) != utf8) return std::nullopt;
  return ansi;
}

}  // namespace qrd
