#include "driver/ntx/order_lock.h"

#include <errno.h>
#include <time.h>

#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"
#include "driver/ntx/ntx_errors.h"
#include "platform/byte_range_lock.h"
#include "platform/local_time.h"

namespace qrd::ntx {

bool OrderNeedsLockByte(const OrderState& order) {
  return order.table != nullptr && order.table->shared && order.file != nullptr &&
         files::Access(order.file) != files::kCachedShared;
}

bool LockOrderFile(OrderState& order) {
  if (!OrderNeedsLockByte(order)) return true;
  const int fd = files::NativeHandle(order.file);
  if (platform::LockRegion(fd, kOrderLockOffset, 1)) return true;
  uint32_t timeoutMs = 1000;
  const WORKAREA* wa = order.area;
  if (wa != nullptr && wa->task != nullptr && wa->task->lockTimeout > 1) {
    timeoutMs = 1000u * wa->task->lockTimeout;
  }
  const uint32_t start = platform::TickCount();
  while (platform::TickCount() - start < timeoutMs) {
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    if (platform::LockRegion(fd, kOrderLockOffset, 1)) return true;
  }
  return RaiseErrorText(kErrFileLockFailed, order.path);
}

bool UnlockOrderFile(OrderState& order) {
  if (!OrderNeedsLockByte(order)) return true;
  if (platform::UnlockRegion(files::NativeHandle(order.file), kOrderLockOffset, 1)) return true;
  return errno == EINVAL;
}

}  // namespace qrd::ntx
