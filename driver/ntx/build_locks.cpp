/*
 * Thin wrappers that route build locking through the table's lock functions and the order flush.
 */
#include "driver/ntx/build_locks.h"

#include "driver/dbf/table_hooks.h"
#include "driver/dbf/lock_table.h"
#include "driver/dbf/lock_with_orders.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {

bool TableFileLocked(const dbf::TableState& table) {
  return !table.shared || dbf::WholeFileLocked(table);
}

bool LockTableWithOrders(WORKAREA* wa, dbf::TableState& table) {
  return dbf::LockFileWithOrders(wa, table);
}

bool ReleaseTableWithOrders(dbf::TableState& table) {
  // Locks are released even when a flush failed.
  bool ok = FlushAllOrders(table);
  return dbf::ReleaseAllLocks(table) && ok;
}

}  // namespace qrd::ntx
