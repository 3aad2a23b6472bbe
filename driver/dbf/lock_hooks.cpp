// Locks between processes on a shared table: operating-system byte-range
// locks far beyond the end of the DBF file, record n at 1,000,000,000 + n and
// the header at 1,000,000,000, each one byte long; the whole file covers
// 1,000,000,000 bytes from 1,000,000,000.
#include <time.h>

#include "driver/dbf/table_hooks.h"
#include "driver/files/file_layer.h"
#include "platform/byte_range_lock.h"
#include "platform/local_time.h"

namespace qrd::dbf {
namespace {

constexpr uint64_t kLockBase = 1000000000;
constexpr uint64_t kWholeFileLength = 1000000000;
constexpr int kNoFileLock = 0;
constexpr int kHeaderLocked = 1;
constexpr int kWholeFileLocked = 2;

// Tables whose locks never reach the system: exclusive ones, and shared
// files kept in the block cache (nobody else is expected to write them).
bool NeedsSystemLocks(const TableState& state) {
  return state.shared && state.file != nullptr &&
         files::Access(state.file) != files::kCachedShared;
}

// Tries the region until the task's lock timeout (at least one second) has passed.
bool LockWithRetry(const WORKAREA* wa, const TableState& state, uint64_t offset) {
  int fd = files::NativeHandle(state.file);
  if (platform::LockRegion(fd, offset, 1)) return true;
  uint32_t timeoutMs = 1000;
  if (wa != nullptr && wa->task != nullptr && wa->task->lockTimeout > 1) {
    timeoutMs = 1000u * wa->task->lockTimeout;
  }
  uint32_t start = platform::TickCount();
  while (platform::TickCount() - start < timeoutMs) {
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    if (platform::LockRegion(fd, offset, 1)) return true;
  }
  return false;
}

bool Unlock(const TableState& state, uint64_t offset, uint64_t length) {
  return platform::UnlockRegion(files::NativeHandle(state.file), offset, length);
}

bool InLockList(const TableState& state, uint32_t recno) {
  for (uint32_t i = 0; i < state.locks.lockedCount; ++i) {
    if (state.locks.lockedRecords[i] == recno) return true;
  }
  return false;
}

}  // namespace

bool LockRecord(WORKAREA* wa, TableState& state, uint32_t recno) {
  if (!NeedsSystemLocks(state) || state.locks.fileLock == kWholeFileLocked) return true;
  if (recno == state.locks.lastWriteLock || InLockList(state, recno)) return true;
  if (state.locks.lastWriteLock != 0) {
    Unlock(state, kLockBase + state.locks.lastWriteLock, 1);
    state.locks.lastWriteLock = 0;
  }
  if (!LockWithRetry(wa, state, kLockBase + recno)) return false;
  state.locks.lastWriteLock = recno;
  return true;
}

bool UnlockRecord(TableState& state, uint32_t recno) {
  if (!NeedsSystemLocks(state) || state.locks.lastWriteLock != recno || recno == 0) return true;
  state.locks.lastWriteLock = 0;
  return Unlock(state, kLockBase + recno, 1);
}

bool LockHeader(WORKAREA* wa, TableState& state) {
  if (!NeedsSystemLocks(state) || state.locks.fileLock != kNoFileLock) return true;
  if (!LockWithRetry(wa, state, kLockBase)) return false;
  state.locks.fileLock = kHeaderLocked;
  return true;
}

bool UnlockHeader(TableState& state) {
  if (!NeedsSystemLocks(state) || state.locks.fileLock != kHeaderLocked) return true;
  state.locks.fileLock = kNoFileLock;
  return Unlock(state, kLockBase, 1);
}

bool ReleaseAllLocks(TableState& state) {
  if (!NeedsSystemLocks(state)) return true;
  bool ok = true;
  if (state.locks.fileLock == kWholeFileLocked) {
    ok = Unlock(state, kLockBase, kWholeFileLength) && ok;
  } else if (state.locks.fileLock == kHeaderLocked) {
    ok = Unlock(state, kLockBase, 1) && ok;
  }
  state.locks.fileLock = kNoFileLock;
  if (state.locks.lastWriteLock != 0) {
    ok = Unlock(state, kLockBase + state.locks.lastWriteLock, 1) && ok;
    state.locks.lastWriteLock = 0;
  }
  for (uint32_t i = 0; i < state.locks.lockedCount; ++i) {
    ok = Unlock(state, kLockBase + state.locks.lockedRecords[i], 1) && ok;
  }
  state.locks.lockedCount = 0;
  return ok;
}

}  // namespace qrd::dbf
