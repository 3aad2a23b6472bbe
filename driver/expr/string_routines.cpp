// Character functions: trimming, searching, cutting and padding.
#include <algorithm>
#include <cstring>
#include <string>

#include "driver/expr/areas.h"
#include "driver/expr/routines.h"
#include "driver/frame/engine_link.h"

namespace qrd::expr {
namespace {

// Counts only the space character, not the other bytes from 1 to 32 that the lexer treats as
// blanks.
size_t LeadingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

size_t TrailingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

// Keeps `length` bytes starting at `offset` of the entry's own text.
void KeepPart(StackEntry* first, size_t offset, size_t length) {
  // Works in place on the entry's own bytes, so it needs no StringSpace room. memmove is needed
  // because source and target overlap when offset is smaller than length.
  if (length > 0 && offset > 0) std::memmove(first->data, first->data + offset, length);
  first->length = static_cast<int32_t>(length);
  first->type = 'C';
}

// A side below 0 pads on the left (PADL), above 0 on the right (PADR), and 0 on both sides with
// the odd fill on the right. For example, "ab" padded to width 5 gives " ab  ", with extra 3 and
// left 1.
void Pad(Machine& m, StackEntry* first, int side) {
  std::string_view text = TextOf(first);
  int32_t width = IntegerOf(first + 1);
  std::string_view fillText = TextOf(first + 2);
  // An empty fill argument means a blank; only the first byte of the fill text is used.
  char fill = fillText.empty() ? ' ' : fillText[0];
  // A negative width gives an empty result. A width no greater than the text length keeps the
  // text's first width bytes, in place.
  if (width < 0) return KeepPart(first, 0, 0);
  size_t n = static_cast<size_t>(width);
  if (n <= text.size()) return KeepPart(first, 0, n);
  // Room is reserved before the padded text is built, so a failed reservation only marks the entry
  // failed.
  if (!Reserve(m, first, n)) return;
  size_t extra = n - text.size();
  size_t left = side < 0 ? extra : side > 0 ? 0 : extra / 2;
  std::string padded(left, fill);
  padded.append(text).append(extra - left, fill);
  SetText(m, first, padded);
}

}  // namespace

void RoutineAllTrim(Machine&, StackEntry* first) {
  std::string_view text = TextOf(first);
  // Trailing blanks are removed first, so an all-blank text ends up empty with lead 0.
  text.remove_suffix(TrailingBlanks(text));
  size_t lead = LeadingBlanks(text);
  KeepPart(first, lead, text.size() - lead);
}

void RoutineAt(Machine& m, StackEntry* first) {
  std::string_view needle = TextOf(first), haystack = TextOf(first + 1);
  // Gives a 1-based position, or 0 when either text is empty or the needle is absent: AT("c",
  // "abc") is 3.
  size_t found = needle.empty() || haystack.empty() ? std::string_view::npos
                                                    : haystack.find(needle);
  SetNumber(m, first, found == std::string_view::npos ? 0 : static_cast<double>(found + 1));
}

void RoutineRat(Machine& m, StackEntry* first) {
  std::string_view needle = TextOf(first), haystack = TextOf(first + 1);
  // With an empty haystack the result is also 0, because rfind of a non-empty needle fails there.
  size_t found = needle.empty() ? std::string_view::npos : haystack.rfind(needle);
  SetNumber(m, first, found == std::string_view::npos ? 0 : static_cast<double>(found + 1));
}

void RoutineChr(Machine& m, StackEntry* first) {
  // Only the low 8 bits of the code are kept: 321 gives the byte 65.
  char c = static_cast<char>(static_cast<uint8_t>(IntegerOf(first)));
  SetText(m, first, std::string_view(&c, 1));
}

// QMCHAR and SPACE: that many blanks; a negative count fails.
void RoutineBlanks(Machine& m, StackEntry* first) {
  int32_t count = IntegerOf(first);
  if (count < 0) return Fail(first);
  if (!Reserve(m, first, static_cast<size_t>(count))) return;
  // The blanks are written straight over the numeric argument's bytes, after the room check.
  std::memset(first->data, ' ', static_cast<size_t>(count));
  first->length = count;
  first->type = 'C';
}

void RoutineLeft(Machine&, StackEntry* first) {
  int32_t count = IntegerOf(first + 1);
  // LEFT fails on a negative count, while RIGHT below treats a negative count as 0.
  if (count < 0) return Fail(first);
  KeepPart(first, 0, std::min(static_cast<size_t>(count), TextOf(first).size()));
}

void RoutineRight(Machine&, StackEntry* first) {
  int32_t count = IntegerOf(first + 1);
  size_t length = TextOf(first).size();
  size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), length);
  KeepPart(first, length - n, n);
}

void RoutineSubstr(Machine&, StackEntry* first) {
  size_t length = TextOf(first).size();
  // A start below 1 counts as 1. For example, SUBSTR("abcdef", 3, 10) uses offset 2 and keeps
  // min(10, 4) = 4 bytes, "cdef".
  int32_t start = std::max(IntegerOf(first + 1), 1);
  int32_t count = IntegerOf(first + 2);
  size_t offset = static_cast<size_t>(start - 1);
  if (offset >= length || count <= 0) return KeepPart(first, 0, 0);
  KeepPart(first, offset, std::min(static_cast<size_t>(count), length - offset));
}

void RoutineLen(Machine& m, StackEntry* first) { SetNumber(m, first, first->length); }

void RoutineLTrim(Machine&, StackEntry* first) {
  std::string_view text = TextOf(first);
  size_t lead = LeadingBlanks(text);
  KeepPart(first, lead, text.size() - lead);
}

// TRIM and RTRIM; the current work area may count the blanks removed.
void RoutineRTrim(Machine& m, StackEntry* first) {
  std::string_view text = TextOf(first);
  size_t removed = TrailingBlanks(text);
  // The counter belongs to the task's current area, not the evaluation area. It grows only when
  // that area has counting switched on.
  WORKAREA* current = AreaWorkArea(*m.task, m.task->currentArea);
  if (current != nullptr && current->trimmedBlankCounting != 0) {
    current->trimmedBlankCounter += static_cast<int32_t>(removed);
  }
  KeepPart(first, 0, text.size() - removed);
}

void RoutinePadL(Machine& m, StackEntry* first) { Pad(m, first, -1); }
void RoutinePadR(Machine& m, StackEntry* first) { Pad(m, first, 1); }
void RoutinePadC(Machine& m, StackEntry* first) { Pad(m, first, 0); }

void RoutineDescend(Machine& m, StackEntry* first) {
  // The key is zero-terminated in place because descendKey receives no length, and the reservation
  // covers that extra byte. Without an engine hook the text is returned unchanged.
  if (!Reserve(m, first, static_cast<size_t>(first->length))) return;
  first->data[first->length] = 0;
  first->type = 'C';
  EngineServices* engine = Engine();
  if (engine != nullptr && engine->descendKey != nullptr) {
    engine->descendKey(m.task, reinterpret_cast<char*>(first->data));
  }
}

}  // namespace qrd::expr
