// Table passwords and whole-table encryption: dbfSetPassword, dbfEncryptDbf
// and dbfDecryptDbf. The record cipher itself is driver/files/cipher.h.
#include "driver/dbf/header_rules.h"
#include "driver/dbf/header_layout.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/files/cipher.h"
#include "driver/dbf/lock_table.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/frame/progress_window.h"

namespace qrd::dbf {
namespace {

constexpr uint32_t kHeaderStampBytes = 8;  // version, date and record count


// Keeps the orders off the table while every record is rewritten: the keys
// do not change, so there is nothing for them to do.
class DetachedOrders {
 public:
  explicit DetachedOrders(TableState& state)
      : state_(state), orders_(state.orders), current_(state.currentOrder) {
    state_.orders = nullptr;
    state_.currentOrder = nullptr;
  }
  ~DetachedOrders() {
    state_.orders = orders_;
    state_.currentOrder = current_;
  }
  DetachedOrders(const DetachedOrders&) = delete;
  DetachedOrders& operator=(const DetachedOrders&) = delete;

 private:
  TableState& state_;
  void* orders_;
  void* current_;
};

// Reads every record (decrypting it when stored encrypted) and writes it
// back, encrypted when `encrypt`, else plain. Stops at the first failure.
bool RewriteRecords(WORKAREA* wa, TableState& state, bool encrypt, ProgressWindow& progress) {
  DetachedOrders detached(state);
  const uint32_t count = RecordCount(state);
  if (count == 0) return true;
  state.eof = false;
  for (uint32_t recno = 1; recno <= count; ++recno) {
    if (!ReadRecord(wa, state, recno)) return false;
    // A record already in the wanted form stays as it is: above all, a
    // record encrypted by an earlier, interrupted run (perhaps under another
    // password) is never encrypted a second time.
    if (IsEncryptedStatus(state.lastReadStatus) == encrypt) {
      progress.Report(static_cast<int>(uint64_t{recno} * 100 / count));
      continue;
    }
    if (!encrypt) {
      state.record[0] = IsDeletedStatus(state.record[0]) ? kStatusDeleted : kStatusActive;
      wa->passwordSet = 0;
    }
    const bool written = WriteRecord(wa, state, recno);
    if (!encrypt) wa->passwordSet = 1;
    if (!written) return false;
    progress.Report(static_cast<int>(uint64_t{recno} * 100 / count));
  }
  return true;
}

// The whole run of dbfEncryptDbf (encrypt) or dbfDecryptDbf.
bool ConvertTable(WORKAREA* wa, TableState& state, bool encrypt) {
  if (OrdersOpen(state) && !ReleaseOrders(wa, state)) return false;
  if (dbf::LockTable(state, wa->task, -1, false) != dbf::kLockGranted) {
    return RaiseError(kErrRecordLocked);
  }
  ProgressWindow progress(wa);
  const bool rewritten = RewriteRecords(wa, state, encrypt, progress);
  if (!encrypt) wa->passwordSet = 0;
  // A run that stopped early keeps the whole-file lock.
  if (!rewritten) return false;
  progress.Report(100);

  const uint8_t version = state.header[kHeaderVersion];
  state.header[kHeaderVersion] = encrypt ? EncryptedVersion(version) : DecryptedVersion(version);
  state.cachedCount = -1;
  RecordCount(state);
  StampHeaderDate(state.header, wa->task);
  const bool stamped = WriteExactly(state.file, 0, state.header, kHeaderStampBytes);
  if (!stamped) state.header[kHeaderVersion] = version;
  state.headerOwed = false;
  const bool released = dbf::UnlockTable(state, -1);
  return stamped && released;
}

// The common entry of both runs: read-only tables are refused, a work area
// without password returns quietly.
uint16_t RunConversion(WORKAREA* wa, bool encrypt) {
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return RaiseError(kErrWorkArea);
  if (!qrd::Prepare(wa, "W")) return 0;
  if (!PasswordSet(wa)) return 0;
  if (!qrd::Prepare(wa, "RC")) return 0;
  return ConvertTable(wa, *state, encrypt) ? 1 : 0;
}

}  // namespace
}  // namespace qrd::dbf

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfSetPassword(WORKAREA* wa, const char* password) {
  if (wa == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (!qrd::Prepare(wa, "RC")) return 0;
  if (password == nullptr) {
    wa->passwordSet = 0;
    return 1;
  }
  qrd::files::DeriveRecordKey(password, wa->password);
  wa->passwordSet = 1;
  // The current record again, now decrypted with the new key.
  TableState* state = StateOf(wa);
  if (state != nullptr && state->file != nullptr && !state->eof &&
      !ReadRecord(wa, *state, state->recno)) {
    return 0;
  }
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfEncryptDbf(WORKAREA* wa) { return RunConversion(wa, true); }

QRD_EXPORT uint16_t QRD_CALL dbfDecryptDbf(WORKAREA* wa) { return RunConversion(wa, false); }
