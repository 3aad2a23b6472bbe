/*
 * Opens, positions, reads, writes, flushes and closes the driver's files, and keeps one
 * process-wide list of open file objects. Open first resolves the name, then looks through the
 * list by full path and, unless the task turns identities off, by file identity. A match in the
 * same task and the same open flags is shared by adding a reference. Any other match hands its
 * block cache to the new object. Reads, writes and sizes go through the shared cache when the
 * object is cached; otherwise they go straight to the handle, with gathered writes handed over
 * first. Close drops references and flushes, and only the last reference closes the handle and
 * frees the object.
 */
#include "driver/files/file_layer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "driver/files/block_cache.h"
#include "driver/files/file_object.h"
#include "driver/files/open_files.h"
#include "driver/files/write_behind.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/records.h"
#include "platform/paths.h"

namespace qrd::files {
namespace {

// Strips the quiet and read-only bits, so that what remains compares against the kind values
// kShared, kCreateNew, kCreate and kExclusive.
constexpr int kKindMask = ~(kQuiet | kReadOnly);

// Worked cases: kShared gives write only; kExclusive | kReadOnly gives exclusive and denyOthers
// with no write; kCreateNew gives write, denyOthers and create; kCreate adds replace to those.
SystemOpenFlags FlagsForMode(int mode) {
  int kind = mode & kKindMask;
  SystemOpenFlags flags{};
  flags.write = (mode & kReadOnly) == 0;
  flags.exclusive = kind == kExclusive;
  flags.denyOthers = kind != kShared;
  flags.create = kind == kCreateNew || kind == kCreate;
  flags.replace = kind == kCreate;
  return flags;
}

// Shared and exclusive opens report failures as open errors, every other
// kind as creation errors.
int32_t ErrorForMode(int mode) {
  int kind = mode & kKindMask;
  return (kind == kShared || kind == kExclusive) ? kErrFileOpen : kErrFileCreate;
}

// Raises 8000 with the system's text for error; the -1 result of the caller.
int64_t SystemFailure(int error) {
  RaiseSystemError(error);
  return -1;
}

// Only a shared open without cache hint 2 or a CD-ROM path is direct; every other object reads and
// writes through its block cache.
bool IsCached(const FileObject* file) { return file->access != kDirect; }

// Takes one more reference on an object already in the list.
FileObject* Share(FileObject* file, char* resolvedPath) {
  // The cache count rises together with the object count, because Close lowers both once per call.
  ++file->referenceCount;
  ++file->cache->referenceCount;
  if (resolvedPath != nullptr) std::strcpy(resolvedPath, file->fullPath);
  return file;
}

bool CopyText(char* target, size_t capacity, const std::string& text) {
  if (text.size() >= capacity) return false;
  std::memcpy(target, text.c_str(), text.size() + 1);
  return true;
}

// Makes the object for a fresh handle; null after raising an error (the
// handle is closed then).
FileObject* NewFileObject(const char* name, const std::string& fullPath,
                          const SystemOpenFlags& flags, int handle, uint32_t task,
                          FileIdentity identity, BlockCache* sharedCache, int cacheHint) {
  // Allocate hands back raw memory and no constructor runs; the memset below is what makes every
  // field start at zero.
  auto* file = static_cast<FileObject*>(Allocate(sizeof(FileObject)));
  if (file == nullptr) {
    CloseHandle(handle);
    RaiseError(kErrAllocation);
    return nullptr;
  }
  std::memset(file, 0, sizeof(FileObject));
  std::strcpy(file->givenName, name);
  std::strcpy(file->fullPath, fullPath.c_str());
  file->flags = flags;
  file->access = flags.exclusive ? kCachedExclusive : kDirect;
  // Exclusive objects are always cached. Of the rest, only hint 2 or a CD-ROM path gives the
  // shared cached mode; create kinds are never exclusive, so a created file starts direct unless
  // one of these holds.
  if (file->access == kDirect && (cacheHint == 2 || platform::IsCdRomPath(name))) {
    file->access = kCachedShared;
  }
  file->referenceCount = 1;
  file->handle = handle;
  file->owningTask = task;
  file->position = 0;
  file->lastSlot = -1;
  file->identity = identity;
  // A cache found for the same file is joined, so that every object of one physical file sees the
  // same blocks; only the first object sizes and makes a new cache.
  if (sharedCache != nullptr) {
    ++sharedCache->referenceCount;
    file->cache = sharedCache;
  } else {
    int64_t size = SizeOfHandle(handle);
    file->cache = size < 0 ? nullptr : NewBlockCache(size);
    if (file->cache == nullptr) {
      // Only a failed size query raises here. In both failure cases the new handle is closed and
      // the raw object released, so nothing stays open.
      if (size < 0) RaiseSystemError(errno);
      CloseHandle(handle);
      Release(file);
      return nullptr;
    }
  }
  return file;
}

}  // namespace

FileObject* Open(const char* name, int mode, char* resolvedPath, int cacheHint) {
  const bool quiet = (mode & kQuiet) != 0;
  auto fail = [&]() -> FileObject* {
    if (!quiet) RaiseErrorText(ErrorForMode(mode), name);
    return nullptr;
  };
  // A name that would not fit the givenName field fails the same way as a missing file, with the
  // kind's error unless kQuiet is set.
  if (name == nullptr || name[0] == '\0' || std::strlen(name) >= kGivenNameCapacity) {
    return fail();
  }
  const SystemOpenFlags flags = FlagsForMode(mode);
  const std::string fullPath = platform::FullPath(name);
  if (fullPath.size() >= static_cast<size_t>(kPathCapacity)) return fail();

  TaskContext* context = CurrentTask();
  const uint32_t task = context != nullptr ? context->taskId : 0;
  const bool useIdentity = context == nullptr || context->noFileIdentity == 0;

  BlockCache* sharedCache = nullptr;
  // Creating kinds skip this scan, so for them only the identity scan below can find a shared
  // object or cache.
  if (!flags.create) {
    if (!IsExistingFile(fullPath.c_str())) return fail();
    // Resolved paths carry the real spelling of every existing component,
    // so an exact comparison finds the same path.
    for (FileObject* it = FirstOpenFile(); it != nullptr; it = it->next) {
      if (std::strcmp(it->fullPath, fullPath.c_str()) != 0) continue;
      // Reopening exactly the same exclusive flags fails at once, even from the same task, with
      // kErrFileOpen. Other flag sets reach the system open, whose sharing rules decide.
      if (it->flags == flags && flags.exclusive) return fail();
      // When several objects match by path, a later one may overwrite sharedCache; every one of
      // them belongs to the same path, though.
      if (it->owningTask == task && it->flags == flags) return Share(it, resolvedPath);
      sharedCache = it->cache;
    }
  }

  int handle = OpenHandle(fullPath.c_str(), flags);
  if (handle < 0) return fail();

  // With identities turned off, each handle gets a unique identity, so the loop below is skipped
  // and only the path match above can supply a cache.
  const FileIdentity identity = useIdentity ? IdentityOf(handle) : UniqueIdentity();
  if (useIdentity) {
    // The identity decides which cache belongs to this file; a path match
    // may be an older file of the same name.
    sharedCache = nullptr;
    for (FileObject* it = FirstOpenFile(); it != nullptr; it = it->next) {
      if (it->identity != identity) continue;
      if (it->owningTask == task && it->flags == flags) {
        // The fresh handle is dropped and the object already in the list is shared instead, so one
        // task and mode never hold two handles to one file.
        CloseHandle(handle);
        return Share(it, resolvedPath);
      }
      sharedCache = it->cache;
    }
  }

  FileObject* file =
      NewFileObject(name, fullPath, flags, handle, task, identity, sharedCache, cacheHint);
  if (file == nullptr) return nullptr;
  AppendOpenFile(file);
  // resolvedPath fits because fullPath was already checked against kPathCapacity, so the CopyText
  // result can be ignored.
  if (resolvedPath != nullptr) CopyText(resolvedPath, kPathCapacity, fullPath);
  return file;
}

int64_t Seek(FileObject* file, int64_t offset, int method) {
  if (file == nullptr) return SystemFailure(EBADF);
  int64_t base;
  switch (method) {
    case 0:
      base = 0;
      break;
    case 1:
      base = file->position;
      break;
    case 2:
      base = Size(file);
      // Size has already raised the error, so the -1 is passed on without raising another.
      if (base < 0) return -1;
      break;
    default:
      return SystemFailure(EINVAL);
  }
  // Only a positive offset can overflow here. A negative result, for example Seek(file, -1, 0)
  // with base 0, fails with EINVAL and leaves the position where it was.
  if (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) {
    return SystemFailure(EOVERFLOW);
  }
  if (base + offset < 0) return SystemFailure(EINVAL);
  file->position = base + offset;
  return file->position;
}

int64_t Read(FileObject* file, void* buffer, uint32_t count) {
  if (file == nullptr) return SystemFailure(EBADF);
  if (count == 0) return 0;
  if (IsCached(file)) return CachedRead(file, buffer, count);
  // The range about to be read is passed to HandOverGathered before the handle is read directly. A
  // false result returns -1 and raises nothing here.
  if (!HandOverGathered(file, file->position, count)) return -1;
  int64_t got = ReadAt(file->handle, buffer, count, file->position);
  if (got < 0) return SystemFailure(errno);
  file->position += got;
  return got;
}

int64_t Write(FileObject* file, const void* buffer, uint32_t count, bool truncate) {
  if (file == nullptr) return SystemFailure(EBADF);
  // A read-only object writes nothing, not even into the cache, so that no
  // change is left waiting for a handle that cannot write it.
  if (!file->flags.write) return SystemFailure(EBADF);
  // Every call past the read-only check counts, even one with count 0 and no truncate, and
  // WritesThrough reports this counter.
  ++file->writes;
  if (count == 0) {
    if (!truncate) return 0;
    if (IsCached(file)) return CachedTruncate(file) ? 0 : -1;
    if (!HandOverGathered(file)) return -1;
    if (!TruncateHandle(file->handle, file->position)) return SystemFailure(errno);
    return 0;
  }
  // Worked bound: at position INT64_MAX - 10, a write of 11 bytes fails with EFBIG before anything
  // is written.
  if (file->position > std::numeric_limits<int64_t>::max() - count) {
    return SystemFailure(EFBIG);
  }
  if (IsCached(file)) return CachedWrite(file, buffer, count);
  // When the gatherer refuses a write, the gathered bytes are handed over and the write is offered
  // once more. If it is refused again, it goes straight to the handle.
  if (GathersWrites(file)) {
    if (GatherWrite(file, buffer, count)) return count;
    if (!HandOverGathered(file)) return -1;
    if (GatherWrite(file, buffer, count)) return count;
  }
  if (WriteAt(file->handle, buffer, count, file->position) < 0) {
    return SystemFailure(errno);
  }
  file->position += count;
  return count;
}

int64_t Size(FileObject* file) {
  if (file == nullptr) return SystemFailure(EBADF);
  if (IsCached(file)) return file->cache->fileSize;
  int64_t size = SizeOfHandle(file->handle);
  if (size < 0) return SystemFailure(errno);
  // The handle's size can lag behind bytes gathered past its end, so the larger of the two is
  // taken; for example, a handle size of 100 with GatheredEnd 120 gives 120.
  return std::max(size, GatheredEnd(file));
}

void SetWriteOrder(FileObject* file, WriteOrder order) {
  if (file != nullptr && file->cache != nullptr) file->cache->writeOrder = order;
}

bool MarkNewBlock(FileObject* file, int64_t offset) {
  if (file == nullptr) return RaiseSystemError(EBADF);
  if (!IsCached(file)) return true;
  // The offset is rounded down to its block start, so 2500 marks the block at 2048.
  return CachedMarkNew(file, offset - offset % kBlockSize);
}

uint64_t FlushCount(const FileObject* file) { return file->cache->flushes; }

bool Flush(FileObject* file, bool discard) {
  if (file == nullptr) return RaiseSystemError(EBADF);
  if (!HandOverGathered(file)) return false;
  bool flushed = FlushBlockCache(file->cache, WriteHandleFor(file), discard);
  // Discarding empties the cache, so the remembered slot is cleared to -1 so that it is not used
  // again.
  if (discard) file->lastSlot = -1;
  return flushed;
}

bool SyncToDisk(FileObject* file) {
  if (!Flush(file, false)) return false;
  if (!SyncHandle(file->handle)) return RaiseSystemError(errno);
  return true;
}

int Close(FileObject* file) {
  // An object not in the list returns -1 and raises nothing, which is what a second Close of the
  // same object gets.
  if (!IsOpenFile(file)) return -1;
  int result = 0;
  --file->referenceCount;
  BlockCache* cache = file->cache;
  // The last reference to the cache flushes it through a writable handle of the file, then frees
  // it. The cache pointer is cleared so that the flush below is skipped.
  if (--cache->referenceCount <= 0) {
    if (!FlushBlockCache(cache, WriteHandleFor(file), true)) result = -1;
    FreeBlockCache(cache);
    file->cache = nullptr;
  }
  // Other references to this object keep its handle and list entry alive, so the object stays
  // usable.
  if (file->referenceCount > 0) return result;
  // Objects still sharing the cache may have no write access; the last
  // handle that can write the changes leaves them in the file.
  if (file->cache != nullptr && file->flags.write &&
      !FlushBlockCache(file->cache, file->handle, false)) {
    result = -1;
  }
  // The remaining steps still run after a failed flush, so the handle is always closed and the
  // object released; the failure only shows in the -1 result.
  if (!HandOverGathered(file)) result = -1;
  StopGathering(file);
  RemoveOpenFile(file);
  if (CloseHandle(file->handle) != 0) {
    RaiseSystemError(errno);
    result = -1;
  }
  Release(file);
  return result;
}

int NativeHandle(const FileObject* file) { return file->handle; }
uint64_t WritesThrough(const FileObject* file) { return file->writes; }
AccessMode Access(const FileObject* file) { return file->access; }
int ReferenceCount(const FileObject* file) { return file->referenceCount; }
const char* FullPathOf(const FileObject* file) { return file->fullPath; }

}  // namespace qrd::files
