/*
 * Builds, stores and frees a work area's conditions. CompileCondition compiles against a blank
 * record, keeping the current record in the old-image buffer meanwhile and restoring it
 * afterwards, and refuses non-logical results. MakeCondition takes ownership of the compiled
 * expression and pairs it with an engine-memory copy of the text. ClearFilter, ClearLocate and
 * ReleaseConditions free these through FreeCondition and null the state's pointers.
 */
#include "driver/query/conditions.h"

#include <cstring>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/expr/areas.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::query {

expr::CompiledExpr* CompileCondition(WORKAREA* wa, dbf::TableState& state, const char* text) {
  if (text == nullptr) text = "";
  // Needs both buffers. The old-image buffer's previous contents are overwritten by the record.
  const bool haveBuffer = state.record != nullptr && state.oldImage != nullptr;
  const bool wasLoaded = state.loaded;
  if (haveBuffer) {
    std::memcpy(state.oldImage, state.record, state.recordLength);
    dbf::BlankRecord(state);
  }
  expr::CompiledExpr* compiled = nullptr;
  if (wa != nullptr && wa->task != nullptr) {
    // Unqualified field names are this table's.
    expr::CurrentAreaSwitch current(*wa->task, wa->areaNumber);
    compiled = expr::Compile(wa, text);
  } else {
    compiled = expr::Compile(wa, text);
  }
  if (haveBuffer) {
    std::memcpy(state.record, state.oldImage, state.recordLength);
    // The loaded flag goes back with the bytes, so the blanking leaves no trace.
    state.loaded = wasLoaded;
  }
  if (compiled == nullptr) {
    RaiseErrorText(kErrEvaluation, text);
    return nullptr;
  }
  // A result that is not logical is freed here, so the caller gets null and nothing is left
  // allocated.
  if (expr::ResultType(compiled) != 'L') {
    expr::FreeCompiled(compiled);
    RaiseError(kErrForNotLogical);
    return nullptr;
  }
  return compiled;
}

char* CopyText(const char* text) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(Allocate(static_cast<uint32_t>(length + 1)));
  if (copy == nullptr) {
    RaiseError(kErrAllocation);
    return nullptr;
  }
  std::memcpy(copy, text, length + 1);
  return copy;
}

Condition* MakeCondition(const char* text, expr::CompiledExpr* compiled) {
  auto* condition = static_cast<Condition*>(Allocate(sizeof(Condition)));
  // CopyText is tried only if the struct was allocated, and it raises its own error. 4000 is
  // therefore raised once on either failure, and the compiled expression is freed in both cases.
  char* copy = condition != nullptr ? CopyText(text) : nullptr;
  if (copy == nullptr) {
    if (condition == nullptr) RaiseError(kErrAllocation);
    Release(condition);
    expr::FreeCompiled(compiled);
    return nullptr;
  }
  condition->text = copy;
  condition->compiled = compiled;
  return condition;
}

void FreeCondition(Condition*& condition) {
  if (condition == nullptr) return;
  Release(condition->text);
  expr::FreeCompiled(condition->compiled);
  Release(condition);
  condition = nullptr;
}

void ClearFilter(dbf::TableState& state) {
  // FreeCondition nulls only the local copy, so state.filter is cleared separately.
  Condition* filter = FilterOf(state);
  FreeCondition(filter);
  state.filter = nullptr;
  dbf::ResetOrderPositions(state);
}

void ClearLocate(dbf::TableState& state) {
  Condition* locate = LocateOf(state);
  FreeCondition(locate);
  state.locate = nullptr;
}

}  // namespace qrd::query

namespace qrd::dbf {

// Unlike ClearFilter, this leaves cached order positions alone.
void ReleaseConditions(TableState& state) {
  query::Condition* filter = query::FilterOf(state);
  query::Condition* locate = query::LocateOf(state);
  query::FreeCondition(filter);
  query::FreeCondition(locate);
  state.filter = nullptr;
  state.locate = nullptr;
}

}  // namespace qrd::dbf
