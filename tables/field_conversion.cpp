/*
 * Converts between a field's fixed-width raw record bytes and a FieldValue. ReadRaw decides
 * nullness from blanks, then parses by kind; bytes that do not parse read as 0 rather than raising
 * an error. WriteRaw does the reverse: it formats by kind and pads or cuts to the exact width.
 * Numbers too wide for their width raise EOrreryError instead. The date writer shares
 * YearWithCentury with callers outside this file, so two-digit years take the same epoch window
 * everywhere.
 */
#include "tables/field_conversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tables/orrery_error.h"

namespace orrery {
namespace {

// NUL bytes count as blanks as well as spaces, at both ends; a field of all NULs therefore reads
// as null.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// Only the end is trimmed, so text keeps its leading blanks: "  mid   " reads as "  mid".
std::string_view TrimTrailing(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// Leading blanks, an optional sign and digits up to the end; anything else,
// trailing blanks included, does not parse and gives 0.
int64_t StoredInteger(std::string_view raw, int64_t lowest, int64_t highest) {
  while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  // std::from_chars rejects a leading '+', so it is dropped here; a '-' is left for from_chars to
  // read.
  if (!raw.empty() && raw.front() == '+') raw.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  // Parsing must consume every byte: "12  " stops at the first blank and gives 0, and so does "
  // 1x".
  if (error != std::errc() || end != raw.data() + raw.size()) return 0;
  // Values outside the kind's range also give 0; for example 2147483648 exceeds the 32-bit maximum
  // of 2147483647.
  return value < lowest || value > highest ? 0 : value;
}

// "," counts as a blank, so a number with one inside does not parse.
double StoredFloat(std::string_view raw) {
  // The view is copied because commas are blanked in place. "   12," becomes "   12 " and reads
  // 12, while "  1,50" becomes "1 50", stops at the blank and gives 0.
  std::string blanked(raw);
  for (char& c : blanked) {
    if (c == ',') c = ' ';
  }
  std::string_view text = TrimBlanks(blanked);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // An empty text is not all digits.
  return !text.empty();
}

int64_t StoredDate(std::string_view raw) {
  // Only the first eight bytes are read, and they must all be digits; anything after them is
  // ignored.
  if (raw.size() < 8 || !AllDigits(raw.substr(0, 8))) return 0;
  int64_t year = StoredInteger(raw.substr(0, 4), 0, 9999);
  int64_t month = StoredInteger(raw.substr(4, 2), 0, 99);
  int64_t day = StoredInteger(raw.substr(6, 2), 0, 99);
  // Month or day 00 makes the whole date 0. Otherwise "20240229" gives 2024*10000 + 2*100 + 29 =
  // 20240229. Month and day are not range-checked beyond this.
  if (month == 0 || day == 0) return 0;
  return year * 10000 + month * 100 + day;
}

std::string RightAligned(const std::string& text, int width) {
  // A number longer than the width throws instead of being cut, so it cannot run into the next
  // field; 12345 in width 4 throws.
  if (static_cast<int>(text.size()) > width) {
    throw EOrreryError(std::string(messages::kValueOutOfBounds));
  }
  return std::string(width - text.size(), ' ') + text;
}

std::string LeftAligned(std::string_view text, int width) {
  // Text longer than the width is cut, and shorter text is padded on the right: "Hausboot" in
  // width 6 gives "Hausbo".
  std::string raw(text.substr(0, width));
  raw.resize(width, ' ');
  return raw;
}

std::string FloatText(double number, int width, int decimals) {
  if (!std::isfinite(number)) throw EOrreryError(std::string(messages::kValueOutOfBounds));
  // The first call passes a null buffer to measure the length, and the second writes into a string
  // of exactly that length.
  int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, number);
  std::string text(length, ' ');
  std::snprintf(text.data(), text.size() + 1, "%*.*f", width, decimals, number);
  // A locale with a decimal comma would print "12,50"; the comma is turned back into the '.' that
  // the stored form uses.
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  // The %*.*f format already pads to the width, so this only throws when the digits overflow:
  // 123456.5 with 1 decimal is 8 characters, too many for width 6.
  return RightAligned(text, width);
}

std::string DateText(int64_t date, int epoch) {
  // Date 0 is written as eight blanks, which reads back as null.
  if (date == 0) return "        ";
  int year = static_cast<int>(date / 10000);
  // A stored 240229 has year 24, which becomes 2024 with epoch 1980; month and day come from the
  // low four digits, 02 and 29.
  if (year < 100) year = YearWithCentury(year, epoch);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year % 10000, static_cast<int>(date / 100 % 100),
                static_cast<int>(date % 100));
  return text;
}

}  // namespace

std::optional<FieldKind> FieldKindOf(char typeLetter, int width, int decimals) {
  switch (typeLetter) {
    case 'C': return FieldKind::kText;
    // An N field is a float as soon as it has decimals or is wider than 4: N(4,0) is a small
    // integer, while N(5,0) and N(3,1) are floats.
    case 'N': return decimals > 0 || width > 4 ? FieldKind::kFloat : FieldKind::kSmallInt;
    case 'I': return FieldKind::kInteger;
    case 'L': return FieldKind::kBoolean;
    case 'D': return FieldKind::kDate;
    case 'M': return FieldKind::kMemo;
    case 'B': case 'G': case 'P': return FieldKind::kBlob;
    default: return std::nullopt;
  }
}

int YearWithCentury(int year, int epoch) {
  // The epoch's century is added, then the year is moved forward if it falls before the epoch.
  // With epoch 1980, 79 becomes 1979, which is below 1980, so it becomes 2079; 80 stays 1980.
  year += epoch / 100 * 100;
  if (year < epoch) year += 100;
  if (year > epoch + 100) year -= 100;
  return year;
}

FieldValue ReadRaw(FieldKind kind, std::string_view raw) {
  FieldValue value;
  // Nullness is first taken from whether the bytes are all blanks or NULs; the text and date cases
  // override it below.
  value.isNull = TrimBlanks(raw).empty();
  switch (kind) {
    case FieldKind::kText:
      // Text is never null: an all-blank text field reads as "".
      value.isNull = false;
      value.text = TrimTrailing(raw);
      break;
    case FieldKind::kSmallInt:
      if (!value.isNull) {
        value.integer = StoredInteger(raw, std::numeric_limits<int16_t>::min(),
                                      std::numeric_limits<int16_t>::max());
      }
      break;
    case FieldKind::kInteger:
      if (!value.isNull) {
        value.integer = StoredInteger(raw, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
      }
      break;
    case FieldKind::kBoolean:
      if (!value.isNull) {
        // The trimmed text is not empty here because nullness was ruled out. Only uppercase 'T' or
        // 'Y' means true, so "t" reads as 0.
        char first = TrimBlanks(raw).front();
        value.integer = first == 'T' || first == 'Y' ? 1 : 0;
      }
      break;
    case FieldKind::kFloat:
      if (!value.isNull) value.number = StoredFloat(raw);
      break;
    case FieldKind::kDate:
      // A date is null when its second byte is blank, whatever else it holds; "2 240101" is
      // therefore null.
      value.isNull = raw.size() < 2 || raw[1] == ' ';
      if (!value.isNull) value.integer = StoredDate(raw);
      break;
    case FieldKind::kMemo:
    case FieldKind::kBlob:
      // Memo and blob bytes are kept untrimmed, leading blanks included, as the block reference.
      if (!value.isNull) value.text = raw;
      break;
  }
  return value;
}

FieldValue MaskedValue(FieldKind kind, int width) {
  FieldValue value;
  value.isNull = false;
  // Every kind except text keeps FieldValue's zero defaults.
  if (kind == FieldKind::kText) value.text.assign(width, '*');
  return value;
}

std::string WriteRaw(FieldKind kind, const FieldValue& value, int width, int decimals,
                     int epoch) {
  // A null value of any kind is written as blanks over the whole width.
  if (value.isNull) return std::string(width, ' ');
  switch (kind) {
    case FieldKind::kText:
    case FieldKind::kMemo:
    case FieldKind::kBlob:
      return LeftAligned(value.text, width);
    case FieldKind::kSmallInt:
    case FieldKind::kInteger:
      return RightAligned(std::to_string(value.integer), width);
    case FieldKind::kBoolean:
      return LeftAligned(value.integer != 0 ? "T" : "F", width);
    case FieldKind::kFloat:
      return FloatText(value.number, width, decimals);
    case FieldKind::kDate:
      return LeftAligned(DateText(value.integer, epoch), width);
  }
  // This is reached only for a kind value outside the enumerators handled above.
  return std::string(width, ' ');
}

}  // namespace orrery
