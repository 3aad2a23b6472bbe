// The locks an index build holds on a shared table for its whole duration:
// the table's whole-file lock and the lock byte of every open order (each
// order refreshed as it is locked), so that other processes wait instead of
// seeing a half-built index. Tables that are not shared, and shared files
// kept in the block cache, need no system locks.
#pragma once

#include "driver/dbf/table_state.h"

namespace qrd::ntx {

// True when the whole-file lock is held by this table already.
bool TableFileLocked(const dbf::TableState& table);

// Takes the whole-file lock (retrying until the task's lock timeout), then
// locks and refreshes every open order, stopping at the first failure.
// False when a lock was not obtained; nothing is raised for the file lock
// itself, an order's failure has raised its error.
bool LockTableWithOrders(WORKAREA* wa, dbf::TableState& table);

// Flushes every order (writing what changed and releasing its lock byte)
// and releases the table's locks. False when a write or unlock failed.
bool ReleaseTableWithOrders(dbf::TableState& table);

}  // namespace qrd::ntx
