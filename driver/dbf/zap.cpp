// Removing every record: dbfZap.
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/dbf/table_maintenance.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfZap(WORKAREA* wa) {
  // Returns 0 without raising when Prepare refuses; the checks that follow raise their own
  // work-area and exclusive-use errors.
  if (!qrd::Prepare(wa, "W")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (state->shared) return qrd::RaiseError(qrd::kErrExclusiveRequired);
  if (!TableChangeAllowed(wa, *state)) return 0;
  // Whatever the buffer owed belongs to records that are about to go.
  state->hot = false;
  state->appendPending = 0;
  if (!TruncateWithEndMarker(state->file, state->headerLength)) return 0;

  // Orders are rebuilt only when some are open. After truncation, each later failure only clears
  // result, and the remaining steps still run.
  bool result = !OrdersOpen(*state) || RebuildOrders(wa, *state);
  state->cachedCount = -1;
  if (!RebuildQuery(wa, *state)) result = false;
  RecordCount(*state);
  state->headerOwed = true;
  state->modified = true;
  if (!FlushTable(wa, *state)) result = false;

  GoPhantom(*state);
  // The emptied table leaves the work area on a phantom record 1 with both bof and eof set.
  state->recno = 1;
  state->bof = true;
  state->eof = true;
  if (HasFieldOfType(*state, "GMV") && !RecreateMemoFile(wa, *state)) result = false;
  return result ? 1 : 0;
}
