// A record as one line of fixed-width or delimited text. Characters are
// written as stored; dates as their eight stored digits, logicals with a
// blank written as "F", short-date and integer variable fields as text.
// Memo, general and other variable fields give no text.
#include <cstdio>
#include <cstring>

#include "driver/frame/little_endian.h"
#include "driver/dbf/variable_fields.h"
#include "driver/query/copying.h"

namespace qrd::query::copying {
namespace {

constexpr size_t kDateWidth = 8;
constexpr size_t kIntegerWidth = 10;
constexpr size_t kLongestInteger = 11;  // "-2147483648"

bool IsShortDate(const dbf::FieldEntry& f) { return f.type == 'V' && f.length == 3; }
bool IsInteger(const dbf::FieldEntry& f) { return f.type == 'V' && f.length == 4; }

bool HasTextlessFields(const dbf::TableState& state) {
  for (uint16_t i = 0; i < state.fieldCount; ++i) {
    const char type = state.fields[i].type;
    if (type == 'M' || type == 'G' || type == 'V') return true;
  }
  return false;
}

// An empty short date gives eight blanks, so the columns after it stay put.
void AppendDate(std::string& line, const uint8_t* bytes) {
  int year = 0, month = 0, day = 0;
  if (!dbf::LoadShortDate(bytes, &year, &month, &day)) {
    line.append(kDateWidth, ' ');
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  line.append(text, kDateWidth);
}

// An integer field that was never filled holds the blanks of a new record:
// it gives no text, as an empty date does.
std::string IntegerText(const uint8_t* bytes) {
  if (std::memcmp(bytes, "    ", 4) == 0) return std::string();
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(GetLe32(bytes)));
  return text;
}

char LogicalByte(uint8_t stored) { return stored == ' ' ? 'F' : static_cast<char>(stored); }

}  // namespace

size_t FixedWidthLength(const dbf::TableState& state) {
  if (!HasTextlessFields(state)) return state.recordLength - 1u;
  size_t length = 0;
  for (uint16_t i = 0; i < state.fieldCount; ++i) {
    const dbf::FieldEntry& f = state.fields[i];
    if (IsShortDate(f)) length += kDateWidth;
    else if (IsInteger(f)) length += kIntegerWidth;
    else if (f.type != 'M' && f.type != 'G' && f.type != 'V') length += f.length;
  }
  return length;
}

std::string FixedWidthLine(const dbf::TableState& state) {
  if (!HasTextlessFields(state)) {
    return std::string(reinterpret_cast<const char*>(state.record) + 1, state.recordLength - 1u);
  }
  std::string line;
  for (uint16_t i = 0; i < state.fieldCount; ++i) {
    const dbf::FieldEntry& f = state.fields[i];
    const uint8_t* bytes = state.record + f.offset;
    if (IsShortDate(f)) {
      AppendDate(line, bytes);
    } else if (IsInteger(f)) {
      std::string text = IntegerText(bytes);
      // The column is ten characters wide: an integer that needs eleven
      // (below -999,999,999) is written as ten asterisks, as a numeric
      // field that overflows its width is.
      if (text.size() > kIntegerWidth) text.assign(kIntegerWidth, '*');
      text.resize(kIntegerWidth, ' ');
      line += text;
    } else if (f.type == 'L') {
      line += LogicalByte(bytes[0]);
      line.append(reinterpret_cast<const char*>(bytes) + 1, f.length - 1u);
    } else if (f.type != 'M' && f.type != 'G' && f.type != 'V') {
      line.append(reinterpret_cast<const char*>(bytes), f.length);
    }
  }
  return line;
}

size_t DelimitedLimit(const dbf::TableState& state, const DelimitedStyle&) {
  size_t length = 0;
  for (uint16_t i = 0; i < state.fieldCount; ++i) {
    const dbf::FieldEntry& f = state.fields[i];
    // Every character may be a doubled quote, plus the two quotes and the
    // delimiter.
    if (f.type == 'C') length += 2u * f.length + 3;
    else if (IsShortDate(f)) length += kDateWidth + 1;
    else if (IsInteger(f)) length += kLongestInteger + 1;
    else length += f.length + 1u;
  }
  return length;
}

std::string DelimitedLine(const dbf::TableState& state, const DelimitedStyle& style) {
  std::string line;
  bool any = false;
  for (uint16_t i = 0; i < state.fieldCount; ++i) {
    const dbf::FieldEntry& f = state.fields[i];
    const auto* bytes = reinterpret_cast<const char*>(state.record + f.offset);
    switch (f.type) {
      case 'C': {
        size_t length = f.length;
        if (style.trimmed) {
          while (length > 0 && bytes[length - 1] == ' ') --length;
        }
        if (style.quoted) {
          line += '"';
          // A quote inside the text is written twice, as readers of
          // quoted text expect.
          for (size_t k = 0; k < length; ++k) {
            if (bytes[k] == '"' && style.splitsQuoted) line += '"';
            line += bytes[k];
          }
          line += '"';
        } else {
          line.append(bytes, length);
        }
        break;
      }
      case 'D':
        line.append(bytes, f.length);
        break;
      case 'L':
        line += LogicalByte(static_cast<uint8_t>(bytes[0]));
        line.append(bytes + 1, f.length - 1u);
        break;
      case 'N':
      case 'F': {
        size_t start = 0;
        if (style.trimmed) {
          while (start < f.length && bytes[start] == ' ') ++start;
        }
        line.append(bytes + start, f.length - start);
        break;
      }
      case 'V':
        if (IsShortDate(f)) {
          AppendDate(line, state.record + f.offset);
        } else if (IsInteger(f)) {
          line += IntegerText(state.record + f.offset);
        } else {
          continue;
        }
        break;
      case 'M':
        if (!style.memoPlaceholders) continue;
        break;
      default:
        continue;
    }
    line += style.delimiter;
    any = true;
  }
  if (any) line.pop_back();
  return line;
}

}  // namespace qrd::query::copying
