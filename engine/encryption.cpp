// Passwords and whole-table encryption of the selected table. Record bodies
// are encrypted with a key derived from the password; the status byte of
// each record tells whether it is stored encrypted, and the table's version
// byte whether the table is marked encrypted.
#include "engine/area_locks.h"
#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/work_areas.h"

namespace {

// Runs dbfEncryptDbf or dbfDecryptDbf. The driver returns quietly when the
// area has no password; the caller is told why instead.
template <int Slot>
int32_t ConvertTable() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  if (table.wa->passwordSet == 0) {
    qm::RaiseError(qm::kErrPasswordRequired, nullptr);
    return 0;
  }
  // The run locks the whole file; locks of other areas on the same open
  // file would not keep it out.
  if (qm::HeldByAnotherArea(table, qm::kWholeFile)) {
    qm::RaiseError(qm::kErrRecordLocked, nullptr);
    return 0;
  }
  return table.driver->Call<Slot>(table.wa) != 0 ? 1 : 0;
}

}  // namespace

QM_API int32_t qm_SetPassword(const char* password) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  if (table.driver->Call<kSlot_dbfSetPassword>(table.wa, password) == 0) return 0;
  if (password != nullptr) return 1;  // the driver read the current record again
  // Without a password the current record shows as stored, like every
  // record read from now on.
  int32_t eof = 1;
  VALUE recno{};
  table.driver->Call<kSlot_dbfEof>(table.wa, &eof);
  if (eof != 0 || table.driver->Call<kSlot_dbfRecno>(table.wa, &recno) == 0) return 1;
  return table.driver->Call<kSlot_dbfGo>(table.wa, static_cast<uint32_t>(recno.data.i32)) != 0 ? 1 : 0;
}

QM_API int32_t qm_EncryptDbf() { return ConvertTable<kSlot_dbfEncryptDbf>(); }

QM_API int32_t qm_DecryptDbf() { return ConvertTable<kSlot_dbfDecryptDbf>(); }
