// Closing a table: dbfClose.
#include "driver/dbf/header_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfClose(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state == nullptr) return 1;
  // A failed commit is reported but does not keep the table open.
  bool result = qrd::Prepare(wa, "C");
  ClearChildRelations(wa);
  ReleaseQueryState(*state);

  if (!CloseOrders(wa, *state)) result = false;
  CloseMemoFile(wa, *state);
  qrd::Release(wa->workBlock);
  wa->workBlock = nullptr;

  if (state->file != nullptr) {
    bool released = ReleaseAllLocks(*state);
    bool headerLocked = LockHeader(wa, *state);
    if (!released || !headerLocked) result = false;
    state->cachedCount = -1;
    RecordCount(*state);
    StampHeaderDate(state->header, wa->task);
    if (!state->readOnly && state->modified && result && !WriteHeaderImage(*state)) result = false;
    if (headerLocked && !UnlockHeader(*state)) result = false;
    // Writes still gathered go to the file now; a failure there is the close's.
    if (qrd::files::Close(state->file) != 0) result = false;
    state->file = nullptr;
  }
  DiscardTableState(wa);
  return result ? 1 : 0;
}
