/*
 * Runs the preparation steps named by the letters of steps, in order, and returns false at the
 * first one that fails, so the later steps never run. Letters other than R, C, L and W are
 * skipped.
 */
#include "driver/dbf/preparation.h"

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

namespace qrd {

bool Prepare(WORKAREA* wa, const char* steps) {
  for (const char* step = steps; *step != '\0'; ++step) {
    dbf::TableState* state = dbf::StateOf(wa);
    switch (*step) {
      case 'R':
        // 'R' acts only when a relation is pending.
        if (wa != nullptr && wa->pendingRelation != nullptr && dbfForceRel(wa) == 0) return false;
        break;
      case 'C':
        if (state != nullptr && !dbf::CommitPending(wa, *state)) return false;
        break;
      case 'L':
        if (state != nullptr && !dbf::LoadCurrent(wa, *state)) return false;
        break;
      case 'W':
        if (state != nullptr && state->readOnly) return RaiseError(kErrReadOnly);
        break;
    }
  }
  return true;
}

}  // namespace qrd
