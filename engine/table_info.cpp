// Information about the selected table and the driver, and the key calls
// the driver refuses.
#include <algorithm>
#include <cstring>

#include "engine/driver_loader.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace {

constexpr size_t kInfoTextSize = 1024;  // paths, aliases and dates fit easily

// For these three codes the driver writes a string into value.data.text; every other code is
// answered through the numeric members of the value.
bool IsTextInfo(int32_t code) {
  return code == QM_INFO_PATH || code == QM_INFO_ALIAS || code == QM_INFO_LAST_UPDATE;
}

// Returns the full length of the text, not the number of bytes copied, so a caller can detect a
// cut text. For example, "FACTS" given a 4-byte buffer copies "FAC" plus the terminator and
// returns 5. A null buffer or a size of 0 only measures the text.
int32_t CopyOut(const char* text, char* buffer, int32_t size) {
  size_t length = std::strlen(text);
  if (buffer != nullptr && size > 0) {
    size_t copied = std::min(length, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
  }
  return static_cast<int32_t>(length);
}

// A key refused by the driver's key add/drop slot; it raises 8150.
int32_t RefusedKeyCall(const char* key, int32_t add) {
  qm::Driver* driver = qm::Driver::Get();
  // Without a loaded driver the call returns 0 before the slot is reached.
  if (driver == nullptr) return 0;
  WORKAREA* wa = qm::WorkAreaOf(qm::SelectedArea());
  return driver->Call<kSlotKeyAddDrop>(wa, const_cast<char*>(key), add) != 0 ? 1 : 0;
}

}  // namespace

// Returns -1 when no table is selected or when the driver answers 0. Text codes return their full
// length; record length and encryption come from the 32-bit member; open mode comes from the
// 16-bit member (0 for shared, 2 for exclusive in the tests); any other code returns the driver's
// raw result.
QM_API int32_t qm_DbfInfo(int32_t code, char* buffer, int32_t size) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  char text[kInfoTextSize] = {};
  VALUE value{};
  if (IsTextInfo(code)) {
    value.data.text = text;
  } else {
    value.data.i32 = size;  // QM_INFO_ENCRYPTED: nonzero asks about the current record
  }
  uint16_t result = table.driver->Call<kSlot_dbfInfo>(table.wa, static_cast<uint16_t>(code), &value);
  if (result == 0) return -1;
  switch (code) {
    case QM_INFO_PATH: case QM_INFO_ALIAS: case QM_INFO_LAST_UPDATE:
      return CopyOut(text, buffer, size);
    case QM_INFO_RECORD_LENGTH: case QM_INFO_ENCRYPTED:
      return value.data.i32;
    case QM_INFO_OPEN_MODE:
      return value.data.i16;
    default:
      return result;
  }
}

// The flag travels in the size parameter of qm_DbfInfo. A -1 answer for a missing table becomes 0
// here.
QM_API int32_t qm_IsEncrypted(int32_t currentRecord) {
  return qm_DbfInfo(QM_INFO_ENCRYPTED, nullptr, currentRecord) == 1 ? 1 : 0;
}

// This call needs only a loaded driver, not an open table; it returns -1 only when there is no
// driver, and otherwise returns the name's length as CopyOut gives it.
QM_API int32_t qm_SysName(char* buffer, int32_t size) {
  qm::Driver* driver = qm::Driver::Get();
  if (driver == nullptr) return -1;
  char name[kInfoTextSize] = {};
  driver->Call<kSlot_dbfSysName>(qm::WorkAreaOf(qm::SelectedArea()), name);
  return CopyOut(name, buffer, size);
}

QM_API int32_t qm_KeyAdd(const char* key) { return RefusedKeyCall(key, 1); }

QM_API int32_t qm_KeyDrop(const char* key) { return RefusedKeyCall(key, 0); }
