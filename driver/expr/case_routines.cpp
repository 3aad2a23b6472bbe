// Case conversion of ANSI and OEM text, in place: the result has the length
// of the argument and takes its bytes.
#include <cstddef>

#include "driver/expr/routines.h"
#include "platform/ascii_case.h"
#include "platform/code_page.h"

namespace qrd::expr {
namespace {

using InPlace = void (*)(char* text, size_t length);

void AsciiUpperInPlace(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = platform::AsciiUpper(text[i]);
}

void AsciiLowerInPlace(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = platform::AsciiLower(text[i]);
}

void Convert(Machine& m, StackEntry* first, InPlace convert) {
  convert(reinterpret_cast<char*>(first->data), static_cast<size_t>(first->length));
  SetText(m, first, TextOf(first));
}

// In OEM text the task may ask for only the ASCII letters to change.
bool AsciiOnly(const Machine& m) { return EvalAreaOem(m) && m.task->asciiOnlyCase != 0; }

}  // namespace

// The table's text is ANSI, or OEM when its flag says so.
void RoutineUpper(Machine& m, StackEntry* first) {
  if (!EvalAreaOem(m)) return Convert(m, first, platform::AnsiUpperInPlace);
  Convert(m, first, AsciiOnly(m) ? AsciiUpperInPlace : platform::OemUpperInPlace);
}

void RoutineLower(Machine& m, StackEntry* first) {
  if (!EvalAreaOem(m)) return Convert(m, first, platform::AnsiLowerInPlace);
  Convert(m, first, AsciiOnly(m) ? AsciiLowerInPlace : platform::OemLowerInPlace);
}

void RoutineOemUpper(Machine& m, StackEntry* first) {
  Convert(m, first, AsciiOnly(m) ? AsciiUpperInPlace : platform::OemUpperInPlace);
}

void RoutineOemLower(Machine& m, StackEntry* first) {
  Convert(m, first, AsciiOnly(m) ? AsciiLowerInPlace : platform::OemLowerInPlace);
}

}  // namespace qrd::expr
