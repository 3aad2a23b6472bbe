// Reading a record into the buffer and writing the buffer back.
#include <cstring>

#include "driver/dbf/read_ahead.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Reads the stored record recno into image, decrypting it when a password
// is set and the record is stored encrypted.
bool ReadStoredImage(WORKAREA* wa, TableState& state, uint32_t recno, uint8_t* image) {
  const bool read = ReadAheadApplies(state)
                        ? ReadAheadRecord(state, recno, image)
                        : ReadExactly(state.file, RecordPosition(state, recno), image,
                                      state.recordLength);
  if (!read) return false;
  if (PasswordSet(wa) && IsEncryptedStatus(image[0])) {
    return DecryptRecordBody(wa, image, state.recordLength);
  }
  return true;
}

// Takes the lock of the record, raising 8200 after every failed attempt
// until it is obtained.
void LockRecordWaiting(WORKAREA* wa, TableState& state, uint32_t recno) {
  while (!LockRecord(wa, state, recno)) RaiseError(kErrLockWait);
}

// The bytes that go to the file for the record buffer: the status byte says
// deleted or not (and encrypted or not), the body is encrypted under a password.
bool BuildStoredImage(WORKAREA* wa, TableState& state) {
  uint8_t* out = state.writeImage;
  std::memcpy(out, state.record, state.recordLength);
  bool deleted = IsDeletedStatus(out[0]);
  if (PasswordSet(wa)) {
    out[0] = deleted ? kStatusEncryptedDeleted : kStatusEncrypted;
    return EncryptRecordBody(wa, out, state.recordLength);
  }
  out[0] = deleted ? kStatusDeleted : kStatusActive;
  return true;
}

}  // namespace

// An appended record whose keys could not all be added goes again, so that
// an append happens whole or not at all: the last record of an exclusive
// table is cut off; on a shared table, where others may have appended after
// it, it is stored deleted.
void WithdrawAppendedRecord(TableState& state, uint32_t recno) {
  state.cachedCount = -1;
  if (!state.shared && recno == RecordCount(state)) {
    TruncateWithEndMarker(state.file, RecordPosition(state, recno));
  } else {
    const uint8_t status = IsEncryptedStatus(state.writeImage[0]) ? kStatusEncryptedDeleted
                                                                  : kStatusDeleted;
    WriteExactly(state.file, RecordPosition(state, recno), &status, 1);
  }
  state.cachedCount = -1;
  RecordCount(state);
  state.headerOwed = true;
  state.modified = true;
  GoPhantom(state);
}

bool SettleBeforeKeys(TableState& state) {
  if (state.memo != nullptr && !files::Flush(state.memo, false)) return false;
  return files::Flush(state.file, false);
}

bool ReadRecord(WORKAREA* wa, TableState& state, uint32_t recno) {
  if (OrdersOpen(state) && !ReleaseOrders(wa, state)) return false;
  if (!state.eof) {
    state.recno = recno;
    state.loaded = true;
    if (!ReadStoredImage(wa, state, recno, state.record)) {
      // The buffer holds a partial read; the next access tries again.
      state.loaded = false;
      return false;
    }
  }
  state.lastReadStatus = state.record[0];
  return true;
}

bool WriteRecord(WORKAREA* wa, TableState& state, uint32_t recno) {
  state.hot = false;
  state.headerOwed = false;
  if (state.readOnly) return RaiseError(kErrReadOnly);
  if (recno == 0) return RaiseError(kErrWriteRecordNumber);
  // Plain bytes over an encrypted body could never be read back.
  if (!PasswordSet(wa) && IsEncryptedStatus(state.record[0])) {
    state.loaded = false;
    return RaiseError(kErrPasswordRequired);
  }
  bool ordersOpen = OrdersOpen(state);
  if (ordersOpen && !ReleaseOrders(wa, state)) return false;
  bool appendPending = state.appendPending != 0 && state.appendPending == recno;
  if (!appendPending) LockRecordWaiting(wa, state, recno);

  if (ordersOpen) {
    if (!ReadStoredImage(wa, state, recno, state.oldImage)) {
      if (!appendPending) UnlockRecord(state, recno);
      return false;
    }
    if (!appendPending && !OrderNeedsUpdate(state) &&
        std::memcmp(state.oldImage, state.record, state.recordLength) == 0) {
      UnlockRecord(state, recno);
      return true;
    }
  }

  // The orders whose keys of the record change mark it before the record
  // changes: a process killed before its keys are right leaves the mark,
  // and the next writer mends them.
  if (ordersOpen && !appendPending && !MarkOrderKeyChanges(wa, state, recno)) {
    UnlockRecord(state, recno);
    return false;
  }
  if (!BuildStoredImage(wa, state) ||
      !WriteExactly(state.file, RecordPosition(state, recno), state.writeImage,
                    state.recordLength)) {
    if (!appendPending) UnlockRecord(state, recno);
    return false;
  }
  // A changed record of a table with orders stays locked until its keys are
  // right: another process that finds the record's change mark leaves it to
  // this writer while the lock is held.
  const bool lockedForKeys = ordersOpen && !appendPending;
  if (!appendPending && !lockedForKeys) UnlockRecord(state, recno);
  state.recno = recno;
  // The memo blocks, then the record reach the file before any key that
  // leads to them: a crash in between leaves a record without its key (which
  // a rebuild adds), never a key without its record.
  if (ordersOpen && !SettleBeforeKeys(state)) {
    if (lockedForKeys) UnlockRecord(state, recno);
    return false;
  }

  bool keysOk = !ordersOpen || UpdateOrderKeys(wa, state, appendPending);
  if (lockedForKeys) UnlockRecord(state, recno);
  state.appendPending = 0;
  if (!keysOk) {
    if (appendPending) WithdrawAppendedRecord(state, recno);
    return false;
  }
  if (QueryBitmapActive(state)) RefreshQueryBit(wa, state);
  return true;
}

}  // namespace qrd::dbf
