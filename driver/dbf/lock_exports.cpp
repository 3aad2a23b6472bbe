// dbfLock and dbfUnlock: explicit locks requested by the engine.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/lock_table.h"
#include "driver/dbf/lock_with_orders.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

namespace qrd::dbf {
namespace {

// Values of DBLOCKINFO.method; RunMethod returns 0 for any other.
enum LockMethod : uint16_t {
  kLockFile = 1,
  kLockRecordInList = 2,
  kTestLock = 3,
  kListLocks = 4,
  kCountLocks = 5,
};

// Stores value at slot through the kernel, which refuses (EFAULT) an address
// that this process may not write, instead of letting the store fault.
class SlotWriter {
 public:
  // A failed pipe2 leaves open_ false, and Store then reports false for every slot.
  SlotWriter() { open_ = pipe2(fds_, O_CLOEXEC) == 0; }
  ~SlotWriter() {
    if (open_) {
      close(fds_[0]);
      close(fds_[1]);
    }
  }
  SlotWriter(const SlotWriter&) = delete;
  SlotWriter& operator=(const SlotWriter&) = delete;

  // The value goes into the pipe and is read back into slot, so the kernel does the store into the
  // caller's memory and a bad address ends as a failed read, not a crash; EINTR retries only the
  // read.
  bool Store(int32_t* slot, int32_t value) {
    if (!open_ || slot == nullptr) return false;
    if (write(fds_[1], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return false;
    ssize_t got;
    do {
      got = read(fds_[0], slot, sizeof value);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof value);
  }

 private:
  int fds_[2] = {-1, -1};
  bool open_ = false;
};

// Copies the lock list into the caller's array, checking each slot first.
bool CopyLockList(const TableState& state, int32_t* list) {
  // Returns before making a pipe when there is nothing to copy, so an empty list never touches
  // list.
  if (state.locks.lockedCount == 0) return true;
  SlotWriter writer;
  for (uint32_t i = 0; i < state.locks.lockedCount; ++i) {
    const auto recno = static_cast<int32_t>(state.locks.lockedRecords[i]);
    // The copy stops at the first slot that cannot be written; earlier slots keep their values.
    if (!writer.Store(list + i, recno)) return RaiseError(kErrInvalidAddress);
  }
  return true;
}

// Returns the value that dbfLock both stores in info.result and returns, 1 for success or yes and
// 0 otherwise.
int32_t RunMethod(WORKAREA* wa, TableState& state, DBLOCKINFO& info) {
  switch (info.method) {
    case kLockFile:
      return dbf::LockFileWithOrders(wa, state) ? 1 : 0;
    case kLockRecordInList:
      if (dbf::LockTable(state, wa->task, info.recno, true) != dbf::kLockGranted) return 0;
      // The next access reads what other processes wrote meanwhile.
      if (!state.hot) state.loaded = false;
      return 1;
    case kTestLock: {
      // Record 0 means the whole file, which is tested only against this process's own lock state;
      // a record counts as locked when this process holds it or another process does.
      const int32_t recno = info.recno == 0 ? -1 : info.recno;
      if (recno < 0) return dbf::WholeFileLocked(state) ? 1 : 0;
      if (dbf::HoldsRecord(state, static_cast<uint32_t>(recno))) return 1;
      return dbf::LockHeldByOthers(state, recno) ? 1 : 0;
    }
    case kListLocks:
      return CopyLockList(state, info.list) ? 1 : 0;
    case kCountLocks:
      // The count is cut to 16 bits.
      info.count = static_cast<uint16_t>(state.locks.lockedCount);
      return 1;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace qrd::dbf

using namespace qrd::dbf;

// info->result is cleared first so every early return leaves 0 in it.
QRD_EXPORT uint16_t QRD_CALL dbfLock(WORKAREA* wa, DBLOCKINFO* info) {
  if (info == nullptr) {
    qrd::RaiseError(qrd::kErrInvalidAddress);
    return 0;
  }
  info->result = 0;
  if (!qrd::Prepare(wa, "R")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) {
    qrd::RaiseError(qrd::kErrWorkArea);
    return 0;
  }
  info->result = RunMethod(wa, *state, *info);
  return static_cast<uint16_t>(info->result);
}

QRD_EXPORT uint16_t QRD_CALL dbfUnlock(WORKAREA* wa, uint32_t recno) {
  if (!qrd::Prepare(wa, "C")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) {
    qrd::RaiseError(qrd::kErrWorkArea);
    return 0;
  }
  const auto record = static_cast<int32_t>(recno);
  // recno is read as signed, so 0 and any value above INT32_MAX release all locks through the
  // orders path, while a positive value releases that one record.
  const bool released = record <= 0 ? qrd::dbf::UnlockAllWithOrders(*state)
                                    : qrd::dbf::UnlockTable(*state, record);
  return released ? 1 : 0;
}
