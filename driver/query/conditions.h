// Conditions of a work area (filter, locate condition, scope condition):
// a driver-owned copy of the text beside its compiled expression.
#pragma once

#include "driver/dbf/table_state.h"
#include "driver/expr/expression.h"

namespace qrd::query {

struct Condition {
  char* text = nullptr;
  expr::CompiledExpr* compiled = nullptr;
};

// Compiles text as a condition against a blank record (the record buffer
// is kept in the old-image buffer meanwhile and put back). Null after
// raising 6800 with the text (it does not compile) or 7800 (its result is
// not logical).
expr::CompiledExpr* CompileCondition(WORKAREA* wa, dbf::TableState& state, const char* text);

// A condition holding a copy of text and the compiled expression, in engine
// memory. Null after raising 4000; the compiled expression is then freed.
Condition* MakeCondition(const char* text, expr::CompiledExpr* compiled);

// Releases the text, the compiled expression and the record; clears the
// pointer. Null is allowed.
void FreeCondition(Condition*& condition);

// A zero-terminated copy of text in engine memory, or null (4000 raised).
char* CopyText(const char* text);

// The table's filter and locate condition (null when none is set).
inline Condition* FilterOf(const dbf::TableState& state) {
  return static_cast<Condition*>(state.filter);
}
inline Condition* LocateOf(const dbf::TableState& state) {
  return static_cast<Condition*>(state.locate);
}

// Removes the filter (and forgets cached order positions). Used by
// dbfClearFilter, by a new query that replaces the filter, and on close.
void ClearFilter(dbf::TableState& state);
// Removes the locate condition.
void ClearLocate(dbf::TableState& state);

}  // namespace qrd::query
