// The evaluation machine: runs postfix code over a value stack whose bytes
// live one after another in the task's StringSpace.
#include <cstring>

#include "driver/dbf/dates.h"
#include "driver/expr/areas.h"
#include "driver/expr/compiled_block.h"
#include "driver/expr/expression.h"
#include "driver/expr/field_refs.h"
#include "driver/expr/machine.h"
#include "driver/expr/routines.h"
#include "driver/expr/value_text.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::expr {
namespace {

size_t UsedBytes(const Machine& m) { return kStringSpaceSize - FreeBytes(m); }

// Whether the row only compares its two arguments, reading them and writing
// its result over the first.
bool OnlyCompares(const ExprRow& row) {
  const Routine routine = row.routine;
  return routine == RoutineEqual || routine == RoutineExactEqual ||
         routine == RoutineNotEqual || routine == RoutineLess || routine == RoutineLessEqual ||
         routine == RoutineGreater || routine == RoutineGreaterEqual;
}

// A fresh stack entry whose bytes start at the free part of the StringSpace.
StackEntry* FreshEntry(Machine& m) {
  StackEntry* e = &m.stack[m.top];
  e->type = 0;
  e->length = 0;
  e->data = m.space + UsedBytes(m);
  e->null = false;
  return e;
}

// Pushes a string literal. When a comparison takes it next as its right
// argument, the entry reads the literal's bytes in the code instead of a
// copy; the StringSpace is counted as for a copy, so room and errors are the
// same either way.
bool PushString(Machine& m, StackEntry* e, const uint16_t* code) {
  std::string_view text(reinterpret_cast<const char*>(code + 2), code[1]);
  const uint16_t next = code[1 + InlineItems(code)];
  if (!IsRowOpcode(next) || !OnlyCompares(m.rows[next - kFirstRowOpcode])) {
    return SetText(m, e, text, 'C');
  }
  if (!Reserve(m, e, text.size())) return false;
  e->data = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(text.data()));
  e->type = 'C';
  e->length = static_cast<int32_t>(text.size());
  return true;
}

// Pushes an operand onto the stack; false after an error.
bool PushOperand(Machine& m, const uint16_t* code) {
  if (m.top >= kMaxStackValues) return RaiseError(kErrMaxParameters);
  StackEntry* e = FreshEntry(m);
  e->opcode = code[0];
  bool pushed;
  switch (code[0]) {
    case kOpString:
      pushed = PushString(m, e, code);
      break;
    case kOpNumber:
      pushed = SetNumber(m, e, LiteralNumber(code), 'N');
      break;
    default:
      pushed = PushField(m, code[0], code[1], code[2]);
      break;
  }
  if (!pushed) return false;
  m.task->freeStringSpace = static_cast<uint16_t>(m.task->freeStringSpace - e->length);
  ++m.top;
  return true;
}

// Runs a row's routine on its arguments; false after a failure.
bool Apply(Machine& m, uint16_t opcode) {
  const ExprRow& row = m.rows[opcode - kFirstRowOpcode];
  const int count = row.paramCount;
  StackEntry* first;
  if (count == 0) {
    if (m.top >= kMaxStackValues) return RaiseError(kErrMaxParameters);
    first = FreshEntry(m);
  } else {
    if (count > m.top) return RaiseError(kErrExpressionType);
    first = &m.stack[m.top - count];
    // The arguments' bytes are free for the routine's result.
    int32_t freed = first[0].length;
    if (count > 1) freed += first[1].length;
    if (count > 2) freed += first[2].length;
    m.task->freeStringSpace = static_cast<uint16_t>(m.task->freeStringSpace + freed);
  }
  first->opcode = opcode;
  row.routine(m, first);
  if (opcode >= kFirstUdfSlot) m.evalState = DriverTableState(*m.task, m.evalAreaNumber);
  if (first->length < 0) return false;
  m.top = static_cast<int>(first - m.stack) + 1;
  m.task->freeStringSpace = static_cast<uint16_t>(m.task->freeStringSpace - first->length);
  return true;
}

// Code items of a field operand, a numeric literal, and both together with
// a second literal.
constexpr size_t kFieldItems = 3;
constexpr size_t kNumberItems = 5;
constexpr size_t kFieldPartItems = kFieldItems + 2 * kNumberItems + 1;

// Whether the code at `at` is SUBSTR of a character field by two numeric
// literals. The items are read one by one only while they match, so no read
// goes past the end marker.
bool IsFieldPart(const Machine& m, const uint16_t* at) {
  const uint16_t* first = at + kFieldItems;
  const uint16_t* second = first + kNumberItems;
  const uint16_t* call = second + kNumberItems;
  return at[0] == kOpCharField && first[0] == kOpNumber && second[0] == kOpNumber &&
         IsRowOpcode(call[0]) && m.rows[call[0] - kFirstRowOpcode].routine == RoutineSubstr;
}

// Pushes SUBSTR(field, start, count) in one step when it can: 1 when done,
// 0 after a failure, -1 when the general path must run.
int PushFieldPart(Machine& m, const uint16_t* at) {
  if (m.top + 2 >= kMaxStackValues) return -1;
  const uint16_t* call = at + kFieldPartItems - 1;
  StackEntry* e = FreshEntry(m);
  PartPush pushed = PushCharFieldPart(m, at[1], at[2], LiteralNumber(at + kFieldItems),
                                      LiteralNumber(at + kFieldItems + kNumberItems));
  if (pushed == PartPush::kNotDirect) return -1;
  if (pushed == PartPush::kFailed) return 0;
  e->opcode = call[0];
  m.task->freeStringSpace = static_cast<uint16_t>(m.task->freeStringSpace - e->length);
  ++m.top;
  return 1;
}

bool RunCode(Machine& m, const uint16_t* code) {
  const uint16_t* at = code;
  for (uint16_t op = *at; op != kEndMarker; op = *at) {
    if (IsRowOpcode(op)) {
      if (!Apply(m, op)) return false;
      ++at;
    } else if (op < kFirstRowOpcode) {
      if (op == kOpCharField && IsFieldPart(m, at)) {
        int done = PushFieldPart(m, at);
        if (done == 0) return false;
        if (done == 1) {
          at += kFieldPartItems;
          continue;
        }
      }
      if (!PushOperand(m, at)) return false;
      at += 1 + InlineItems(at);
    } else {
      return RaiseError(kErrExpressionType);
    }
  }
  return m.top == 1 || RaiseError(kErrExpressionType);
}

// Numeric text to a number and a date value to "CCYYMMDD" text, in place.
void ConvertForCaller(TaskContext& task, uint8_t* result) {
  if (task.resultType == 'n') {
    double value = NumberOfText({reinterpret_cast<const char*>(result), task.resultLength});
    std::memcpy(result, &value, sizeof value);
    task.resultType = 'N';
    task.resultLength = sizeof value;
  } else if (task.resultType == 'd') {
    double value;
    std::memcpy(&value, result, sizeof value);
    std::memcpy(result, DateTextOfValue(value).data(), dbf::kDateTextLength);
    task.resultType = 'D';
    task.resultLength = dbf::kDateTextLength;
  }
  result[task.resultLength] = 0;
}

const uint8_t* Run(WORKAREA* wa, const CompiledExpr* expr, bool convert) {
  TaskContext* task = wa != nullptr && wa->task != nullptr ? wa->task : CurrentTask();
  if (task == nullptr || expr == nullptr) return nullptr;
  Machine m;
  m.task = task;
  m.space = reinterpret_cast<uint8_t*>(task->scratchBuffer);
  m.rows = Rows();
  m.evalAreaNumber = CompiledArea(expr);
  m.evalArea = AreaWorkArea(*task, m.evalAreaNumber);
  m.evalState = DriverTableState(*task, m.evalAreaNumber);
  task->evaluatingMark = 1;
  task->freeStringSpace = kStringSpaceSize;
  task->evaluationArea = m.evalAreaNumber;
  bool ok = RunCode(m, CodeOf(expr));
  task->evaluatingMark = 0;
  if (!ok) return nullptr;
  const StackEntry& result = m.stack[0];
  task->resultType = result.type;
  task->resultLength = static_cast<uint16_t>(result.length);
  task->resultDecimals = 0;
  if (static_cast<size_t>(result.length) + FreeBytes(m) != kStringSpaceSize) {
    RaiseError(kErrExpressionLength);
  }
  m.space[result.length] = 0;
  if (convert) ConvertForCaller(*task, m.space);
  return m.space;
}

}  // namespace

const uint8_t* Evaluate(WORKAREA* wa, const CompiledExpr* expr) { return Run(wa, expr, true); }

const uint8_t* EvaluateRaw(WORKAREA* wa, const CompiledExpr* expr) {
  return Run(wa, expr, false);
}

ResultShape LastResult(const TaskContext& task) {
  return {task.resultType, task.resultLength, task.resultDecimals};
}

bool EvaluateCondition(WORKAREA* wa, const CompiledExpr* expr, bool* failed) {
  const uint8_t* result = Evaluate(wa, expr);
  TaskContext* task = wa != nullptr && wa->task != nullptr ? wa->task : CurrentTask();
  bool bad = result == nullptr || task->resultType != 'L';
  if (failed != nullptr) *failed = bad;
  if (bad) return false;
  int32_t value;
  std::memcpy(&value, result, sizeof value);
  return value != 0;
}

}  // namespace qrd::expr
