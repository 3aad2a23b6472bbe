// Arithmetic on numbers and date values, and joining strings.
#include <cmath>
#include <string>

#include "driver/expr/routines.h"

namespace qrd::expr {

// Operands sit in consecutive stack entries: `first` is the left one, `first + 1` the right one,
// and the result overwrites the left entry.
void RoutinePower(Machine& m, StackEntry* first) {
  SetNumber(m, first, std::pow(NumberOf(first), NumberOf(first + 1)));
}

void RoutineMultiply(Machine& m, StackEntry* first) {
  SetNumber(m, first, NumberOf(first) * NumberOf(first + 1));
}

void RoutineDivide(Machine& m, StackEntry* first) {
  double divisor = NumberOf(first + 1);
  // A zero divisor yields 0 instead of an infinity or NaN, so "1/0" evaluates to 0.
  SetNumber(m, first, divisor == 0 ? 0 : NumberOf(first) / divisor);
}

void RoutineModulo(Machine& m, StackEntry* first) {
  double divisor = NumberOf(first + 1);
  // The same zero rule applies as for division; `fmod` keeps the sign of the dividend, so -7 % 4
  // gives -3.
  SetNumber(m, first, divisor == 0 ? 0 : std::fmod(NumberOf(first), divisor));
}

void RoutineAddNumbers(Machine& m, StackEntry* first) {
  SetNumber(m, first, NumberOf(first) + NumberOf(first + 1));
}

void RoutineAddDays(Machine& m, StackEntry* first) {
  // The sum is tagged with the type letter 'd', which ResultType reports as 'D', so a date plus
  // days stays a date.
  SetNumber(m, first, NumberOf(first) + NumberOf(first + 1), 'd');
}

// The right string already follows the left one in the StringSpace.
void RoutineConcat(Machine& m, StackEntry* first) {
  // Both lengths are widened to `size_t` before adding. If Reserve returns false, the routine
  // returns without touching the left entry's length or type.
  size_t total = static_cast<size_t>(first->length) + static_cast<size_t>(first[1].length);
  if (!Reserve(m, first, total)) return;
  first->length = static_cast<int32_t>(total);
  first->type = 'C';
}

void RoutineSubtractNumbers(Machine& m, StackEntry* first) {
  SetNumber(m, first, NumberOf(first) - NumberOf(first + 1));
}

void RoutineSubtractDays(Machine& m, StackEntry* first) {
  SetNumber(m, first, NumberOf(first) - NumberOf(first + 1), 'd');
}

// The trailing blanks (and zero bytes) of the left string move to the end.
void RoutineSubtractStrings(Machine& m, StackEntry* first) {
  std::string_view left = TextOf(first);
  std::string_view right = TextOf(first + 1);
  // Example: "ab  " - "cd" keeps "ab", appends "cd" and then the two blanks, giving "abcd  " with
  // the combined length.
  size_t kept = left.size();
  while (kept > 0 && (left[kept - 1] == ' ' || left[kept - 1] == 0)) --kept;
  std::string joined;
  joined.reserve(left.size() + right.size());
  joined.append(left.substr(0, kept)).append(right).append(left.substr(kept));
  SetText(m, first, joined);
}

}  // namespace qrd::expr
