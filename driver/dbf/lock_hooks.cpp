// The table layer's implicit locks: record writes, appends, header writes
// and close. The lock regions, the lock state and the retry rule live in
// driver/dbf/lock_table.h.
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/lock_table.h"

namespace qrd::dbf {
namespace {

const TaskContext* TaskOf(const WORKAREA* wa) { return wa == nullptr ? nullptr : wa->task; }

}  // namespace

bool LockRecord(WORKAREA* wa, TableState& state, uint32_t recno) {
  return dbf::LockTable(state, TaskOf(wa), recno, false) == dbf::kLockGranted;
}

bool UnlockRecord(TableState& state, uint32_t recno) {
  return dbf::ReleaseSingleLock(state, recno);
}

bool LockHeader(WORKAREA* wa, TableState& state) {
  return dbf::LockTable(state, TaskOf(wa), 0, false) == dbf::kLockGranted;
}

bool UnlockHeader(TableState& state) { return dbf::UnlockTable(state, 0); }

bool ReleaseAllLocks(TableState& state) { return dbf::UnlockTable(state, -1); }

}  // namespace qrd::dbf
