/*
 * Takes and releases an index file's lock byte through the table layer's lock calls.
 * OrderNeedsLockByte decides whether an order uses the byte at all, and each other function
 * returns at once when it does not. WaitForOrderLock also returns at once when order.locked is
 * nonzero; otherwise it retries without end.
 */
#include "driver/ntx/order_lock.h"

#include <errno.h>

#include "driver/files/file_layer.h"
#include "driver/dbf/lock_table.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"

namespace qrd::ntx {

bool OrderNeedsLockByte(const OrderState& order) {
  // The byte is needed only for an order of a shared table with an open file whose access mode is
  // not kCachedShared.
  return order.table != nullptr && order.table->shared && order.file != nullptr &&
         files::Access(order.file) != files::kCachedShared;
}

bool LockOrderFile(OrderState& order) {
  if (!OrderNeedsLockByte(order)) return true;
  const TaskContext* task = order.area != nullptr ? order.area->task : nullptr;
  if (dbf::LockIndexFile(order.file, task)) return true;
  return RaiseErrorText(kErrFileLock, order.path);
}

void WaitForOrderLock(OrderState& order) {
  if (!OrderNeedsLockByte(order) || order.locked != 0) return;
  const TaskContext* task = order.area != nullptr ? order.area->task : nullptr;
  while (!dbf::LockIndexFile(order.file, task)) RaiseError(kErrLockWait);
}

bool UnlockOrderFile(OrderState& order) {
  if (!OrderNeedsLockByte(order)) return true;
  if (dbf::UnlockIndexFile(order.file)) return true;
  // errno is read right after the failed unlock, and EINVAL counts as released.
  return errno == EINVAL;
}

}  // namespace qrd::ntx
