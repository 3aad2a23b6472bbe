// One line of text into a newly appended record: fixed-width lines by the
// field widths, delimited lines split into text fields paired with the
// table's fields in order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/frame/little_endian.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/variable_fields.h"
#include "driver/frame/binding.h"
#include "driver/frame/exports.h"
#include "driver/query/copying.h"

namespace qrd::query::copying {
namespace {

constexpr size_t kDateWidth = 8;
constexpr size_t kIntegerWidth = 10;

bool TakesText(const dbf::FieldEntry& f) {
  if (f.type == 'M' || f.type == 'G') return false;
  if (f.type == 'V') return f.length == 3 || f.length == 4;
  return true;
}

int Digits(const char* text, size_t count) {
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

void StoreNumber(uint8_t* field, const dbf::FieldEntry& f, const char* text, size_t length) {
  const int width = std::min<int>(f.length, dbf::kMaxNumberWidth);
  // Most numbers in a text file are plain decimals that fit: laid out as
  // they are, they spare the import the reading and printing of a double.
  if (DecimalSeparator() == '.' && LayOutPlainNumber(text, length, width, f.decimals, field)) {
    return;
  }
  const double number = dbf::ReadDouble(text, std::min<size_t>(length, 49), DecimalSeparator());
  char out[dbf::kMaxNumberWidth + 1];
  dbf::FormatNumber(number, width, f.decimals, out);
  std::memcpy(field, out, static_cast<size_t>(width));
}

// A text for one field of the current record; an empty text leaves it blank.
void StoreText(dbf::TableState& state, const dbf::FieldEntry& f, const char* text, size_t length) {
  uint8_t* field = state.record + f.offset;
  switch (f.type) {
    case 'F':
    case 'N':
      StoreNumber(field, f, text, length);
      break;
    case 'V':
      if (f.length == 3) StoreDateText(field, text, length);
      else StoreIntegerText(field, text, length);
      break;
    default:
      std::memcpy(field, text, std::min<size_t>(length, f.length));
      break;
  }
}

bool AppendBlank(WORKAREA* wa, dbf::TableState& state) {
  if (dbfAppend(wa, 0) != 0) return false;
  return state.record != nullptr;
}

}  // namespace

bool LayOutPlainNumber(const char* text, size_t length, int width, int decimals, uint8_t* field) {
  constexpr int kMaxDecimals = 15;      // as dbf::FormatNumber
  constexpr int kExactDigits = 15;      // digits a double always holds exactly
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  while (i < length && text[i] == '0' && i + 1 < length && text[i + 1] >= '0' && text[i + 1] <= '9') {
    ++i;  // leading zeros, keeping the last digit before the point
  }
  const size_t integerStart = i;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
  size_t integerDigits = i - integerStart;
  if (integerDigits == 0) return false;
  const char* integer = text + integerStart;
  if (integerDigits == 1 && integer[0] == '0') integerDigits = 0;
  const char* fraction = nullptr;
  size_t fractionDigits = 0;
  if (i < length && text[i] == '.') {
    fraction = text + ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
    fractionDigits = static_cast<size_t>(text + i - fraction);
    if (fractionDigits == 0) return false;
  }
  if (i != length || integerDigits + fractionDigits > kExactDigits) return false;

  const int places = decimals > 0 ? std::max(0, std::min({decimals, kMaxDecimals, width - 1})) : 0;
  if (fractionDigits > static_cast<size_t>(places)) return false;
  bool zero = integerDigits == 0;
  for (size_t k = 0; zero && k < fractionDigits; ++k) zero = fraction[k] == '0';
  if (zero) negative = false;  // no sign before a zero
  const int point = places > 0 ? width - places - 1 : width;
  const int q = static_cast<int>(integerDigits);
  if (q > point || (q == 0 && point < 2)) return false;
  const int signAt = q >= 1 ? point - q - 1 : point - 2;
  if (negative && signAt < 0) return false;

  std::memset(field, ' ', static_cast<size_t>(point));
  if (q >= 1) {
    std::memcpy(field + point - q, integer, integerDigits);
  } else {
    field[point - 1] = '0';
  }
  if (negative) field[signAt] = '-';
  if (places > 0) {
    field[point] = '.';
    if (fractionDigits > 0) std::memcpy(field + point + 1, fraction, fractionDigits);
    std::memset(field + point + 1 + fractionDigits, '0', static_cast<size_t>(places) - fractionDigits);
  }
  return true;
}

// Year, month and day from the first eight characters; a text that is no
// valid date leaves the field as it is.
void StoreDateText(uint8_t* field, const char* text, size_t length) {
  if (length < kDateWidth) return;
  const int year = Digits(text, 4);
  const int month = Digits(text + 4, 2);
  const int day = Digits(text + 6, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return;
  dbf::StoreShortDate(field, year, month, day);
}

// A signed decimal integer: leading blanks skipped, reading stops at the
// first other character; values beyond 32 bits are held at the nearest end.
void StoreIntegerText(uint8_t* field, const char* text, size_t length) {
  size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  PutLe32(field, static_cast<uint32_t>(static_cast<int32_t>(value)));
}

bool FixedWidthLineToRecord(WORKAREA* wa, dbf::TableState& state, const char* line, size_t length) {
  if (!AppendBlank(wa, state)) return false;
  size_t at = 0;
  for (uint16_t i = 0; i < state.fieldCount && at < length; ++i) {
    const dbf::FieldEntry& f = state.fields[i];
    if (!TakesText(f)) continue;
    uint8_t* field = state.record + f.offset;
    if (f.type == 'V') {
      const size_t width = f.length == 3 ? kDateWidth : kIntegerWidth;
      const size_t take = std::min(width, length - at);
      if (f.length == 3) StoreDateText(field, line + at, take);
      else StoreIntegerText(field, line + at, take);
      at += take;
      continue;
    }
    const size_t take = std::min<size_t>(f.length, length - at);
    std::memcpy(field, line + at, take);
    at += take;
  }
  dbf::GoHot(wa, state);
  return true;
}

bool DelimitedLineToRecord(WORKAREA* wa, dbf::TableState& state, const char* line, size_t length,
                           const DelimitedStyle& style) {
  if (!AppendBlank(wa, state)) return false;
  size_t at = 0;
  bool more = true;  // the line still has a text field (an empty line has one)
  bool stored = false;
  std::string unquoted;
  for (uint16_t i = 0; i < state.fieldCount && more; ++i) {
    const dbf::FieldEntry& f = state.fields[i];
    const bool placeholder = style.memoPlaceholders && (f.type == 'M' || f.type == 'G' || f.type == 'V');
    if (!TakesText(f) && !placeholder) continue;
    // Split off the next text field.
    size_t end = at;
    const bool quoted = at < length && line[at] == '"';
    if (quoted && style.splitsQuoted) {
      // Quoted text runs to its closing quote (a doubled quote stays
      // inside), so it may hold the delimiter; the field then ends at the
      // next delimiter.
      end = at + 1;
      while (end < length) {
        if (line[end] != '"') {
          ++end;
        } else if (end + 1 < length && line[end + 1] == '"') {
          end += 2;
        } else {
          ++end;
          break;
        }
      }
      while (end < length && line[end] != style.delimiter) ++end;
    } else {
      while (end < length && line[end] != style.delimiter) ++end;
    }
    const char* text = line + at;
    size_t textLength = end - at;
    more = end < length;
    at = end + 1;
    if (!TakesText(f)) continue;  // a placeholder's text is dropped
    if (quoted && style.stripsQuotes) {
      // The first and the last character go.
      if (textLength >= 2) {
        ++text;
        textLength -= 2;
      } else {
        textLength = 0;
      }
      if (style.splitsQuoted && std::memchr(text, '"', textLength) != nullptr) {
        // A doubled quote inside quoted text stands for one quote.
        unquoted.clear();
        for (size_t k = 0; k < textLength; ++k) {
          unquoted += text[k];
          if (text[k] == '"' && k + 1 < textLength && text[k + 1] == '"') ++k;
        }
        text = unquoted.data();
        textLength = unquoted.size();
      }
    }
    if (textLength == 0) continue;
    StoreText(state, f, text, textLength);
    stored = true;
  }
  // Once the fields hold the line's values, the record counts as changed
  // (and a query bitmap sees its final values).
  if (stored) dbf::GoHot(wa, state);
  return true;
}

}  // namespace qrd::query::copying
