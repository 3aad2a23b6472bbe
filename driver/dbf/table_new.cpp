// Preparing a work area for a new table: dbfNew and dbfSetFieldExtent.
#include "driver/dbf/path_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_memory.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

using namespace qrd::dbf;

// The state keeps record length 0 until fields are added, and sits at record 1 with eof set. A bad
// file name discards the state and raises the create error with the name as given.
QRD_EXPORT uint16_t QRD_CALL dbfNew(WORKAREA* wa, DBOPENINFO* info) {
  if (wa == nullptr || info == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  TableState* state = AttachTableState(wa, info);
  if (state == nullptr) return 0;
  const char* name = info->fileName != nullptr ? info->fileName : "";
  if (!FormTablePath(name, ".DBF", state->path, sizeof(state->path))) {
    DiscardTableState(wa);
    info->areaNumber = 0;
    return qrd::RaiseErrorText(qrd::kErrFileCreate, name);
  }
  state->recordLength = 0;
  state->recno = 1;
  state->eof = true;
  info->areaNumber = wa->task->currentArea;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfSetFieldExtent(WORKAREA* wa, uint16_t count) {
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  // Fields can be set only while no file is attached to the state.
  if (state->file != nullptr) return qrd::RaiseError(qrd::kErrFieldAddition);
  if (!AllocateFields(*state, count)) {
    // A failed allocation drops the whole table state, not just the field array.
    DiscardTableState(wa);
    return 0;
  }
  wa->fieldExtent = count;
  return 1;
}
