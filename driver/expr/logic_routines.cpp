// Logical constants and the operators NOT, AND, OR.
#include "driver/expr/routines.h"

namespace qrd::expr {

void RoutineTrue(Machine& m, StackEntry* first) { SetLogical(m, first, true); }
void RoutineFalse(Machine& m, StackEntry* first) { SetLogical(m, first, false); }
void RoutineNot(Machine& m, StackEntry* first) { SetLogical(m, first, !LogicalOf(first)); }
// Both operands are already on the stack as first and first + 1. The result overwrites first, and
// first + 1 is read before that write.
void RoutineAnd(Machine& m, StackEntry* first) {
  SetLogical(m, first, LogicalOf(first) && LogicalOf(first + 1));
}
void RoutineOr(Machine& m, StackEntry* first) {
  SetLogical(m, first, LogicalOf(first) || LogicalOf(first + 1));
}

}  // namespace qrd::expr
