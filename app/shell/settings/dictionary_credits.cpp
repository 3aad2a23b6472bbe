#include "app/shell/settings/dictionary_credits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell/settings/dictionary_discovery.h"
#include "app/shell/settings/registry_values.h"

namespace rure::shell {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A trailing '\r' is trimmed too, so files with CRLF line ends give the same values.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The copyright file is small; anything beyond this is not read.
constexpr std::streamsize kCopyrightLimit = 256 * 1024;

}  // namespace

void ReadCopyrightText(std::string_view text, DictionaryCredit& credit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Moves past the newline; a last line without one ends the loop, since start becomes size + 1.
    start = end + 1;
    const size_t colon = line.find(':');
    // Field lines start in the first column; continuation lines are indented.
    if (colon == std::string_view::npos || line.empty() || line[0] == ' ' || line[0] == '\t') {
      continue;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string value(Trimmed(line.substr(colon + 1)));
    // A field whose first line holds no value, with its text on indented lines, adds nothing.
    if (value.empty()) continue;
    // The first Upstream-Name and Source win. Each License name is kept once, in first-seen order,
    // so "GPL-3+, CC-BY-SA-3.0, GPL-3+" gives two licences.
    if (name == "Upstream-Name" && credit.upstream.empty()) {
      credit.upstream = value;
    } else if (name == "Source" && credit.source.empty()) {
      credit.source = value;
    } else if (name == "License" &&
               std::find(credit.licences.begin(), credit.licences.end(), value) ==
                   credit.licences.end()) {
      credit.licences.push_back(value);
    }
  }
}

std::vector<DictionaryCredit> InstalledDictionaryCredits(const std::string& docDirectory) {
  DictionaryList list;
  // No saved section and no CD text are passed, so only dictionaries whose files exist are listed.
  FindDictionaries(list, "", "");
  std::vector<DictionaryCredit> credits;
  for (int i = 0; i < static_cast<int>(list.entries.size()); ++i) {
    DictionaryCredit credit;
    credit.section = list.Field(i, 1);
    credit.language = list.Field(i, 3);
    credit.package = ReadRegString(kProgramKey, SectionSubkey(credit.section), "", "Package");
    // A package name is one path component of letters, digits, "-", "+", ".".
    const bool plainName =
        !credit.package.empty() && credit.package.find('/') == std::string::npos &&
        credit.package != "." && credit.package != "..";
    // A name that holds '/' or equals "." or ".." is not joined to docDirectory; its credit keeps
    // only section, language and package.
    if (plainName) {
      std::ifstream in(std::filesystem::path(docDirectory) / credit.package / "copyright",
                       std::ios::binary);
      if (in) {
        std::string text(static_cast<size_t>(kCopyrightLimit), '\0');
        in.read(text.data(), kCopyrightLimit);
        // Shrinks the buffer to the bytes actually read, so a longer file is cut at 262144 bytes
        // and a short one carries no trailing zeros.
        text.resize(static_cast<size_t>(in.gcount()));
        ReadCopyrightText(text, credit);
      }
    }
    credits.push_back(std::move(credit));
  }
  return credits;
}

// Example: language "Latein" with no package gives "Latein: ?". Licences follow as ", A / B" and a
// source as " - source".
std::string CreditLines(const std::vector<DictionaryCredit>& credits) {
  std::ostringstream lines;
  for (const DictionaryCredit& credit : credits) {
    lines << credit.language << ": ";
    if (credit.package.empty()) {
      lines << "?";
    } else {
      if (!credit.upstream.empty()) lines << credit.upstream << " ";
      lines << "(" << credit.package << ")";
    }
    for (size_t i = 0; i < credit.licences.size(); ++i) {
      lines << (i == 0 ? ", " : " / ") << credit.licences[i];
    }
    if (!credit.source.empty()) lines << " - " << credit.source;
    lines << "\n";
  }
  return lines.str();
}

}  // namespace rure::shell
