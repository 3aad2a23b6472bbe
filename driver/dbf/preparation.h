// The preparation that a dbf function performs before its own work, stated
// as a string of step letters performed in order:
//   R  settle a pending relation (position this area as its parent demands)
//   C  commit pending changes (owed header, or a hot record buffer)
//   L  load the current record when the buffer does not hold it
//   W  refuse a read-only table with error 2000
// Every export states its steps in one line: `if (!Prepare(wa, "RWL")) return 0;`
// It is inline, and each step tests its cheap condition first, because
// record reads and evaluations call it once per record.
#pragma once

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/records.h"

namespace qrd {

inline bool Prepare(WORKAREA* wa, const char* steps) {
  for (const char* step = steps; *step != '\0'; ++step) {
    dbf::TableState* state = dbf::StateOf(wa);
    switch (*step) {
      case 'R':
        if (wa != nullptr && wa->pendingRelation != nullptr && dbfForceRel(wa) == 0) return false;
        break;
      case 'C':
        if (state != nullptr && (state->headerOwed || state->hot) &&
            !dbf::CommitPending(wa, *state)) {
          return false;
        }
        break;
      case 'L':
        if (state != nullptr && !state->loaded && !dbf::LoadCurrent(wa, *state)) return false;
        break;
      case 'W':
        if (state != nullptr && state->readOnly) return RaiseError(kErrReadOnly);
        break;
    }
  }
  return true;
}

}  // namespace qrd
