#include "driver/ntx/last_record_key.h"

#include <vector>

#include "driver/dbf/header_layout.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/dbf/lock_table.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/order_lock.h"
#include "driver/ntx/order_sync.h"
#include "driver/frame/little_endian.h"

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

// Adds the keys of records first..last that the order lacks. Each record's
// image stands in for the record buffer while the key and FOR expressions
// are evaluated, as they read the record buffer; the table's own buffer,
// position and pending change stay as they were. A record that cannot be
// read plain (stored encrypted while no password is set) is left alone.
bool AddMissingKeys(OrderState& order, dbf::TableState& state, uint32_t first, uint32_t last) {
  WORKAREA* wa = order.area;
  uint8_t* current = state.record;
  const bool loaded = state.loaded;
  const uint32_t currentRecno = state.recno;
  const bool eof = state.eof;
  std::vector<uint8_t> image(state.recordLength);
  std::vector<uint8_t> key(order.geometry.keySize);
  bool ok = true;
  WaitForOrderLock(order);
  if (!Refresh(order)) {
    ok = false;
  } else {
    for (uint32_t recno = first; ok && recno <= last && recno != 0; ++recno) {
      if (!ReadPlainImage(wa, state, recno, image.data())) continue;
      state.record = image.data();
      state.loaded = true;
      state.recno = recno;
      state.eof = false;  // memo fields of the phantom record read as empty
      if (BuildKey(order, key.data())) {
        order.keyNumber = 0;
        const int found = FindEntry(order, key.data(), recno);
        const bool present = found == kEntryFound || (order.unique && found == kEntryOtherRecord);
        // KeyAdd evaluates the FOR condition and leaves a unique order's
        // existing key alone, as key maintenance does.
        if (!present && KeyAdd(order, key.data(), recno, true) < 0) ok = false;
      }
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

// The record count stored in the table's header on disk. A writer that keeps
// its table to itself stores the count only at commit and close, so records
// beyond it were appended since; their keys may still have been in memory
// when the writer was killed.
uint32_t StoredRecordCount(dbf::TableState& state) {
  uint8_t bytes[4];
  if (!dbf::ReadExactly(state.file, dbf::kHeaderRecordCount, bytes, sizeof bytes)) return 0;
  return GetLe32(bytes);
}

}  // namespace

bool RestoreMissingKeys(OrderState& order) {
  dbf::TableState* table = order.table;
  WORKAREA* wa = order.area;
  if (table == nullptr || wa == nullptr || table->readOnly || table->file == nullptr) return true;
  if (table->appendPending != 0 || table->recordLength == 0) return true;
  const uint32_t stored = StoredRecordCount(*table);
  table->cachedCount = -1;
  const uint32_t last = dbf::RecordCount(*table);
  if (last == 0) return true;
  // A live appender locks its new record before writing it and holds the
  // lock until its keys are in; a killed one holds nothing any more. Asking
  // leaves this table's own locks as they are.
  if (dbf::LockHeldByOthers(*table, last)) return true;
  const uint32_t first = stored < last ? stored + 1 : last;
  return AddMissingKeys(order, *table, first, last);
}

}  // namespace qrd::ntx
