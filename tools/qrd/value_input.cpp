/*
 * Checks and converts one text value per field type before `qrd append` stores it. Text goes
 * through the Windows-1252 conversion, with a width check for C; numbers go through a strict
 * decimal parser and NumberFits; dates become eight digits and logicals T or F. Every refusal goes
 * through Refuse, which writes a message naming the field when an error string is given.
 */
#include "tools/qrd/value_input.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A plain decimal number: optional sign, digits, optional point and digits.
std::optional<double> ParseDecimal(std::string_view text) {
  std::string_view body = text;
  // One leading sign is allowed. The rest splits at the first point into whole and fraction parts,
  // each all digits or empty but not both empty, so "5.", ".5" and "-3" pass while "1e5", " 5",
  // "-", "." and "1.2.3" fail.
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
  size_t point = body.find('.');
  std::string_view whole = body.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
  bool whole_ok = whole.empty() || IsDigits(whole);
  bool fraction_ok = fraction.empty() || IsDigits(fraction);
  if (!whole_ok || !fraction_ok || (whole.empty() && fraction.empty())) return std::nullopt;
  // strtod needs a null-terminated string, which a string_view does not promise, hence the copy.
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// "CCYYMMDD" for a date given as CCYYMMDD or CCYY-MM-DD, if it is a real date.
std::optional<std::string> ParseDate(std::string_view text) {
  std::string digits;
  // Only the dashed form is rearranged; anything else, such as "2002/03/12", must already be eight
  // digits.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
             std::string(text.substr(8, 2));
  } else {
    digits = std::string(text);
  }
  if (digits.size() != 8 || !IsDigits(digits)) return std::nullopt;
  int year = std::stoi(digits.substr(0, 4));
  int month = std::stoi(digits.substr(4, 2));
  int day = std::stoi(digits.substr(6, 2));
  // The month range is checked before DaysInMonth indexes its table. Year 0 is refused, and
  // 1900-02-29 fails because 1900 is divisible by 100 but not by 400.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return digits;
}

std::optional<std::string> ParseLogical(std::string_view text) {
  std::string word = Lower(text);
  if (word == "t" || word == "y" || word == "true" || word == "yes") return "T";
  if (word == "f" || word == "n" || word == "false" || word == "no") return "F";
  return std::nullopt;
}

std::optional<PreparedValue> Refuse(std::string* error, const FieldInfo& field,
                                    const std::string& what) {
  if (error) *error = "field " + field.name + ": " + what;
  return std::nullopt;
}

}  // namespace

bool NumberFits(double value, int width, int decimals) {
  if (!std::isfinite(value) || width < 1) return false;
  // Negative decimals are treated as zero places.
  int places = decimals > 0 ? decimals : 0;
  char text[400];
  int length = std::snprintf(text, sizeof text, "%.*f", places, value);
  // A value too long for the buffer is refused rather than truncated.
  if (length < 0 || length >= static_cast<int>(sizeof text)) return false;
  std::string formatted(text, static_cast<size_t>(length));
  // The driver drops trailing zero decimals to make a number fit.
  while (static_cast<int>(formatted.size()) > width && places > 0 && formatted.back() == '0') {
    formatted.pop_back();
    if (--places == 0) formatted.pop_back();  // the point
  }
  return static_cast<int>(formatted.size()) <= width;
}

std::optional<PreparedValue> PrepareValue(const FieldInfo& field, std::string_view utf8,
                                          std::string* error) {
  PreparedValue prepared;
  switch (field.type) {
    case 'C':
    case 'M': {
      std::optional<std::string> text = Utf8ToTable(utf8);
      if (!text) return Refuse(error, field, "the text has characters that Windows-1252 cannot hold");
      // The width is compared in table bytes, so "Müller" is seven UTF-8 bytes but six here. M
      // fields get no width check at all.
      if (field.type == 'C' && static_cast<int>(text->size()) > field.width) {
        return Refuse(error, field,
                      "the text is " + std::to_string(text->size()) +
                          " characters long; the field holds " + std::to_string(field.width));
      }
      prepared.text = std::move(*text);
      return prepared;
    }
    case 'N':
    case 'F': {
      std::optional<double> number = ParseDecimal(utf8);
      if (!number) {
        return Refuse(error, field, "'" + std::string(utf8) + "' is not a number like -12.5");
      }
      if (!NumberFits(*number, field.width, field.decimals)) {
        return Refuse(error, field,
                      "'" + std::string(utf8) + "' does not fit a number of width " +
                          std::to_string(field.width) + " with " +
                          std::to_string(field.decimals) + " decimals");
      }
      // The parsed double is stored unchanged; the width and decimals were only checked, not
      // applied.
      prepared.is_number = true;
      prepared.number = *number;
      return prepared;
    }
    case 'D': {
      std::optional<std::string> date = ParseDate(utf8);
      if (!date) {
        return Refuse(error, field,
                      "'" + std::string(utf8) + "' is not a date as CCYYMMDD or CCYY-MM-DD");
      }
      prepared.text = std::move(*date);
      return prepared;
    }
    case 'L': {
      std::optional<std::string> logical = ParseLogical(utf8);
      if (!logical) {
        return Refuse(error, field, "'" + std::string(utf8) + "' is not a logical (T or F)");
      }
      prepared.text = std::move(*logical);
      return prepared;
    }
    default:
      return Refuse(error, field,
                    std::string("fields of type ") + field.type + " cannot be set by qrd");
  }
}

}  // namespace qrd
