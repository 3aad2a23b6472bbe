// The system calls under the file layer: opening with sharing rules, the
// identity of a file, and whole-count reads and writes at an offset.
//
// Sharing between opens is modelled with flock(2) on every handle the layer
// opens: a deny-none open takes LOCK_SH, every other open (exclusive use,
// creation, plain) takes LOCK_EX, both without waiting. flock locks belong to
// the open file description, so they act between processes and between two
// handles of one process alike: shared opens never block each other, an
// exclusive open fails while anybody else has the file open through this
// layer, and nobody opens a file held exclusively. They are independent of
// the fcntl byte-range locks that record and file locking use on the same
// handles.
#pragma once

#include <cstdint>

namespace qrd::files {

// How a handle is opened; two opens of one file share a file object only
// when these are equal.
struct SystemOpenFlags {
  bool write;        // read-write access; otherwise read-only
  bool exclusive;    // opened for exclusive use (kind 4)
  bool denyOthers;   // deny-read-write sharing (everything but a shared open)
  bool create;       // the open creates the file
  bool replace;      // with create: an existing file is deleted first
  bool operator==(const SystemOpenFlags&) const = default;
};

// Where a file lives: device and inode, or a value unique to one handle when
// the identity is not asked for or not available.
struct FileIdentity {
  uint64_t volume;
  uint64_t index;
  bool operator==(const FileIdentity&) const = default;
};

// Opens path with flags; returns the handle, or -1 with errno set
// (EWOULDBLOCK when the sharing rules refuse the open, EEXIST when a file to
// be created new exists). A replacing create deletes an existing file first,
// unless somebody holds it open.
int OpenHandle(const char* path, const SystemOpenFlags& flags);

// Closes a handle (and with it its sharing lock); 0 or -1.
int CloseHandle(int handle);

// True when path names an existing regular file.
bool IsExistingFile(const char* path);

// The identity of an open handle; a value unique to the handle when the
// system cannot tell.
FileIdentity IdentityOf(int handle);
FileIdentity UniqueIdentity();

// Reads count bytes at offset, fewer only at the end of the file; -1 with
// errno set on failure.
int64_t ReadAt(int handle, void* buffer, uint64_t count, int64_t offset);
// Writes all count bytes at offset; -1 with errno set on failure.
int64_t WriteAt(int handle, const void* buffer, uint64_t count, int64_t offset);
// The size of the file; -1 with errno set on failure.
int64_t SizeOfHandle(int handle);
// Cuts (or extends) the file to size; false with errno set on failure.
bool TruncateHandle(int handle, int64_t size);
// Asks the system to write its buffers for the file to disk.
bool SyncHandle(int handle);

// A hook for tests that play a process killed between two writes: when set,
// every write first asks it, and a false answer drops the write while
// reporting it done, the way no write after a kill reaches the file. Null
// (the default) lets every write through.
using WriteGate = bool (*)(int handle, int64_t offset, uint64_t count);
void SetWriteGate(WriteGate gate);

}  // namespace qrd::files
