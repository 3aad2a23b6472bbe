/*
 * Takes a byte-range lock between processes. It tries once, then retries every millisecond while
 * another open file holds part of the region, until a steady-clock deadline passes. Any other
 * error ends the attempt at once. LockTimeoutSeconds gives the wait length that callers pass in.
 */
#include "driver/files/lock_retry.h"

#include <time.h>

#include <cerrno>
#include <chrono>

#include "platform/byte_range_lock.h"

namespace qrd::files {
namespace {

// Another open file holds part of the region: waiting may help.
bool HeldElsewhere(int error) { return error == EAGAIN || error == EACCES; }

void PauseBriefly() {
  timespec pause{0, 1000 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace

int LockTimeoutSeconds(const TaskContext* task) {
  if (task == nullptr || task->lockTimeout < 1) return 1;
  return task->lockTimeout;
}

bool LockRegionWithRetry(int fd, uint64_t offset, uint64_t length, int timeoutSeconds) {
  if (platform::LockRegion(fd, offset, length)) return true;
  if (!HeldElsewhere(errno)) return false;
  using Clock = std::chrono::steady_clock;
  // A timeout below 1 still waits one second.
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds < 1 ? 1 : timeoutSeconds);
  while (Clock::now() < deadline) {
    PauseBriefly();
    if (platform::LockRegion(fd, offset, length)) return true;
    if (!HeldElsewhere(errno)) return false;
  }
  return false;
}

}  // namespace qrd::files
