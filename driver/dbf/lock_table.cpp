/*
 * Keeps a shared table's lock state (LockState) in step with byte-range locks on its file.
 * LockTable normalises the record number and takes a whole-file, header or record lock;
 * UnlockTable releases the matching regions and clears the state. Acquire and Release reach the
 * system only for files outside the block cache; for cached files they succeed at once, so the
 * state alone records the lock. A record lock is either the single lock (lastWriteLock) or an
 * entry in an engine-allocated list that grows by one entry per append. Index files use the same
 * retry rule.
 */
#include "driver/dbf/lock_table.h"

#include <cstring>

#include "driver/files/file_layer.h"
#include "driver/files/lock_regions.h"
#include "driver/files/lock_retry.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "platform/byte_range_lock.h"

namespace qrd::dbf {

using files::FileObject;
using files::kLockBase;
using files::kWholeFileLockLength;
using files::kHeaderLockOffset;
using files::kOrderLockOffset;
using files::RecordLockOffset;
using files::NativeHandle;

namespace {

// Locks are recorded for every shared table, but only files that are not
// kept in the block cache reach the system with them.
bool SystemLocks(const FileObject* file) {
  return file != nullptr && files::Access(file) != files::kCachedShared;
}

bool Acquire(const TableState& table, const TaskContext* task, uint64_t offset,
             uint64_t length) {
  if (!SystemLocks(table.file)) return true;
  // A false result means the task's lock timeout ran out; the callers turn it into kLockTimedOut.
  return files::LockRegionWithRetry(NativeHandle(table.file), offset, length, files::LockTimeoutSeconds(task));
}

bool Release(const TableState& table, uint64_t offset, uint64_t length) {
  if (!SystemLocks(table.file)) return true;
  return platform::UnlockRegion(NativeHandle(table.file), offset, length);
}

// Every value below -1 folds into -1, so -5 also means the whole file; 0 and positive numbers pass
// unchanged.
int64_t Normalised(int64_t recno) { return recno < -1 ? -1 : recno; }

// ---- the lock list: an engine block of lockedCount record numbers ----

int ListIndex(const LockState& locks, uint32_t recno) {
  for (uint32_t i = 0; i < locks.lockedCount; ++i) {
    if (locks.lockedRecords[i] == recno) return static_cast<int>(i);
  }
  return -1;
}

bool ListAppend(LockState& locks, uint32_t recno) {
  // The list is reallocated one entry larger on every append. For example, a count of 2 allocates
  // 3 entries, copies 2, stores recno at index 2 and sets the count to 3. When allocation fails,
  // the old block and count stay as they were.
  auto* grown = static_cast<uint32_t*>(Allocate((locks.lockedCount + 1) * sizeof(uint32_t)));
  if (grown == nullptr) return RaiseError(kErrAllocation);
  if (locks.lockedCount > 0) {
    std::memcpy(grown, locks.lockedRecords, locks.lockedCount * sizeof(uint32_t));
  }
  qrd::Release(locks.lockedRecords);
  grown[locks.lockedCount] = recno;
  locks.lockedRecords = grown;
  ++locks.lockedCount;
  return true;
}

void ListRemoveAt(LockState& locks, uint32_t index) {
  // Shifts the tail left by one. For example, {3, 7, 9} with index 0 moves two entries and becomes
  // {7, 9}; the last index moves nothing.
  std::memmove(locks.lockedRecords + index, locks.lockedRecords + index + 1,
               (locks.lockedCount - index - 1) * sizeof(uint32_t));
  --locks.lockedCount;
  // An emptied list frees its block, leaving lockedRecords null with a zero count, the same state
  // that UnlockTable -1 leaves.
  if (locks.lockedCount == 0) {
    qrd::Release(locks.lockedRecords);
    locks.lockedRecords = nullptr;
  }
}

int LockWholeFile(TableState& table, const TaskContext* task) {
  // UnlockTable -1 drops the header lock, the single lock and the list before the whole-file lock
  // is requested. If the request then times out, the table holds nothing.
  UnlockTable(table, -1);
  if (!Acquire(table, task, kLockBase, kWholeFileLockLength)) return kLockTimedOut;
  table.locks.fileLock = kWholeFileLocked;
  return kLockGranted;
}

int LockHeader(TableState& table, const TaskContext* task) {
  if (table.locks.fileLock == kHeaderLocked) return kLockGranted;
  if (!Acquire(table, task, kHeaderLockOffset, 1)) return kLockTimedOut;
  table.locks.fileLock = kHeaderLocked;
  return kLockGranted;
}

int LockRecord(TableState& table, const TaskContext* task, uint32_t recno, bool listMode) {
  LockState& locks = table.locks;
  // The list is checked first, so a listed record is granted in either mode and never becomes the
  // single lock.
  if (ListIndex(locks, recno) >= 0) return kLockGranted;
  if (locks.lastWriteLock == recno) {
    if (!listMode) return kLockGranted;
    // Already held as the single lock: it moves to the list without ever
    // being let go, so no other process can slip in between.
    if (!ListAppend(locks, recno)) return kLockFailed;
    locks.lastWriteLock = 0;
    return kLockGranted;
  }
  // Only one single lock is kept. A request for another record lets the old one go before waiting,
  // and the result of that release is ignored.
  if (locks.lastWriteLock != 0) {
    Release(table, RecordLockOffset(locks.lastWriteLock), 1);
    locks.lastWriteLock = 0;
  }
  // For example, with single lock 4, a single-mode request for 6 releases 4, acquires 6 and sets
  // lastWriteLock to 6. A timeout here leaves no single lock.
  if (!Acquire(table, task, RecordLockOffset(recno), 1)) return kLockTimedOut;
  if (!listMode) {
    locks.lastWriteLock = recno;
  } else if (!ListAppend(locks, recno)) {
    // When the list cannot grow, the region just taken is released so the system and the list
    // agree.
    Release(table, RecordLockOffset(recno), 1);
    return kLockFailed;
  }
  return kLockGranted;
}

}  // namespace

int LockTable(TableState& table, const TaskContext* task, int64_t recno, bool listMode) {
  if (!table.shared) return kLockGranted;
  // Counted for the records read ahead: none read before a lock is served after it.
  ++table.locks.lockRequests;
  recno = Normalised(recno);
  // While the whole file is held, header and record requests are granted without touching the list
  // or the single lock.
  if (table.locks.fileLock == kWholeFileLocked) return kLockGranted;
  if (recno == -1) return LockWholeFile(table, task);
  if (recno == 0) return LockHeader(table, task);
  return LockRecord(table, task, static_cast<uint32_t>(recno), listMode);
}

bool UnlockTable(TableState& table, int64_t recno) {
  if (!table.shared) return true;
  recno = Normalised(recno);
  LockState& locks = table.locks;
  bool ok = true;
  if (recno == -1) {
    if (locks.fileLock == kWholeFileLocked) {
      // Release is evaluated before ok, so one failed release never skips the releases after it.
      ok = Release(table, kLockBase, kWholeFileLockLength) && ok;
      locks.fileLock = kNoFileLock;
      locks.lastWriteLock = 0;
    }
    for (uint32_t i = 0; i < locks.lockedCount; ++i) {
      ok = Release(table, RecordLockOffset(locks.lockedRecords[i]), 1) && ok;
    }
    qrd::Release(locks.lockedRecords);
    locks.lockedRecords = nullptr;
    locks.lockedCount = 0;
  }
  // Both 0 and -1 drop the header lock.
  if (recno <= 0 && locks.fileLock == kHeaderLocked) {
    ok = Release(table, kHeaderLockOffset, 1) && ok;
    locks.fileLock = kNoFileLock;
  }
  // Any nonzero number drops the single lock, whatever record it is. For example, with single lock
  // 4, UnlockTable(table, 9) releases 4 as well.
  if (recno != 0 && locks.lastWriteLock != 0) {
    ok = Release(table, RecordLockOffset(locks.lastWriteLock), 1) && ok;
    locks.lastWriteLock = 0;
  }
  // A positive number never touches a whole-file lock; only -1 releases that.
  if (recno > 0) {
    const int index = ListIndex(locks, static_cast<uint32_t>(recno));
    if (index >= 0) {
      ok = Release(table, RecordLockOffset(static_cast<uint64_t>(recno)), 1) && ok;
      ListRemoveAt(locks, static_cast<uint32_t>(index));
    }
  }
  return ok;
}

bool ReleaseSingleLock(TableState& table, uint32_t recno) {
  // A record that is only in the list is left locked, because this checks the single lock alone.
  if (!table.shared || recno == 0 || table.locks.lastWriteLock != recno) return true;
  table.locks.lastWriteLock = 0;
  return Release(table, RecordLockOffset(recno), 1);
}

bool LockHeldByOthers(const TableState& table, int64_t recno) {
  // A cached file holds no system locks, so there is nothing to test.
  if (!table.shared || WholeFileLocked(table) || !SystemLocks(table.file)) return false;
  recno = Normalised(recno);
  // The table's own holdings answer false without asking the system.
  if (recno > 0 && HoldsRecord(table, static_cast<uint32_t>(recno))) return false;
  if (recno == 0 && table.locks.fileLock == kHeaderLocked) return false;
  const int fd = NativeHandle(table.file);
  if (recno == -1) return platform::IsRegionLockedByOthers(fd, kLockBase, kWholeFileLockLength);
  return platform::IsRegionLockedByOthers(fd, RecordLockOffset(static_cast<uint64_t>(recno)), 1);
}

bool WholeFileLocked(const TableState& table) {
  return table.locks.fileLock == kWholeFileLocked;
}

bool HoldsRecord(const TableState& table, uint32_t recno) {
  // The zero test matters because lastWriteLock 0 means no single lock; without it,
  // HoldsRecord(table, 0) would report true.
  return recno != 0 &&
         (table.locks.lastWriteLock == recno || ListIndex(table.locks, recno) >= 0);
}

bool LockIndexFile(FileObject* index, const TaskContext* task) {
  if (!SystemLocks(index)) return true;
  return files::LockRegionWithRetry(NativeHandle(index), kOrderLockOffset, 1, files::LockTimeoutSeconds(task));
}

bool UnlockIndexFile(FileObject* index) {
  if (!SystemLocks(index)) return true;
  return platform::UnlockRegion(NativeHandle(index), kOrderLockOffset, 1);
}

}  // namespace qrd::dbf
