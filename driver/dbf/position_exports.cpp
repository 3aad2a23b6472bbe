// Where the table stands: dbfGo, dbfRecCount, dbfRecno, dbfBof, dbfEof, dbfFound.
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

using namespace qrd::dbf;

// Moves to record recno and loads it. A recno of 0, or one past the last record, goes to the
// phantom record and returns 0 without raising an error.
QRD_EXPORT uint16_t QRD_CALL dbfGo(WORKAREA* wa, uint32_t recno) {
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  // Changes of the current record go to the file before the buffer moves on,
  // also when it moves to the phantom record.
  if (!CommitPending(wa, *state)) return 0;
  uint32_t count = RecordCountReaching(*state, recno);
  if (recno == 0 || recno == count + 1) {
    // found is saved around GoPhantom, so the move keeps the flag as it was.
    bool found = state->found;
    GoPhantom(*state);
    state->found = found;
    return 0;
  }
  // If the table is empty, any other recno falls through to the read. Otherwise, with a count of
  // 5, recno 6 goes to the phantom and recno 7 raises kErrRecordNumber.
  if (count > 0 && recno > count) return qrd::RaiseError(qrd::kErrRecordNumber);
  if (!FlushTable(wa, *state)) return 0;
  state->bof = false;
  state->eof = false;
  state->readOnward = false;
  if (!ReadRecord(wa, *state, recno)) return 0;
  // With an order active, LocateCurrentKey runs after the read, so it sees the record just loaded.
  if (state->currentOrder != nullptr && !LocateCurrentKey(wa, *state)) return 0;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfRecCount(WORKAREA* wa, uint32_t* count) {
  TableState* state = StateOf(wa);
  *count = state != nullptr ? RecordCount(*state) : 0;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfRecno(WORKAREA* wa, VALUE* value) {
  if (!qrd::Prepare(wa, "R")) return 0;
  TableState* state = StateOf(wa);
  uint32_t recno = state != nullptr ? state->recno : 0;
  // Record numbers above INT32_MAX do not fit the signed value and are reported as 0.
  value->data.i32 = recno > INT32_MAX ? 0 : static_cast<int32_t>(recno);
  return 1;
}

namespace {

// Shared by dbfBof, dbfEof and dbfFound. member points at one bool of TableState, which is read
// after any pending relation is settled. A null state reads as 0.
uint16_t CopyFlag(WORKAREA* wa, int32_t* flag, bool TableState::*member) {
  if (!qrd::Prepare(wa, "R")) return 0;
  TableState* state = StateOf(wa);
  *flag = (state != nullptr && state->*member) ? 1 : 0;
  return 1;
}

}  // namespace

QRD_EXPORT uint16_t QRD_CALL dbfBof(WORKAREA* wa, int32_t* flag) {
  return CopyFlag(wa, flag, &TableState::bof);
}

QRD_EXPORT uint16_t QRD_CALL dbfEof(WORKAREA* wa, int32_t* flag) {
  return CopyFlag(wa, flag, &TableState::eof);
}

QRD_EXPORT uint16_t QRD_CALL dbfFound(WORKAREA* wa, int32_t* flag) {
  return CopyFlag(wa, flag, &TableState::found);
}
