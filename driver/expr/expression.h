// The expression language as the other layers of the driver use it: index
// keys, FOR conditions, filters, locate conditions, relations and text copies
// compile a text once and evaluate it against the current record many times.
//
// Compile and Evaluate run in the calling task; failures have raised their
// numbered error through the engine when these functions return null.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::expr {

// A compiled expression: one engine-memory block holding the source text,
// the area that was current at compile time, the postfix code and an end
// marker. Owned by whoever compiled it; release it with FreeCompiled.
struct CompiledExpr;

// Compiles text in the work area's task. The area current in the task is
// the one whose record functions (RECNO(), DELETED() ...) the expression
// reports. Returns null after raising the error. A fixable operator ("=>",
// "=<") is rewritten in the stored source text and a warning is raised.
CompiledExpr* Compile(WORKAREA* wa, const char* text);

// Releases a compiled expression (null is allowed).
void FreeCompiled(CompiledExpr* expr);

// The source text the expression was compiled from (zero-terminated).
const char* SourceText(const CompiledExpr* expr);
// The area that was current when the expression was compiled.
uint16_t CompiledArea(const CompiledExpr* expr);

// When the whole expression is one field reference (an index key such as
// AMOUNT): its area and 1-based field number. False otherwise.
bool SingleFieldOf(const CompiledExpr* expr, uint16_t* area, uint16_t* fieldNumber);

// Type letter of the result as the type check found it, mapped like
// Evaluate's results: 'C', 'N', 'L' or 'D'.
char ResultType(const CompiledExpr* expr);

// Evaluates against the current records. Returns the result bytes (valid
// until the next evaluation in the same task), followed by a zero byte, or
// null after an error. The result is converted for callers: numeric text
// becomes an 8-byte double ('N') and a date value becomes "CCYYMMDD" text
// ('D', eight blanks for an empty date), so the type is 'C', 'N', 'L' or 'D'.
// A logical result is a 32-bit integer, nonzero for true.
const uint8_t* Evaluate(WORKAREA* wa, const CompiledExpr* expr);

// As Evaluate, without the conversion: the type may also be 'n' (numeric
// text) or 'd' (an 8-byte day number).
const uint8_t* EvaluateRaw(WORKAREA* wa, const CompiledExpr* expr);

// Type, length and decimals of the last compile or evaluation in the task.
struct ResultShape {
  char type = 0;
  uint16_t length = 0;
  int16_t decimals = 0;
};
ResultShape LastResult(const TaskContext& task);

// Convenience for FOR conditions and filters: evaluates a logical
// expression. Returns false after an error (with *failed set when given)
// or when the result is not logical.
bool EvaluateCondition(WORKAREA* wa, const CompiledExpr* expr, bool* failed = nullptr);

}  // namespace qrd::expr
