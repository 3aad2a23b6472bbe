// The file layer: every DBF, DBT and NTX file of the driver is opened, read,
// written, positioned, flushed and closed here. One process-wide list of open
// files shares a file opened again by the same task in the same mode; each
// physical file has one cache of 1024-byte blocks shared by all its objects.
#pragma once

#include <cstdint>

namespace qrd::files {

struct FileObject;

// Open modes: a kind in the low bits plus the quiet and read-only bits.
enum OpenMode : int {
  kShared = 0,      // deny-none sharing; failures raise 1800
  kCreateNew = 1,   // create a file that must not exist yet; failures raise 1600
  kCreate = 2,      // create, replacing an existing file; failures raise 1600
  kExclusive = 4,   // exclusive sharing; failures raise 1800
  kQuiet = 8,       // raise no error
  kReadOnly = 16,   // open for reading only
};

constexpr int kBlockSize = 1024;
constexpr int kCacheSlots = 500;
constexpr int kPathCapacity = 260;

// Access modes of a file object.
enum AccessMode : int {
  kCachedExclusive = 0,
  kCachedShared = 1,  // shared, but on a CD-ROM drive or with cache hint 2
  kDirect = 2,
};

// Opens name (Windows-style path, resolved through the platform) for the
// calling task. resolvedPath (kPathCapacity bytes, may be null) receives the
// full path; a name whose full path does not fit fails to open. Returns null on failure, after raising 1600 or 1800 with the
// name unless kQuiet is set. Sharing acts between processes too: shared
// opens never block each other, every other kind holds the file to itself
// (see system_file.h). A created file keeps the caller's spelling of its
// name; existing directories and files are found ignoring case.
FileObject* Open(const char* name, int mode, char* resolvedPath, int cacheHint);

// Moves the position; method 0 from the start, 1 from the current position,
// 2 from the end. Returns the new position, or -1 after raising 8000.
int64_t Seek(FileObject* file, int64_t offset, int method);

// Reads up to count bytes at the position; returns the bytes read (fewer at
// the end of the file), or -1 after raising 8000 for a system failure.
int64_t Read(FileObject* file, void* buffer, uint32_t count);

// Writes count bytes at the position; returns the bytes written, or -1 after
// raising 8000. A count of 0 with truncate set cuts the file at the position.
// An object opened read-only refuses every write with 8000.
int64_t Write(FileObject* file, const void* buffer, uint32_t count, bool truncate = false);

// The file's size as this layer sees it; the position is unchanged.
int64_t Size(FileObject* file);

// The order in which a file's cache writes its changed blocks back.
enum WriteOrder : int {
  // Slot by slot: tables and memo files.
  kWriteInSlotOrder = 0,
  // For a file whose blocks point at one another and whose first block
  // points into the rest (an index tree under its header), so that a process
  // killed between two writes leaves a file that reads as before or after a
  // change: blocks that lie beyond the file on disk (new pages, which nothing
  // on disk points at yet) go first, then the other changed blocks, the
  // first block last. A changed block that must leave the cache early takes
  // the new blocks with it.
  kWriteNewBlocksFirst = 1,
};

// Sets the write order of the file's cache (shared by all its objects).
void SetWriteOrder(FileObject* file, WriteOrder order);

// For a file that writes new blocks first: the block at offset, rewritten
// whole after it had left the tree, goes with the new blocks, before the
// blocks that will point at it. Nothing to do for an object without cache.
// False after raising an error.
bool MarkNewBlock(FileObject* file, int64_t offset);

// How many flushes of the file's cache have written every changed block: a
// change made before the count rose is in the file. Objects without cache
// write at once, and count their flushes alike.
uint64_t FlushCount(const FileObject* file);

// Writes back the object's changed blocks; with discard also empties the cache.
bool Flush(FileObject* file, bool discard);

// Asks the system to write its buffers for the file to disk (after Flush).
bool SyncToDisk(FileObject* file);

// Lowers the reference count; the last close flushes and closes the file.
// The last object with write access to a cache that read-only objects still
// share writes the changed blocks before its handle goes.
// Returns 0 on success; -1 when the object is not open (nothing raised) or
// after raising 8000 when writing back or closing failed.
int Close(FileObject* file);

// Creates a new file in the system's temporary directory ($TMPDIR, else
// /tmp). nameBuffer (kPathCapacity bytes) holds a two-character prefix on
// entry and receives the full path of the file; the caller deletes the file
// after closing it.
// Returns null after raising 1600 when 100 attempts fail.
FileObject* CreateTemporary(char* nameBuffer);

// What other layers need to know about an open file.
int NativeHandle(const FileObject* file);   // for byte-range locks
uint64_t WritesThrough(const FileObject* file);  // writes and truncations so far
AccessMode Access(const FileObject* file);
int ReferenceCount(const FileObject* file);
const char* FullPathOf(const FileObject* file);

}  // namespace qrd::files
