#include "driver/query/visibility.h"

#include <optional>

#include "driver/dbf/record_access.h"
#include "driver/expr/areas.h"
#include "driver/dbf/table_hooks.h"
#include "driver/query/conditions.h"
#include "driver/query/scope.h"

namespace qrd::query {
namespace {

bool HidesDeleted(const WORKAREA* wa) { return wa->task != nullptr && wa->task->deleted != 0; }

Condition* ScopeCondition(const dbf::TableState& state) {
  ScopeData* scope = CurrentScope(state);
  return scope != nullptr ? scope->condition : nullptr;
}

bool Hide(WORKAREA* wa, HiddenReason reason) {
  wa->hiddenReason = reason;
  return false;
}

}  // namespace

bool VisibilityRulesActive(const WORKAREA* wa, const dbf::TableState& state) {
  return ScopeCondition(state) != nullptr || FilterOf(state) != nullptr || HidesDeleted(wa) ||
         dbf::QueryBitmapActive(state);
}

bool RecordVisible(WORKAREA* wa, dbf::TableState& state) {
  wa->hiddenReason = kVisible;
  if (!VisibilityRulesActive(wa, state)) return true;
  // The conditions read this area's record functions (RECNO(), DELETED()).
  std::optional<expr::CurrentAreaSwitch> current;
  if (wa->task != nullptr) current.emplace(*wa->task, wa->areaNumber);
  // Each rule hides the record from the first one that says so; a record
  // that cannot be read is hidden by the first rule that needs it.
  if (Condition* scope = ScopeCondition(state)) {
    if (!dbf::LoadCurrent(wa, state) || !expr::EvaluateCondition(wa, scope->compiled)) {
      return Hide(wa, kHiddenByScope);
    }
  }
  if (Condition* filter = FilterOf(state)) {
    if (!dbf::LoadCurrent(wa, state) || !expr::EvaluateCondition(wa, filter->compiled)) {
      return Hide(wa, kHiddenByFilter);
    }
  }
  if (HidesDeleted(wa)) {
    if (!dbf::LoadCurrent(wa, state) || dbf::IsDeletedStatus(state.record[0])) {
      return Hide(wa, kHiddenDeleted);
    }
  }
  if (dbf::QueryBitmapActive(state)) {
    if (!QueryBitSet(state, state.recno)) return Hide(wa, kHiddenByQuery);
    if (!dbf::LoadCurrent(wa, state) || !QueryAllowsCurrent(wa, state)) {
      return Hide(wa, kHiddenByQuery);
    }
  }
  return true;
}

}  // namespace qrd::query
