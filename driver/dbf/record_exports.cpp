// Changing the current record: dbfGoHot, dbfGoCold, dbfFlush, dbfPutRec,
// dbfDelete, dbfRecall, dbfDeleted.
#include <cstring>

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

using namespace qrd::dbf;

// With no table open this returns 0 after raising the work-area error; otherwise the result of
// GoHot decides.
QRD_EXPORT uint16_t QRD_CALL dbfGoHot(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  return GoHot(wa, *state) ? 1 : 0;
}

// Clearing hot and headerOwed drops a pending change, so neither the buffer nor the header is
// written later. Returns 1 even when no table is open.
QRD_EXPORT uint16_t QRD_CALL dbfGoCold(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state != nullptr) {
    state->hot = false;
    state->headerOwed = false;
  }
  return 1;
}

// With no table or no table file there is nothing to commit, and that counts as success.
QRD_EXPORT uint16_t QRD_CALL dbfFlush(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return 1;
  return CommitTable(wa, *state) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfPutRec(WORKAREA* wa, const uint8_t* image) {
  if (!qrd::Prepare(wa, "RLW")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (image == nullptr) return qrd::RaiseError(qrd::kErrInvalidAddress);
  if (state->recno == 0) return qrd::RaiseError(qrd::kErrRecordNumber);
  // A change still pending in the buffer is written before the new image replaces it. The new
  // image is then only marked hot and reaches the file at the next flush or move.
  if (!FlushTable(wa, *state)) return 0;
  if (!LoadCurrent(wa, *state) || !ChangeAllowed(wa, *state)) return 0;
  // The image is taken whole, status byte included, recordLength bytes of it.
  std::memcpy(state->record, image, state->recordLength);
  return GoHot(wa, *state) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfDelete(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "RLW")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (state->eof) return 1;  // the phantom record is never stored
  if (!ChangeAllowed(wa, *state)) return 0;
  uint8_t& status = state->record[0];
  // Active becomes deleted and encrypted becomes encrypted-deleted. A record already deleted keeps
  // its byte but is still marked hot.
  if (status == kStatusActive) status = kStatusDeleted;
  if (status == kStatusEncrypted) status = kStatusEncryptedDeleted;
  return GoHot(wa, *state) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfRecall(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "RLW")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (state->eof) return 1;  // the phantom record is never stored
  if (!ChangeAllowed(wa, *state)) return 0;
  uint8_t& status = state->record[0];
  if (status == kStatusDeleted) {
    status = kStatusActive;
  } else if (status == kStatusEncryptedDeleted) {
    status = kStatusEncrypted;
  } else {
    // Nothing to recall here, so there is no change and the buffer is not marked hot.
    return 1;
  }
  return GoHot(wa, *state) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfDeleted(WORKAREA* wa, uint16_t* flag) {
  if (!qrd::Prepare(wa, "RL")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  *flag = IsDeletedStatus(state->record[0]) ? 1 : 0;
  return 1;
}
