// Moving changes from the record buffer and the header image to the file:
// the commit step, the flush, and marking the buffer changed.
#include "driver/dbf/header_layout.h"
#include "driver/dbf/header_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/files/write_behind.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Writes the header image with the fresh count and today's date under the
// header lock.
bool WriteOwedHeader(WORKAREA* wa, TableState& state) {
  // Setting cachedCount to -1 makes RecordCount take the count again, so the header gets the count
  // as it is now and not a cached value.
  state.cachedCount = -1;
  RecordCount(state);
  StampHeaderDate(state.header, wa->task);
  while (!LockHeader(wa, state)) RaiseError(kErrLockWait);
  bool written = WriteHeaderImage(state);
  if (written) {
    state.headerOwed = false;
    state.countUnwritten = false;
  }
  // The unlock runs even when the write failed, so the header lock is not left held; either
  // failure makes the result false.
  bool released = UnlockHeader(state);
  return written && released;
}

}  // namespace

// Writes only an owed header and leaves a changed record buffer as it is.
bool FlushOwedHeader(WORKAREA* wa, TableState& state) {
  if (!state.headerOwed || state.readOnly) return true;
  return WriteOwedHeader(wa, state);
}

bool FlushTable(WORKAREA* wa, TableState& state) {
  // The header is written before the record. When the record is hot, the result of WriteRecord is
  // returned and the flags below are not reached.
  if (state.headerOwed && !state.readOnly && !WriteOwedHeader(wa, state)) return false;
  if (state.hot && !state.readOnly) {
    if (state.recno == 0) return RaiseError(kErrWriteRecordNumber);
    return WriteRecord(wa, state, state.recno);
  }
  state.hot = false;
  state.headerOwed = false;
  return true;
}

bool CommitTable(WORKAREA* wa, TableState& state) {
  if (state.file == nullptr) return true;
  // After the flush, a count left unwritten by an exclusive append is still written to the header
  // before the gathered writes are handed to the file.
  if ((state.headerOwed || state.hot) && !FlushTable(wa, state)) return false;
  if (state.countUnwritten && !state.readOnly && !WriteOwedHeader(wa, state)) return false;
  return files::HandOverGathered(state.file);
}

bool CommitPending(WORKAREA* wa, TableState& state) {
  if (state.file == nullptr) return true;
  // FlushTable also writes a hot record, so this one call covers both pending changes.
  if (state.headerOwed) return FlushTable(wa, state);
  if (state.hot) return WriteRecord(wa, state, state.recno);
  return true;
}

bool LoadCurrent(WORKAREA* wa, TableState& state) {
  if (state.loaded || state.file == nullptr) return true;
  return ReadRecord(wa, state, state.recno);
}

bool TableChangeAllowed(const WORKAREA* wa, const TableState& state) {
  // A table whose version byte classifies as encrypted can be changed only with a password set on
  // the work area.
  if (PasswordSet(wa) || !ClassifyVersion(state.header[kHeaderVersion]).encrypted) return true;
  return RaiseError(kErrPasswordRequired);
}

bool ChangeAllowed(const WORKAREA* wa, const TableState& state) {
  if (!TableChangeAllowed(wa, state)) return false;
  // The per-record check applies only to a loaded record that is not at end of file and has a
  // buffer.
  if (PasswordSet(wa) || !state.loaded || state.eof || state.record == nullptr) return true;
  if (IsEncryptedStatus(state.record[0])) return RaiseError(kErrPasswordRequired);
  return true;
}

bool GoHot(WORKAREA* wa, TableState& state) {
  // At end of file there is no record to change, and the call succeeds without marking anything.
  if (state.eof) return true;
  if (!state.loaded && !LoadCurrent(wa, state)) return false;
  if (!ChangeAllowed(wa, state)) {
    // The buffer may hold a change the file will never get: read it again.
    state.loaded = false;
    return false;
  }
  state.hot = true;
  state.modified = true;
  // The query bitmap and order positions are refreshed because the record they were built from is
  // about to change.
  if (QueryBitmapActive(state)) RefreshQueryBit(wa, state);
  ResetOrderPositions(state);
  return true;
}

}  // namespace qrd::dbf
