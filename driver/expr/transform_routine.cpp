// TRANSFORM(value, picture): values shown through a picture of function
// letters ("@" followed by letters up to a blank) and a template.
#include <string>

#include "driver/dbf/dates.h"
#include "driver/expr/number_text.h"
#include "driver/expr/routines.h"
#include "driver/expr/value_text.h"
#include "driver/frame/binding.h"
#include "platform/code_page.h"
#include "platform/ascii_case.h"

namespace qrd::expr {
namespace {

struct Picture {
  std::string functions;
  std::string tmpl;
  bool Has(char f) const { return functions.find(f) != std::string::npos; }
};

// Without a leading '@' the whole picture is the template. With one, the function letters run up
// to the first blank and the template follows it, so "@R XX-XX" gives functions "R" and template
// "XX-XX", while "@!" gives functions "!" and no template. Only the function letters are
// upper-cased.
Picture ParsePicture(std::string_view picture) {
  Picture p;
  if (!picture.empty() && picture[0] == '@') {
    size_t blank = picture.find(' ');
    if (blank == std::string_view::npos) {
      p.functions = std::string(picture.substr(1));
    } else {
      p.functions = std::string(picture.substr(1, blank - 1));
      p.tmpl = std::string(picture.substr(blank + 1));
    }
    for (char& c : p.functions) c = platform::AsciiUpper(c);
  } else {
    p.tmpl = std::string(picture);
  }
  // The $ function becomes a '$' at the template's front, so "@$ 999" formats like "$999", giving
  // " $42".
  if (p.Has('$')) p.tmpl.insert(0, "$");
  return p;
}

bool IsPlaceholder(char c) { return c == 'A' || c == 'N' || c == 'X' || c == '9' || c == '#'; }

// Placeholders take value characters in order. Other template characters stay in place and, unless
// the R function is given, each skips one value character, so "abcdef" through "XX-XX" gives
// "ab-de". Filling stops when the value runs out and leaves the rest of the template: "ab" through
// "XXXX" gives "abXX". A '!' in the template only takes a character; only the ! function
// upper-cases.
std::string TransformText(std::string value, const Picture& p) {
  if (p.Has('!')) value = platform::AnsiUpper(value);
  if (p.tmpl.empty()) return value;
  std::string out = p.tmpl;
  bool literalsConsume = !p.Has('R');
  size_t next = 0;
  for (size_t i = 0; i < out.size() && next < value.size(); ++i) {
    char t = p.tmpl[i];
    if (IsPlaceholder(t) || t == '!') {
      out[i] = value[next++];
    } else if (literalsConsume) {
      ++next;
    }
  }
  return out;
}

std::string TransformLogical(bool value, const Picture& p) {
  // A 'Y' in the template or among the functions chooses Y/N; otherwise the result is T/F.
  bool yesNo = p.tmpl.find('Y') != std::string::npos || p.Has('Y');
  if (yesNo) return value ? "Y" : "N";
  return value ? "T" : "F";
}

std::string TransformNumber(double value, const Picture& p) {
  const std::string& tmpl = p.tmpl;
  if (tmpl.empty()) return {};
  if (p.Has('Z') && value == 0) return std::string(tmpl.size(), ' ');
  char decimalSeparator = DecimalSeparator();
  char thousandsSeparator = ThousandsSeparator();
  bool negative = value < 0;
  size_t point = tmpl.find(decimalSeparator);
  // The decimal count is the number of characters after the first decimal separator: '9,999.99'
  // gives 2 decimals in a width of 8.
  int32_t decimals = point == std::string::npos ? 0 : static_cast<int32_t>(tmpl.size() - point - 1);
  // X and ( show a negative number by "DR" or parentheses, so its digits are formatted without the
  // minus.
  if (negative && (p.Has('X') || p.Has('('))) value = -value;
  std::string formatted =
      NumberText(value, static_cast<int32_t>(tmpl.size()), decimals);
  size_t next = 0;
  // The text is formatted as wide as the whole template. Dropping one leading character per
  // thousands separator lines it up with the placeholders alone.
  for (char t : tmpl) {
    if (t == thousandsSeparator && next < formatted.size()) ++next;
  }
  std::string out;
  bool asteriskFill = false, dollarFill = false;
  for (char t : tmpl) {
    if (IsPlaceholder(t) || t == '*' || t == '$') {
      asteriskFill |= t == '*';
      dollarFill |= t == '$';
      out += next < formatted.size() ? formatted[next++] : ' ';
      continue;
    }
    // A '.' in the formatted text is skipped at a literal, so the template's own character is
    // written in its place.
    if (next < formatted.size() && formatted[next] == '.') ++next;
    // A separator inside the blank lead becomes a blank. One right after a minus turns into the
    // minus, with a blank before it, so -123.45 in '9,999.99' gives " -123.45".
    if (t == thousandsSeparator && !out.empty() && out.back() == ' ') {
      out += ' ';
    } else if (t == thousandsSeparator && !out.empty() && out.back() == '-') {
      out.back() = ' ';
      out += '-';
    } else {
      out += t;
    }
  }
  size_t firstSolid = out.find_first_not_of(' ');
  // '*' turns every leading blank into an asterisk, and '$' then takes the first position. Without
  // '*', '$' takes the blank just before the first non-blank: 42 in '$999' gives " $42".
  if (asteriskFill) {
    for (size_t i = 0; i < out.size() && out[i] == ' '; ++i) out[i] = '*';
    if (dollarFill && !out.empty()) out[0] = '$';
  } else if (dollarFill && firstSolid != std::string::npos && firstSolid > 0) {
    out[firstSolid - 1] = '$';
  }
  if (p.Has('C') && !negative) out += "CR";
  if (p.Has('X') && negative) out += "DR";
  if (p.Has('(') && negative) {
    size_t solid = out.find_first_not_of(' ');
    if (solid == std::string::npos || solid == 0) {
      out.insert(0, "(");
    } else {
      out[solid - 1] = '(';
    }
    out += ')';
  }
  // The B function drops leading blanks, so 42 in '@B 9999' gives "42".
  if (p.Has('B')) out.erase(0, out.find_first_not_of(' ') == std::string::npos
                                   ? out.size() : out.find_first_not_of(' '));
  return out;
}

}  // namespace

void RoutineTransform(Machine& m, StackEntry* first) {
  // The picture is the entry after the value.
  Picture picture = ParsePicture(TextOf(first + 1));
  std::string result;
  switch (first->type) {
    case 'C':
      // With the N function, a character value is read as a number and formatted like one.
      if (picture.Has('N')) {
        result = TransformNumber(NumberOfText(TextOf(first)), picture);
      } else {
        result = TransformText(std::string(TextOf(first)), picture);
      }
      break;
    case 'L':
      result = TransformLogical(LogicalOf(first), picture);
      break;
    case 'N':
      result = TransformNumber(NumberOf(first), picture);
      break;
    default: {  // a date value, in the task's date picture
      std::string ccyymmdd = DateTextOfValue(NumberOf(first));
      char out[sizeof m.task->datePicture + 1] = {};
      dbf::FormatDate(ccyymmdd.c_str(), m.task->datePicture, out);
      result = out;
    }
  }
  SetText(m, first, result);
}

}  // namespace qrd::expr
