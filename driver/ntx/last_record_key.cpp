#include "driver/ntx/last_record_key.h"

#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/dbf/lock_table.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/order_lock.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {
namespace {

// Reads the stored record recno into image, decrypted; false when it cannot
// be read or is stored encrypted while no password is set (its key cannot
// be known then).
bool ReadPlainImage(WORKAREA* wa, dbf::TableState& state, uint32_t recno, uint8_t* image) {
  if (!dbf::ReadExactly(state.file, dbf::RecordPosition(state, recno), image, state.recordLength)) {
    return false;
  }
  if (!dbf::IsEncryptedStatus(image[0])) return true;
  return dbf::PasswordSet(wa) && dbf::DecryptRecordBody(wa, image, state.recordLength);
}

// Adds the key of the record held in image when the order lacks it. The
// image stands in for the record buffer while the key and FOR expressions
// are evaluated, as they read the record buffer; the table's own buffer,
// position and pending change stay as they were.
bool AddKeyWhenMissing(OrderState& order, dbf::TableState& state, uint32_t recno,
                       uint8_t* image) {
  uint8_t* current = state.record;
  const bool loaded = state.loaded;
  const uint32_t currentRecno = state.recno;
  const bool eof = state.eof;
  state.record = image;
  state.loaded = true;
  state.recno = recno;
  state.eof = false;  // memo fields of the phantom record read as empty
  bool ok = true;
  std::vector<uint8_t> key(order.geometry.keySize);
  WaitForOrderLock(order);
  if (!Refresh(order)) {
    ok = false;
  } else {
    if (BuildKey(order, key.data())) {
      order.keyNumber = 0;
      const int found = FindEntry(order, key.data(), recno);
      const bool present = found == kEntryFound || (order.unique && found == kEntryOtherRecord);
      // KeyAdd evaluates the FOR condition and leaves a unique order's
      // existing key alone, as key maintenance does.
      if (!present && KeyAdd(order, key.data(), recno, true) < 0) ok = false;
    }
    if (!Flush(order)) ok = false;
  }
  order.keyNumber = 0;
  state.record = current;
  state.loaded = loaded;
  state.recno = currentRecno;
  state.eof = eof;
  return ok;
}

}  // namespace

bool RestoreLastRecordKey(OrderState& order) {
  dbf::TableState* table = order.table;
  WORKAREA* wa = order.area;
  if (table == nullptr || wa == nullptr || table->readOnly || table->file == nullptr) return true;
  if (table->appendPending != 0 || table->recordLength == 0) return true;
  table->cachedCount = -1;
  const uint32_t last = dbf::RecordCount(*table);
  if (last == 0) return true;
  // A live appender locks its new record before writing it and holds the
  // lock until its keys are in; a killed one holds nothing any more. Asking
  // leaves this table's own locks as they are.
  if (dbf::LockHeldByOthers(*table, last)) return true;
  std::vector<uint8_t> image(table->recordLength);
  if (!ReadPlainImage(wa, *table, last, image.data())) return true;
  return AddKeyWhenMissing(order, *table, last, image.data());
}

}  // namespace qrd::ntx
