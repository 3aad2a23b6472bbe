#include "driver/dbf/lock_with_orders.h"

#include "driver/dbf/lock_table.h"
#include "driver/ntx/order_state.h"
#include "driver/ntx/order_sync.h"

namespace qrd::dbf {

bool LockFileWithOrders(WORKAREA* wa, TableState& table) {
  if (!table.shared) return true;
  // Letting go first gives way to nobody else; a whole file held already
  // stays held without a gap.
  if (!WholeFileLocked(table) && !LockHeldByOthers(table, -1)) UnlockAllWithOrders(table);
  if (LockTable(table, wa == nullptr ? nullptr : wa->task, -1, false) != kLockGranted) {
    return false;
  }
  for (ntx::OrderState* order = ntx::FirstOrder(table); order != nullptr; order = order->next) {
    if (!ntx::Refresh(*order)) return false;
  }
  return true;
}

bool UnlockAllWithOrders(TableState& table) {
  const bool ordersReleased = ntx::FlushAllOrders(table);
  return UnlockTable(table, -1) && ordersReleased;
}

}  // namespace qrd::dbf
