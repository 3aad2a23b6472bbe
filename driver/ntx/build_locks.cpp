#include "driver/ntx/build_locks.h"

#include <time.h>

#include "driver/dbf/table_hooks.h"
#include "driver/files/file_layer.h"
#include "driver/ntx/order_state.h"
#include "driver/ntx/order_sync.h"
#include "platform/byte_range_lock.h"
#include "platform/local_time.h"

namespace qrd::ntx {
namespace {

// The whole-file region of a table and the lock-state value that marks it.
constexpr uint64_t kTableLockBase = 1000000000;
constexpr uint64_t kWholeFileLength = 1000000000;
constexpr int kWholeFileLocked = 2;

bool NeedsSystemLocks(const dbf::TableState& table) {
  return table.shared && table.file != nullptr &&
         files::Access(table.file) != files::kCachedShared;
}

bool LockWholeFile(const WORKAREA* wa, const dbf::TableState& table) {
  const int fd = files::NativeHandle(table.file);
  if (platform::LockRegion(fd, kTableLockBase, kWholeFileLength)) return true;
  uint32_t timeoutMs = 1000;
  if (wa != nullptr && wa->task != nullptr && wa->task->lockTimeout > 1) {
    timeoutMs = 1000u * wa->task->lockTimeout;
  }
  const uint32_t start = platform::TickCount();
  while (platform::TickCount() - start < timeoutMs) {
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    if (platform::LockRegion(fd, kTableLockBase, kWholeFileLength)) return true;
  }
  return false;
}

}  // namespace

bool TableFileLocked(const dbf::TableState& table) {
  return !NeedsSystemLocks(table) || table.locks.fileLock == kWholeFileLocked;
}

bool LockTableWithOrders(WORKAREA* wa, dbf::TableState& table) {
  if (!NeedsSystemLocks(table)) return true;
  if (table.locks.fileLock != kWholeFileLocked) {
    if (!LockWholeFile(wa, table)) return false;
    table.locks.fileLock = kWholeFileLocked;
  }
  for (OrderState* order = FirstOrder(table); order != nullptr; order = order->next) {
    if (Refresh(*order) < 0) return false;
  }
  return true;
}

bool ReleaseTableWithOrders(dbf::TableState& table) {
  bool ok = FlushAllOrders(table) == 0;
  return dbf::ReleaseAllLocks(table) && ok;
}

}  // namespace qrd::ntx
