// One attempt at a lock between processes: the system lock is tried again
// and again until it is granted or the task's lock timeout has passed.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::files {

// The task's lock timeout in seconds; missing tasks and values below 1
// count as 1 second.
int LockTimeoutSeconds(const TaskContext* task);

// Locks [offset, offset + length) on the open file fd. Tries at once, then
// keeps trying (with a pause of a millisecond between tries, so that the
// wait does not starve the holder of the processor) until the lock is
// granted or timeoutSeconds have passed. A system error other than "held by
// someone else" ends the attempt at once: retrying cannot cure it.
bool LockRegionWithRetry(int fd, uint64_t offset, uint64_t length, int timeoutSeconds);

}  // namespace qrd::files
