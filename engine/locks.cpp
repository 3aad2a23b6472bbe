// Record and file locks of the selected table. Locks matter for tables
// opened shared: they are byte-range locks of the open file, which keep out
// other programs; before a lock is requested, the other areas of this
// program that have the table open are asked too (engine/area_locks.h). On
// a table opened exclusively every request succeeds at once and nothing is
// recorded.
#include <vector>

#include "engine/area_locks.h"
#include "engine/driver_loader.h"
#include "engine/qrd60.h"

namespace {

constexpr uint32_t kReleaseAll = 0;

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
  // Waiting for another area would not help: nothing runs meanwhile.
  if (qm::HeldByAnotherArea(table, recno)) return 0;
  DBLOCKINFO info{};
  return qm::RunLock(table, qm::kLockRecord, recno, &info) != 0 ? 1 : 0;
}

QM_API int32_t qm_Flock() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  if (qm::HeldByAnotherArea(table, qm::kWholeFile)) return 0;
  DBLOCKINFO info{};
  return qm::RunLock(table, qm::kLockFile, 0, &info) != 0 ? 1 : 0;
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
  if (recno < 1) return qm::RunLock(table, qm::kTestLock, qm::kWholeFile, &info) != 0 ? 1 : 0;
  if (qm::HeldByAnotherArea(table, recno)) return 1;
  return qm::RunLock(table, qm::kTestLock, recno, &info) != 0 ? 1 : 0;
}

QM_API int32_t qm_LockCount() {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return 0;
  DBLOCKINFO info{};
  if (qm::RunLock(table, qm::kCountLocks, 0, &info) == 0) return 0;
  return info.count;
}

QM_API int32_t qm_LockList(int32_t* buffer, int32_t size) {
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return -1;
  bool ok = false;
  const std::vector<int32_t> records = qm::LockedRecords(table, &ok);
  if (!ok) return -1;
  for (size_t i = 0; buffer != nullptr && i < records.size() && i < static_cast<size_t>(size); ++i) {
    buffer[i] = records[i];
  }
  return static_cast<int32_t>(records.size());
}
