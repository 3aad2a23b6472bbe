// What the locks of a table's open files hold, asked through the driver's
// lock slot, and whether another area of this program holds part of a
// table. Opens of one table in this program in the same mode share one open
// file, whose system locks cannot tell them apart; these questions can.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/work_areas.h"

namespace qm {

// The requests of the driver's lock slot.
enum LockMethod : uint16_t {
  kLockFile = 1,    // the whole file with its orders
  kLockRecord = 2,  // one record, added to the table's lock list
  kTestLock = 3,    // is a record locked by anyone
  kListLocks = 4,   // the records of the lock list
  kCountLocks = 5,  // how many records the lock list holds
};

// Stands for the whole file where a record number is asked for.
constexpr int32_t kWholeFile = -1;

// Runs one request on the table; the driver's result, 0 on failure.
int32_t RunLock(const OpenTable& table, LockMethod method, int32_t recno, DBLOCKINFO* info);

// The records of the table's lock list, in the order locked; nothing (and
// ok false) when the driver fails.
std::vector<int32_t> LockedRecords(const OpenTable& table, bool* ok);

// Whether another area of this program has the table's file open and holds
// what a lock of recno (kWholeFile: the whole file) needs: that area's
// whole-file lock, the record in its lock list, or for the whole file any
// record.
bool HeldByAnotherArea(const OpenTable& table, int32_t recno);

}  // namespace qm
