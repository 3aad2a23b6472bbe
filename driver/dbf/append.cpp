// Adding a record at the end of the table: dbfAppend.
#include <cstring>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

namespace qrd::dbf {
namespace {

enum AppendResult : uint16_t {
  kAppended = 0,
  kLockRefused = 1,
  kNotPositioned = 2,
  kWriteFailed = 3,
  kKeyInsertFailed = 4,
  kReadOnlyTable = 5,
};

constexpr uint16_t kKeepContents = 1;
// Modes from this value on report lock and write failures only by result.
constexpr uint16_t kQuietMode = 2;

// Blanks the memo, general and variable fields so that a copied record
// shares no memo blocks with its original.
void BlankMemoReferences(TableState& state) {
  for (int i = 0; i < state.fieldCount; ++i) {
    const FieldEntry& f = state.fields[i];
    if (f.type == 'M' || f.type == 'V' || f.type == 'G') {
      std::memset(state.record + f.offset, ' ', f.length);
    }
  }
}

// Header lock of a shared table; false when it is refused in a quiet mode.
bool TakeHeaderLock(WORKAREA* wa, TableState& state, uint16_t mode) {
  while (!LockHeader(wa, state)) {
    if (mode >= kQuietMode) return false;
    RaiseError(kErrLockWait);
  }
  return true;
}

// The number of the new record, locked on a shared table; 0 when the lock is
// refused in a quiet mode.
uint32_t ClaimNewRecord(WORKAREA* wa, TableState& state, uint16_t mode) {
  // Only a shared table can grow behind this process's back.
  if (state.shared) state.cachedCount = -1;
  uint32_t recno = RecordCount(state) + 1;
  if (!state.shared) return recno;
  for (;;) {
    while (!LockRecord(wa, state, recno)) {
      if (mode >= kQuietMode) return 0;
      RaiseError(kErrLockWait);
      recno = RecordCount(state) + 1;
    }
    uint32_t now = RecordCount(state) + 1;
    if (now == recno) return recno;
    // Another process appended meanwhile.
    UnlockRecord(state, recno);
    recno = now;
  }
}

void ReleaseAppendLocks(TableState& state, uint32_t recno) {
  if (!state.shared) return;
  if (recno != 0) UnlockRecord(state, recno);
  UnlockHeader(state);
}

// Writes the buffer as record recno followed by the end-of-file marker.
bool WriteNewRecord(WORKAREA* wa, TableState& state, uint32_t recno) {
  uint8_t* out = state.writeImage;
  std::memcpy(out, state.record, state.recordLength);
  out[state.recordLength] = kEndOfFile;
  bool deleted = IsDeletedStatus(out[0]);
  if (PasswordSet(wa)) {
    out[0] = deleted ? kStatusEncryptedDeleted : kStatusEncrypted;
    if (!EncryptRecordBody(wa, out, state.recordLength)) return false;
  } else {
    out[0] = deleted ? kStatusDeleted : kStatusActive;
  }
  return WriteExactly(state.file, RecordPosition(state, recno), out, state.recordLength + 1u);
}

uint16_t Append(WORKAREA* wa, TableState& state, uint16_t mode) {
  if (state.readOnly) {
    if (mode < kQuietMode) RaiseError(kErrReadOnly);
    return kReadOnlyTable;
  }
  if (!TableChangeAllowed(wa, state)) return kWriteFailed;
  bool keep = (mode & kKeepContents) != 0;
  if ((!keep || state.hot) && !CommitPending(wa, state)) return kWriteFailed;
  if (!keep) {
    BlankRecord(state);
  } else if (!state.eof) {
    if (!LoadCurrent(wa, state)) return kWriteFailed;
    if (wa->memoOpen != 0) BlankMemoReferences(state);
  }

  state.eof = false;
  state.bof = false;
  if (state.appendPending != 0 && OrdersOpen(state)) {
    state.hot = true;
    if (!CommitPending(wa, state)) return kWriteFailed;
  } else {
    state.hot = false;
    state.headerOwed = false;
    state.appendPending = 0;
  }

  if (state.shared && !TakeHeaderLock(wa, state, mode)) return kLockRefused;
  uint32_t recno = ClaimNewRecord(wa, state, mode);
  if (recno == 0) {
    ReleaseAppendLocks(state, 0);
    return kLockRefused;
  }
  state.cachedCount = recno;
  state.recno = recno;

  if (!WriteNewRecord(wa, state, recno)) {
    ReleaseAppendLocks(state, recno);
    state.cachedCount = -1;
    GoPhantom(state);
    return kWriteFailed;
  }

  if (!keep) state.appendPending = recno;
  state.loaded = true;
  if (keep && QueryBitmapActive(state)) RefreshQueryBit(wa, state);
  state.hot = false;
  state.modified = true;
  // Others read a shared table's count at once; an exclusive table's count
  // waits for the commit.
  state.headerOwed = state.shared;
  state.countUnwritten = !state.shared;
  state.lastReadStatus = state.record[0];

  if (state.shared && !FlushTable(wa, state)) {
    BlankRecord(state);
    state.cachedCount = -1;
    GoPhantom(state);
    return kWriteFailed;
  }
  if (state.appendPending != 0) state.hot = true;

  uint16_t result = kAppended;
  if (keep && OrdersOpen(state) &&
      (!SettleBeforeKeys(state) || !InsertAppendedKeys(wa, state))) {
    WithdrawAppendedRecord(state, recno);
    if (mode <= kQuietMode) {
      RaiseError(kErrOrderKeyInsert);
    } else {
      result = kKeyInsertFailed;
    }
  }
  return result;
}

}  // namespace
}  // namespace qrd::dbf

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfAppend(WORKAREA* wa, uint16_t mode) {
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) {
    qrd::RaiseError(qrd::kErrWorkArea);
    return kNotPositioned;
  }
  return Append(wa, *state, mode);
}
