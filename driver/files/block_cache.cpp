#include "driver/files/block_cache.h"

#include <cerrno>
#include <cstring>

#include "driver/files/open_files.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::files {
namespace {

// Block buffers carry a few spare bytes after the block, as callers that
// scan a block may read just past its end.
constexpr uint32_t kBlockBufferSize = kBlockSize + 10;

void EmptySlot(CacheSlot& slot) {
  Release(slot.buffer);
  slot.buffer = nullptr;
  slot.offset = -1;
  slot.dirty = 0;
  slot.loadTime = 0xFFFF;
}

// The bytes of the block at offset that lie within the cache's file size.
int64_t BytesWithinFile(const BlockCache* cache, int64_t offset) {
  int64_t bytes = cache->fileSize - offset;
  if (bytes < 0) return 0;
  return bytes < cache->blockSize ? bytes : cache->blockSize;
}

// Writes a changed block back; false with errno set on failure.
bool WriteBack(const BlockCache* cache, const CacheSlot& slot, int handle) {
  int64_t bytes = BytesWithinFile(cache, slot.offset);
  if (bytes == 0) return true;
  return WriteAt(handle, slot.buffer, static_cast<uint64_t>(bytes), slot.offset) == bytes;
}

// Fills the slot with the block at offset read from the file; bytes past the
// end of the file read as zeros. False after raising an error; the slot is
// then empty.
bool LoadBlock(FileObject* file, CacheSlot& slot, int64_t offset, bool forWriting) {
  if (slot.buffer == nullptr) {
    slot.buffer = static_cast<uint8_t*>(Allocate(kBlockBufferSize));
    if (slot.buffer == nullptr) {
      EmptySlot(slot);
      return RaiseError(kErrAllocation);
    }
  }
  int64_t got = ReadAt(file->handle, slot.buffer, kBlockSize, offset);
  if (got < 0) {
    int error = errno;
    EmptySlot(slot);
    return RaiseSystemError(error);
  }
  std::memset(slot.buffer + got, 0, kBlockBufferSize - static_cast<uint32_t>(got));
  slot.offset = offset;
  slot.loadTime = LoadTimeNow();
  slot.dirty = forWriting ? 1 : 0;
  return true;
}

// The slot holding the block at blockOffset, loading it when needed;
// -1 after raising an error.
int LookupBlock(FileObject* file, int64_t blockOffset, bool forWriting) {
  BlockCache* cache = file->cache;
  int found = -1;
  int last = file->lastSlot;
  if (last >= 0 && last < cache->slotsInUse && cache->slots[last].offset == blockOffset) {
    found = last;
  }
  int empty = -1;
  for (int i = 0; found < 0 && i < cache->slotsInUse; ++i) {
    const CacheSlot& slot = cache->slots[i];
    if (slot.offset == blockOffset) {
      found = i;
    } else if (slot.offset < 0) {
      empty = i;
    }
  }
  if (found >= 0) {
    if (forWriting) cache->slots[found].dirty = 1;
    file->lastSlot = found;
    return found;
  }

  // The clock is read only when a block must leave: hits and free slots
  // never need it.
  int oldest = -1;
  if (empty < 0 && cache->slotsInUse == kCacheSlots) {
    uint16_t oldestAge = 0;
    uint16_t now = LoadTimeNow();
    for (int i = 0; i < cache->slotsInUse; ++i) {
      // Ages rather than raw times, so that the wrap of the 16-bit seconds
      // does not make the newest blocks look oldest.
      auto age = static_cast<uint16_t>(now - cache->slots[i].loadTime);
      if (oldest < 0 || age > oldestAge) {
        oldest = i;
        oldestAge = age;
      }
    }
  }

  int target;
  if (empty >= 0) {
    target = empty;
  } else if (cache->slotsInUse == kCacheSlots) {
    target = oldest;
    CacheSlot& victim = cache->slots[target];
    if (victim.dirty != 0 && !WriteBack(cache, victim, WriteHandleFor(file))) {
      RaiseSystemError(errno);
      return -1;
    }
    victim.dirty = 0;
  } else {
    target = cache->slotsInUse;
  }
  if (!LoadBlock(file, cache->slots[target], blockOffset, forWriting)) return -1;
  if (target == cache->slotsInUse) ++cache->slotsInUse;
  file->lastSlot = target;
  return target;
}

}  // namespace

BlockCache* NewBlockCache(int64_t fileSize) {
  auto* cache = static_cast<BlockCache*>(Allocate(sizeof(BlockCache)));
  if (cache == nullptr) {
    RaiseError(kErrAllocation);
    return nullptr;
  }
  std::memset(cache, 0xFF, sizeof(BlockCache));
  cache->referenceCount = 1;
  cache->slotsInUse = 0;
  for (CacheSlot& slot : cache->slots) {
    slot.buffer = nullptr;
    EmptySlot(slot);
  }
  cache->blockSize = kBlockSize;
  cache->fileSize = fileSize;
  return cache;
}

void FreeBlockCache(BlockCache* cache) {
  if (cache == nullptr) return;
  for (int i = 0; i < cache->slotsInUse; ++i) EmptySlot(cache->slots[i]);
  Release(cache);
}

int64_t CachedRead(FileObject* file, void* buffer, uint32_t count) {
  BlockCache* cache = file->cache;
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t available = cache->fileSize - file->position;
  if (available <= 0 || count == 0) return 0;
  int64_t wanted = available < count ? available : count;
  int64_t done = 0;
  while (done < wanted) {
    int64_t blockOffset = file->position - file->position % kBlockSize;
    int slot = LookupBlock(file, blockOffset, false);
    if (slot < 0) return -1;
    int64_t within = file->position - blockOffset;
    int64_t piece = kBlockSize - within;
    if (piece > wanted - done) piece = wanted - done;
    std::memcpy(out + done, cache->slots[slot].buffer + within, static_cast<size_t>(piece));
    done += piece;
    file->position += piece;
  }
  return done;
}

int64_t CachedWrite(FileObject* file, const void* buffer, uint32_t count) {
  BlockCache* cache = file->cache;
  const auto* in = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    int64_t blockOffset = file->position - file->position % kBlockSize;
    int slot = LookupBlock(file, blockOffset, true);
    if (slot < 0) return -1;
    int64_t within = file->position - blockOffset;
    int64_t piece = kBlockSize - within;
    if (piece > count - done) piece = count - done;
    std::memcpy(cache->slots[slot].buffer + within, in + done, static_cast<size_t>(piece));
    done += piece;
    file->position += piece;
    // The size grows with each block copied, so that a block evicted while
    // this write goes on is written back with the bytes it already holds.
    if (file->position > cache->fileSize) cache->fileSize = file->position;
  }
  return done;
}

bool CachedTruncate(FileObject* file) {
  BlockCache* cache = file->cache;
  cache->fileSize = file->position;
  bool flushed = FlushBlockCache(cache, WriteHandleFor(file), true);
  file->lastSlot = -1;
  // Blocks that were never changed do not cut the file on flush; cut it here.
  if (!TruncateHandle(file->handle, file->position)) return RaiseSystemError(errno);
  return flushed;
}

bool FlushBlockCache(BlockCache* cache, int handle, bool discard) {
  int failure = 0;
  for (int i = 0; i < cache->slotsInUse; ++i) {
    CacheSlot& slot = cache->slots[i];
    if (slot.offset < 0) continue;
    if (slot.offset > cache->fileSize) {
      EmptySlot(slot);
      continue;
    }
    if (slot.dirty != 0) {
      int64_t bytes = BytesWithinFile(cache, slot.offset);
      if (!WriteBack(cache, slot, handle)) {
        if (failure == 0) failure = errno;
      } else {
        slot.dirty = 0;
        if (bytes < cache->blockSize && !TruncateHandle(handle, slot.offset + bytes) &&
            failure == 0) {
          failure = errno;
        }
      }
    }
    if (discard) EmptySlot(slot);
  }
  if (discard) cache->slotsInUse = 0;
  if (failure != 0) return RaiseSystemError(failure);
  return true;
}

}  // namespace qrd::files
