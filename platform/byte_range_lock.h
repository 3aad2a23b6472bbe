// Locks on byte regions of an open file: write locks, or read locks for a
// file opened for reading only (which cannot hold a write lock). They are open-file-description
// locks (F_OFD_SETLK): they belong to the open file, not to the process, so
// two descriptors that were opened separately exclude each other even within
// one process, while a dup() of a descriptor shares its locks. Closing the
// last descriptor of the open file releases them. Regions may lie far beyond
// the end of the file (1,000,000,000 + n). Nothing waits: a lock held by
// another open file makes the call fail at once.
#pragma once

#include <cstdint>

namespace platform {

// True when the region [offset, offset + length) is now locked by this open
// file. False when another open file holds part of it (errno EAGAIN) or on
// another error; a length of 0 is refused (EINVAL), since the system would
// read it as "to the end of all files".
bool LockRegion(int fd, uint64_t offset, uint64_t length);

// Releases this open file's lock on the region (also a part of a larger
// locked region). True unless the system reports an error.
bool UnlockRegion(int fd, uint64_t offset, uint64_t length);

// True when another open file holds a lock that overlaps the region, that is
// when LockRegion would fail; locks of this open file do not count.
bool IsRegionLockedByOthers(int fd, uint64_t offset, uint64_t length);

}  // namespace platform
