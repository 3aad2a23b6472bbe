// Locate: dbfSetLocate finds the next record (forward or backward among the
// visible records) that meets the locate condition; dbfClearLocate.
#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/query/conditions.h"
#include "driver/query/skipping.h"
#include "driver/query/visibility.h"

namespace qrd::query {
namespace {

// Back to the record the search started from (the phantom record included).
void ReturnTo(WORKAREA* wa, uint32_t recno) { dbfGo(wa, recno); }

}  // namespace
}  // namespace qrd::query

using namespace qrd;
using namespace qrd::query;

QRD_EXPORT uint16_t QRD_CALL dbfSetLocate(WORKAREA* wa, DBSCOPEINFO* info) {
  if (!Prepare(wa, "L")) return 0;
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (info == nullptr) return RaiseError(kErrInvalidAddress);
  const uint16_t flags =
      info->flags != nullptr ? static_cast<uint16_t>(info->flags->data.i16) : 0;
  if ((flags & kLocateNewCondition) != 0) {
    const char* text = info->condition != nullptr ? info->condition->data.text : nullptr;
    expr::CompiledExpr* compiled = CompileCondition(wa, *state, text);
    if (compiled == nullptr) return 0;
    Condition* locate = MakeCondition(text, compiled);
    if (locate == nullptr) return 0;
    ClearLocate(*state);
    state->locate = locate;
    if (info->compiled != nullptr) info->compiled->data.ptr = compiled;
  }
  Condition* locate = LocateOf(*state);
  if (locate == nullptr) return RaiseError(kErrLocateUndefined);
  if (info->recordFound != nullptr) info->recordFound->data.i32 = 0;

  const int32_t dir = (flags & kLocateForward) != 0 ? 1 : -1;
  const uint32_t remembered = state->recno;
  if ((flags & kLocateContinue) != 0 && !SkipFiltered(wa, *state, dir)) return 0;
  while (!state->eof && !state->bof) {
    if (!dbf::LoadCurrent(wa, *state)) {
      ReturnTo(wa, remembered);
      return 0;
    }
    // The record the search starts on counts only when it is visible; the
    // others were reached by filtered skips.
    bool failed = false;
    if (RecordVisible(wa, *state) && expr::EvaluateCondition(wa, locate->compiled, &failed)) {
      if (info->recordFound != nullptr) info->recordFound->data.i32 = static_cast<int32_t>(state->recno);
      state->found = true;
      return 1;
    }
    if (failed || !SkipFiltered(wa, *state, dir)) {
      ReturnTo(wa, remembered);
      return 0;
    }
  }
  ReturnTo(wa, remembered);
  state->found = false;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfClearLocate(WORKAREA* wa) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state != nullptr) ClearLocate(*state);
  return 1;
}
