// Record and file locks of the selected table. Locks matter for tables
// opened shared: they are byte-range locks of the open file, so they keep out
// other programs and other opens of the same table in this program alike.
// On a table opened exclusively or read-only every request succeeds at once
// and nothing is recorded.
#include <vector>

#include "engine/driver_loader.h"
#include "engine/qrd60.h"
#include "engine/work_areas.h"

namespace {

// The requests of the driver's lock slot.
enum LockMethod : uint16_t {
  kLockFile = 1,    // the whole file with its orders
  kLockRecord = 2,  // one record, added to the table's lock list
  kTestLock = 3,    // is a record locked by anyone
  kListLocks = 4,   // the records of the lock list
  kCountLocks = 5,  // how many records the lock list holds
};

constexpr uint32_t kReleaseAll = 0;

// Runs one request on the table; the driver's result, 0 on failure.
int32_t RunLock(const qm::OpenTable& table, LockMethod method, int32_t recno,
                DBLOCKINFO* info) {
  info->recno = recno;
  info->method = method;
  info->result = 0;
  table.driver->Call<kSlot_dbfLock>(table.wa, info);
  return info->result;
}

int32_t CurrentRecord(const qm::OpenTable& table) {
  VALUE value{};
  if (table.driver->Call<kSlot_dbfRecno>(table.wa, &value) == 0) return 0;
  return value.data.i32;
}

}  // namespace

QM_API int32_t qm_Rlock(int32_t recno) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  // Record numbers below 1 would reach the header or whole-file locks.
  if (recno < 1) recno = CurrentRecord(table);
  if (recno < 1) return 0;
  DBLOCKINFO info{};
  return RunLock(table, kLockRecord, recno, &info) != 0 ? 1 : 0;
}

QM_API int32_t qm_Flock() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  DBLOCKINFO info{};
  return RunLock(table, kLockFile, 0, &info) != 0 ? 1 : 0;
}

QM_API int32_t qm_Unlock(int32_t recno) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  const uint32_t which = recno < 1 ? kReleaseAll : static_cast<uint32_t>(recno);
  return table.driver->Call<kSlot_dbfUnlock>(table.wa, which) != 0 ? 1 : 0;
}

QM_API int32_t qm_IsLocked(int32_t recno) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  DBLOCKINFO info{};
  return RunLock(table, kTestLock, recno < 1 ? 0 : recno, &info) != 0 ? 1 : 0;
}

QM_API int32_t qm_LockCount() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  DBLOCKINFO info{};
  if (RunLock(table, kCountLocks, 0, &info) == 0) return 0;
  return info.count;
}

QM_API int32_t qm_LockList(int32_t* buffer, int32_t size) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  DBLOCKINFO info{};
  if (RunLock(table, kCountLocks, 0, &info) == 0) return -1;
  // The driver fills as many slots as the list has entries.
  std::vector<int32_t> records(info.count);
  info.list = records.data();
  if (!records.empty() && RunLock(table, kListLocks, 0, &info) == 0) return -1;
  for (size_t i = 0; buffer != nullptr && i < records.size() && i < static_cast<size_t>(size); ++i) {
    buffer[i] = records[i];
  }
  return static_cast<int32_t>(records.size());
}
