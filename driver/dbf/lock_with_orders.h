// Table locks that also cover the table's open orders (index files): the
// whole-file lock that keeps other processes out of a table and all its
// indexes, and the release of everything a table holds.
#pragma once

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// On a shared table: when no other process holds a lock on the file, first
// lets go of this table's own locks (orders included); then locks the whole
// file and every open order (each order's header read afresh), stopping at
// the first failure. False when a lock was not obtained; an order's failure
// has raised its error, a whole-file timeout raises nothing.
bool LockFileWithOrders(WORKAREA* wa, TableState& table);

// Releases every lock of the table: the orders (writing back what they
// changed), the whole-file or header lock, the single lock and the lock
// list. False when an order could not be written or a release failed.
bool UnlockAllWithOrders(TableState& table);

}  // namespace qrd::dbf
