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
  const double number = dbf::ReadDouble(text, std::min<size_t>(length, 49), DecimalSeparator());
  char out[dbf::kMaxNumberWidth + 1];
  const int width = std::min<int>(f.length, dbf::kMaxNumberWidth);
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
  std::string text;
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
    text.assign(line + at, end - at);
    more = end < length;
    at = end + 1;
    if (!TakesText(f)) continue;  // a placeholder's text is dropped
    if (quoted && style.stripsQuotes) {
      text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
      if (style.splitsQuoted) {
        // A doubled quote inside quoted text stands for one quote.
        std::string plain;
        for (size_t k = 0; k < text.size(); ++k) {
          plain += text[k];
          if (text[k] == '"' && k + 1 < text.size() && text[k + 1] == '"') ++k;
        }
        text.swap(plain);
      }
    }
    if (text.empty()) continue;
    StoreText(state, f, text.data(), text.size());
    dbf::GoHot(wa, state);
  }
  return true;
}

}  // namespace qrd::query::copying
