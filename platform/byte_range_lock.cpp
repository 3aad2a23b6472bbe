#include "platform/byte_range_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>

namespace platform {
namespace {

bool ValidRegion(uint64_t offset, uint64_t length) {
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
  return length > 0 && offset <= kMax && length <= kMax - offset;
}

struct flock Region(short type, uint64_t offset, uint64_t length) {
  struct flock region{};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  region.l_pid = 0;  // required to be 0 for open-file-description locks
  return region;
}

// A file opened for reading only cannot carry a write lock, so it takes a
// read lock: that still excludes every writer's lock on the region, which is
// what the lock is for, while readers do not exclude each other.
short LockTypeFor(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return (flags != -1 && (flags & O_ACCMODE) == O_RDONLY) ? F_RDLCK : F_WRLCK;
}

bool Control(int fd, int command, struct flock& region) {
  int result;
  do {
    result = fcntl(fd, command, &region);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool LockRegion(int fd, uint64_t offset, uint64_t length) {
  if (!ValidRegion(offset, length)) {
    errno = EINVAL;
    return false;
  }
  struct flock region = Region(LockTypeFor(fd), offset, length);
  return Control(fd, F_OFD_SETLK, region);
}

bool UnlockRegion(int fd, uint64_t offset, uint64_t length) {
  if (!ValidRegion(offset, length)) {
    errno = EINVAL;
    return false;
  }
  struct flock region = Region(F_UNLCK, offset, length);
  return Control(fd, F_OFD_SETLK, region);
}

bool IsRegionLockedByOthers(int fd, uint64_t offset, uint64_t length) {
  if (!ValidRegion(offset, length)) return false;
  struct flock region = Region(F_WRLCK, offset, length);
  if (!Control(fd, F_OFD_GETLK, region)) return false;
  return region.l_type != F_UNLCK;
}

}  // namespace platform
