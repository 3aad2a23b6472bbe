// EMPTY, ISNULL and IIF.
#include <cstring>

#include "driver/dbf/dates.h"
#include "driver/expr/routines.h"
#include "driver/expr/value_text.h"

namespace qrd::expr {
namespace {

// 'C' and 'D' count as empty when all blanks (zero length too), 'N' when zero, 'L' when false and
// 'd' when a blank date value; any other type is never empty.
bool IsEmptyValue(const StackEntry* e) {
  switch (e->type) {
    case 'C':
    case 'D':
      return IsAllBlanks(TextOf(e));
    case 'N':
      return NumberOf(e) == 0;
    case 'L':
      return !LogicalOf(e);
    case 'd':
      return dbf::IsBlankDateValue(NumberOf(e));
    default:
      return false;
  }
}

}  // namespace

void RoutineEmpty(Machine& m, StackEntry* first) { SetLogical(m, first, IsEmptyValue(first)); }

void RoutineIsNull(Machine& m, StackEntry* first) {
  bool null;
  switch (first->type) {
    case 'C':
      null = IsAllBlanks(TextOf(first));
      break;
    case 'D':
      // A 'D' entry is null in either of its two blank shapes, with or without the slashes.
      null = TextOf(first) == "  /  /  " || TextOf(first) == "        ";
      break;
    case 'L':
    case 'N':
      null = first->null;
      break;
    case 'd':
      null = dbf::IsBlankDateValue(NumberOf(first));
      break;
    case 'n':
      // Empty text is not null here, unlike NumericTextIsNull.
      null = !TextOf(first).empty() && TextOf(first)[0] == '*';
      break;
    default:
      null = false;
  }
  // A false second argument inverts the test: a blank 'C' with false gives false.
  if (!LogicalOf(first + 1)) null = !null;
  SetLogical(m, first, null);
}

// The chosen value moves to where the condition was.
void RoutineIif(Machine&, StackEntry* first) {
  const StackEntry* chosen = LogicalOf(first) ? first + 1 : first + 2;
  // memmove rather than memcpy, since both buffers lie in the same stack and may overlap.
  std::memmove(first->data, chosen->data, static_cast<size_t>(chosen->length));
  first->type = chosen->type;
  first->length = chosen->length;
  first->null = chosen->null;
}

}  // namespace qrd::expr
