/*
 * Wraps the POSIX calls under the file layer: flock-based sharing on open, file identity, and
 * whole-count positioned reads and writes. OpenHandle deletes the old file for a replacing create,
 * opens the path, checks that it is a regular file and takes a non-blocking flock. Any failure
 * after the open goes through Abandon, so the handle is closed and errno survives. Every
 * interruptible call is retried on EINTR, and WriteAt first consults the process-wide write gate
 * when one is set.
 */
#include "driver/files/system_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace qrd::files {
namespace {

constexpr mode_t kCreatePermissions = 0666;  // read and write, less the umask

// Takes the sharing lock of a fresh handle without waiting.
bool TakeSharingLock(int handle, bool denyOthers) {
  for (;;) {
    // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting; only an
    // interrupted call loops.
    if (flock(handle, (denyOthers ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

int OpenRetrying(const char* path, int flags, mode_t permissions = 0) {
  for (;;) {
    int handle = open(path, flags, permissions);
    if (handle >= 0 || errno != EINTR) return handle;
  }
}

// Deletes an existing file before it is created anew; refuses (false, with
// errno EWOULDBLOCK) while any handle of this layer, in any process, has it
// open.
bool RemoveForReplace(const char* path) {
  // A missing file (ENOENT) means there is nothing to remove, which counts as success; any other
  // open failure refuses the replace.
  int probe = OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (probe < 0) return errno == ENOENT;
  // The exclusive lock succeeds only while no handle of this layer holds either lock, so unlink
  // runs only then. ENOENT from unlink means someone else removed the file first, which is also
  // success.
  bool removed = TakeSharingLock(probe, true) && (unlink(path) == 0 || errno == ENOENT);
  // close may overwrite errno, so the lock or unlink error is kept across it for the caller.
  int saved = errno;
  close(probe);
  errno = saved;
  return removed;
}

// Closes a handle that cannot be used, keeping errno.
int Abandon(int handle, int error) {
  close(handle);
  errno = error;
  return -1;
}

}  // namespace

int OpenHandle(const char* path, const SystemOpenFlags& flags) {
  int mode = O_CLOEXEC | (flags.write ? O_RDWR : O_RDONLY);
  if (flags.create) {
    if (flags.replace && !RemoveForReplace(path)) return -1;
    // O_EXCL fails with EEXIST if a file exists at the path by the time of the open, so an
    // existing file is never reused as a new one.
    mode |= O_CREAT | O_EXCL;
  }
  int handle = OpenRetrying(path, mode, kCreatePermissions);
  if (handle < 0) return -1;
  struct stat info;
  if (fstat(handle, &info) != 0) return Abandon(handle, errno);
  // A directory is refused with EISDIR, and anything else that is not a regular file with EINVAL.
  if (!S_ISREG(info.st_mode)) return Abandon(handle, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  if (!TakeSharingLock(handle, flags.denyOthers)) return Abandon(handle, errno);
  return handle;
}

int CloseHandle(int handle) { return close(handle) == 0 ? 0 : -1; }

bool IsExistingFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Each call yields a new index under the maximum volume value, so successive unique identities
// differ from one another.
FileIdentity UniqueIdentity() {
  static uint64_t counter = 0;
  return {std::numeric_limits<uint64_t>::max(), ++counter};
}

FileIdentity IdentityOf(int handle) {
  struct stat info;
  // When fstat fails, the handle gets an identity of its own and so never matches another open.
  if (fstat(handle, &info) != 0) return UniqueIdentity();
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

int64_t ReadAt(int handle, void* buffer, uint64_t count, int64_t offset) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    // pread leaves the handle's position alone; a short read continues from offset plus done until
    // count bytes have been read.
    ssize_t got = pread(handle, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Zero means end of file, so the count so far is returned. For example, 10 bytes asked at
    // offset 95 of a 100-byte file return 5.
    if (got == 0) break;
    done += static_cast<uint64_t>(got);
  }
  return static_cast<int64_t>(done);
}

namespace {
WriteGate writeGate = nullptr;
}  // namespace

void SetWriteGate(WriteGate gate) { writeGate = gate; }

int64_t WriteAt(int handle, const void* buffer, uint64_t count, int64_t offset) {
  // A refusing gate reports the whole count as written, although nothing reaches the file.
  if (writeGate != nullptr && !writeGate(handle, offset, count)) {
    return static_cast<int64_t>(count);
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    ssize_t put = pwrite(handle, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // A zero return for a nonzero count makes no progress, so it is reported as ENOSPC rather than
    // looping forever.
    if (put == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<uint64_t>(put);
  }
  return static_cast<int64_t>(done);
}

int64_t SizeOfHandle(int handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool TruncateHandle(int handle, int64_t size) {
  for (;;) {
    if (ftruncate(handle, static_cast<off_t>(size)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool SyncHandle(int handle) { return fsync(handle) == 0; }



}  // namespace qrd::files
