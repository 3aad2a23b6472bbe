#include "driver/expr/type_check.h"

#include "driver/expr/compiled_block.h"
#include "driver/expr/expr_table.h"
#include "driver/expr/machine.h"
#include "driver/frame/errors.h"

namespace qrd::expr {
namespace {

struct TypedValue {
  char type;
  uint16_t* operand;  // the operand's opcode item when it is a field, else null
};

char OperandType(uint16_t opcode) {
  static const char kTypes[] = {'C', 'L', 'd', 'D', 'N', 'n', 'C', 'N'};
  return kTypes[opcode];
}

// Whether an argument fits a parameter type; a date field read as text fits
// a date value and a numeric field read as text fits a number.
bool Fits(const TypedValue& arg, char param) {
  if (arg.type == param) return true;
  if (arg.operand == nullptr) return false;
  return (param == 'd' && *arg.operand == kOpDateTextField) ||
         (param == 'N' && *arg.operand == kOpNumericTextField);
}

bool RowFits(const ExprRow& row, const TypedValue* args) {
  for (uint16_t i = 0; i < row.paramCount; ++i) {
    if (row.paramTypes[i] == 0 || !Fits(args[i], row.paramTypes[i])) return false;
  }
  return true;
}

}  // namespace

char TypeCheck(uint16_t* code) {
  TypedValue stack[kMaxStackValues];
  int top = 0;
  for (uint16_t* at = code; *at != kEndMarker; at += 1 + InlineItems(at)) {
    uint16_t op = *at;
    if (op < kFirstRowOpcode) {
      if (top == kMaxStackValues) return RaiseError(kErrMaxParameters), 0;
      bool field = op <= kOpNumericTextField;
      stack[top++] = {OperandType(op), field ? at : nullptr};
      continue;
    }
    const ExprRow& emitted = RowOf(op);
    int count = emitted.paramCount;
    if (count > top) return RaiseError(kErrExpressionType), 0;
    TypedValue* args = stack + top - count;
    uint16_t chosen = 0;
    for (uint16_t candidate = op; IsRowOpcode(candidate); ++candidate) {
      const ExprRow& row = RowOf(candidate);
      if (row.family != emitted.family || row.paramCount != emitted.paramCount) break;
      if (RowFits(row, args)) {
        chosen = candidate;
        break;
      }
      // Every user-defined function is checked against its own row only.
      if (row.family == kUdfFamily) break;
    }
    if (chosen == 0) return RaiseError(kErrTypeMismatch), 0;
    const ExprRow& row = RowOf(chosen);
    for (int i = 0; i < count; ++i) {
      if (args[i].type == row.paramTypes[i] || args[i].operand == nullptr) continue;
      *args[i].operand = row.paramTypes[i] == 'd' ? kOpDateField : kOpNumericField;
    }
    *at = chosen;
    top -= count;
    if (top == kMaxStackValues) return RaiseError(kErrMaxParameters), 0;
    stack[top++] = {row.resultType, nullptr};
  }
  if (top != 1) return RaiseError(kErrExpressionType), 0;
  return stack[0].type;
}

}  // namespace qrd::expr
