/*
 * Parses a dialog text file line by line into numbered Windows-1252 texts, stopping at the first
 * bad line with an error that names it, while a set of numbers seen so far catches duplicates.
 */
#include "formats/dialog_texts/dialog_text_file.h"

#include <set>

#include "platform/code_page.h"

namespace rure::dialog_texts {
namespace {

constexpr int kLargestNumber = 999999;

bool ParseNumber(std::string_view digits, int* number) {
  // More than six digits is refused before summing, so the int cannot overflow; e.g. "1000000"
  // fails here, and "0" fails the range check below.
  if (digits.empty() || digits.size() > 6) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kLargestNumber) return false;
  *number = value;
  return true;
}

std::string LineError(int lineNumber, const std::string& what) {
  return "line " + std::to_string(lineNumber) + ": " + what;
}

}  // namespace

DialogTextFile ParseDialogTextFile(std::string_view utf8Content) {
  DialogTextFile file;
  std::set<int> seen;
  int lineNumber = 0;
  size_t start = 0;
  while (start < utf8Content.size()) {
    size_t end = utf8Content.find('\n', start);
    if (end == std::string_view::npos) end = utf8Content.size();
    std::string_view line = utf8Content.substr(start, end - start);
    // Moving past the newline before any skip keeps lineNumber counting comment and empty lines
    // too.
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A '#' counts only as a line's first character; texts may still hold it.
    if (line.empty() || line.front() == '#') continue;

    size_t tab = line.find('\t');
    int number = 0;
    if (tab == std::string_view::npos || !ParseNumber(line.substr(0, tab), &number)) {
      file.error = LineError(lineNumber, "expected a text number from 1 to 999999, a tab and a text");
      return file;
    }
    if (!seen.insert(number).second) {
      file.error = LineError(lineNumber, "text " + std::to_string(number) + " is given twice");
      return file;
    }
    std::string_view utf8 = line.substr(tab + 1);
    std::string ansi = platform::Utf8ToAnsi(utf8);
    // Utf8ToAnsi writes "?" for what the code page lacks; a round trip
    // shows whether anything was lost.
    if (platform::AnsiToUtf8(ansi) != utf8) {
      file.error = LineError(lineNumber, "text " + std::to_string(number) +
                                             " holds a character that Windows-1252 lacks");
      return file;
    }
    // Only reached after the round trip matched, so each stored text is exact in Windows-1252.
    file.texts.push_back({number, std::move(ansi)});
  }
  return file;
}

}  // namespace rure::dialog_texts
