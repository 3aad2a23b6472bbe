// Numbers to text and back, and binary integers.
#include <algorithm>
#include <cstring>
#include <string>

#include "driver/dbf/number_format.h"
#include "driver/expr/number_text.h"
#include "driver/expr/routines.h"
#include "driver/expr/value_text.h"

namespace qrd::expr {

// Formats at most kMaxNumberWidth characters, then pads on the left with blanks up to width. A
// negative result from the formatter leaves an all-blank text of width characters.
std::string NumberText(double value, int32_t width, int32_t decimals) {
  if (width <= 0) return {};
  decimals = std::max(decimals, 0);
  int formatted = std::min(width, static_cast<int32_t>(dbf::kMaxNumberWidth));
  char buffer[dbf::kMaxNumberWidth + 1];
  int written = dbf::FormatNumber(value, formatted, decimals, buffer);
  std::string text(buffer, static_cast<size_t>(std::max(written, 0)));
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), ' ');
  return text;
}

void RoutineVal(Machine& m, StackEntry* first) {
  SetNumber(m, first, NumberOfText(TextOf(first)));
}

namespace {

// Whether a result of `width` characters fits (7000 raised when not).
bool WidthFits(Machine& m, StackEntry* first, int32_t width) {
  // A width of 0 or less needs no room, because NumberText then yields an empty text.
  return width <= 0 || Reserve(m, first, static_cast<size_t>(width));
}

}  // namespace

void RoutineStr(Machine& m, StackEntry* first) {
  // Checking room first avoids building a text of the full width when it cannot be stored. SetText
  // checks again for the final size.
  if (!WidthFits(m, first, IntegerOf(first + 1))) return;
  SetText(m, first, NumberText(NumberOf(first), IntegerOf(first + 1), IntegerOf(first + 2)));
}

// As STR, with the leading blanks turned into zeros.
void RoutineStrZero(Machine& m, StackEntry* first) {
  if (!WidthFits(m, first, IntegerOf(first + 1))) return;
  std::string text = NumberText(NumberOf(first), IntegerOf(first + 1), IntegerOf(first + 2));
  // Only the leading run of blanks is replaced: "  -5" becomes "00-5", with the sign kept after
  // the zeros.
  for (char& c : text) {
    if (c != ' ') break;
    c = '0';
  }
  SetText(m, first, text);
}

void RoutineL2Bin(Machine& m, StackEntry* first) {
  // The value is truncated and clamped to the 32-bit range, then written as four bytes, least
  // significant first: 258 gives bytes 2, 1, 0, 0.
  uint32_t v = static_cast<uint32_t>(IntegerOf(first));
  char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                   static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  SetText(m, first, std::string_view(bytes, 4));
}

void RoutineI2Bin(Machine& m, StackEntry* first) {
  // Only the low 16 bits are kept: 65537 gives the bytes 1, 0.
  uint16_t v = static_cast<uint16_t>(IntegerOf(first));
  char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  SetText(m, first, std::string_view(bytes, 2));
}

}  // namespace qrd::expr
