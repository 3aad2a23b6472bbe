/*
 * Turns the text of a field into the value shown and joins values into output rows. DisplayValue
 * trims by field type, CsvField and TsvField escape one value each, and FormatRow joins
 * already-shown values with the separator and line end of the chosen style. Plain rows reuse the
 * TSV escaping.
 */
#include "tools/qrd/record_output.h"

namespace qrd {
namespace {

// Only the space character is trimmed, not tabs. Empty or all-space text gives an empty view, e.g.
// "  Haus    " becomes "  Haus".
std::string_view TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view Trim(std::string_view text) {
  text = TrimRight(text);
  // After TrimRight the text is either empty (npos here, giving empty) or ends in a non-space, so
  // a start is always found.
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

std::string DisplayValue(char type, std::string_view text) {
  switch (type) {
    case 'C':
      return std::string(TrimRight(text));
    case 'M':
      return std::string(text);
    // Covers N, D, L and any other type letter: padding goes on both sides, so "   12.50" shows as
    // "12.50".
    default:
      return std::string(Trim(text));
  }
}

std::string CsvField(std::string_view value) {
  // Values without a special byte come back unchanged, so an empty value or one with only spaces
  // stays unquoted.
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    // Each quote is written twice, e.g. say "hi" becomes "say ""hi""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string TsvField(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      // The zero byte gets a visible escape; the string_view carries it like any other byte.
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

std::string FormatRow(const std::vector<std::string>& values, OutputStyle style) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    switch (style) {
      case OutputStyle::kCsv:
        // A separator goes only before the second and later values; an empty vector yields just
        // the line end.
        if (i) line += ',';
        line += CsvField(values[i]);
        break;
      case OutputStyle::kTsv:
        if (i) line += '\t';
        line += TsvField(values[i]);
        break;
      case OutputStyle::kPlain:
        if (i) line += " | ";
        line += TsvField(values[i]);
        break;
    }
  }
  line += style == OutputStyle::kCsv ? "\r\n" : "\n";
  return line;
}

}  // namespace qrd
