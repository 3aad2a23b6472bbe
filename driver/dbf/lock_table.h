// The locks a shared table holds on its DBF file, and the lock operations
// that keep the table's lock state (LockState) in step with them.
//
// Record numbers: -1 (and anything below) stands for the whole file, 0 for
// the header, n above 0 for record n. A table holds at most one whole-file
// or header lock (its file-lock state), one single lock (the record of the
// last implicit or single-mode lock) and a list of records locked one by one
// in list mode, in the order taken.
//
// A table that is not shared takes no locks: every request succeeds at once
// and nothing is recorded. A shared file kept in the block cache (a CD-ROM,
// or the cache hint) records its locks but never asks the system for them.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// Values of LockState::fileLock.
constexpr int kNoFileLock = 0;
constexpr int kHeaderLocked = 1;
constexpr int kWholeFileLocked = 2;

// Results of LockTable.
constexpr int kLockGranted = 0;
constexpr int kLockFailed = -1;    // the lock list could not grow (4000 raised)
constexpr int kLockTimedOut = -2;  // another process kept the region past the timeout

// Takes a lock, retrying until the task's lock timeout. Whole file: first
// releases every lock of the table (UnlockTable -1). Header: kept when held.
// Record: kept when it is the single lock (not in list mode) or in the list;
// otherwise the single lock is released, the record locked, and then added
// to the list (listMode) or made the single lock. While the whole file is
// locked every request succeeds at once.
int LockTable(TableState& table, const TaskContext* task, int64_t recno, bool listMode);

// Releases: -1 everything (whole file, header, single lock, list); 0 the
// header lock; n the single lock and, when listed, record n. A whole-file
// lock is only ever released by -1. False when the system refused a release.
bool UnlockTable(TableState& table, int64_t recno);

// The release after an implicit lock of a record write: drops the single
// lock when it is recno and leaves records of the lock list alone, so that a
// record locked explicitly stays locked after it is written.
bool ReleaseSingleLock(TableState& table, uint32_t recno);

// True when another process (another open file) holds a lock that keeps
// this table from locking recno (-1: any part of the whole file). No for a
// table that is not shared, whose whole file this table holds, or when this
// table holds recno itself. Asking leaves this table's locks untouched.
bool LockHeldByOthers(const TableState& table, int64_t recno);

bool WholeFileLocked(const TableState& table);
// Record n is the single lock or in the lock list.
bool HoldsRecord(const TableState& table, uint32_t recno);

// The one-byte lock of an index file of a shared table, with the same retry
// rule; files kept in the block cache need no system lock.
bool LockIndexFile(files::FileObject* index, const TaskContext* task);
bool UnlockIndexFile(files::FileObject* index);

}  // namespace qrd::dbf
