#include "driver/files/block_cache.h"

#include <algorithm>
#include <iterator>
#include <vector>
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
constexpr uint32_t kIndexMask = kBlockIndexSize - 1;

// --- Block index: block number to slot ---------------------------------

uint32_t IndexHome(int64_t offset) {
  const auto block = static_cast<uint64_t>(offset / kBlockSize);
  return static_cast<uint32_t>((block * 0x9E3779B97F4A7C15ull) >> 54) & kIndexMask;
}

int FindSlot(const BlockCache* cache, int64_t offset) {
  for (uint32_t at = IndexHome(offset);; at = (at + 1) & kIndexMask) {
    const int slot = cache->blockIndex[at];
    if (slot < 0) return -1;
    if (cache->slots[slot].offset == offset) return slot;
  }
}

void IndexSlot(BlockCache* cache, int slot) {
  uint32_t at = IndexHome(cache->slots[slot].offset);
  while (cache->blockIndex[at] >= 0) at = (at + 1) & kIndexMask;
  cache->blockIndex[at] = static_cast<int16_t>(slot);
}

// Takes the slot's block out of the index, moving later entries of its
// probe run back so that every entry stays reachable from its home.
void UnindexSlot(BlockCache* cache, int slot) {
  uint32_t hole = IndexHome(cache->slots[slot].offset);
  while (cache->blockIndex[hole] != slot) hole = (hole + 1) & kIndexMask;
  for (uint32_t at = (hole + 1) & kIndexMask;; at = (at + 1) & kIndexMask) {
    const int other = cache->blockIndex[at];
    if (other < 0) break;
    const uint32_t home = IndexHome(cache->slots[other].offset);
    // The entry may fill the hole when its home does not lie cyclically
    // within (hole, at].
    const bool homeBetween = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (!homeBetween) {
      cache->blockIndex[hole] = static_cast<int16_t>(other);
      hole = at;
    }
  }
  cache->blockIndex[hole] = -1;
}

// --- Load-order heap ---------------------------------------------------

bool Older(const BlockCache* cache, int a, int b) {
  return cache->slots[a].loadOrder < cache->slots[b].loadOrder;
}

void PlaceInHeap(BlockCache* cache, int place, int slot) {
  cache->heap[place] = static_cast<int16_t>(slot);
  cache->heapPlace[slot] = static_cast<int16_t>(place);
}

void SiftUp(BlockCache* cache, int place) {
  const int slot = cache->heap[place];
  while (place > 0) {
    const int parent = (place - 1) / 2;
    if (!Older(cache, slot, cache->heap[parent])) break;
    PlaceInHeap(cache, place, cache->heap[parent]);
    place = parent;
  }
  PlaceInHeap(cache, place, slot);
}

void SiftDown(BlockCache* cache, int place) {
  const int slot = cache->heap[place];
  for (;;) {
    int child = 2 * place + 1;
    if (child >= cache->heapSize) break;
    if (child + 1 < cache->heapSize && Older(cache, cache->heap[child + 1], cache->heap[child])) {
      ++child;
    }
    if (!Older(cache, cache->heap[child], slot)) break;
    PlaceInHeap(cache, place, cache->heap[child]);
    place = child;
  }
  PlaceInHeap(cache, place, slot);
}

void AddToHeap(BlockCache* cache, int slot) {
  const int place = cache->heapSize++;
  PlaceInHeap(cache, place, slot);
  SiftUp(cache, place);
}

void RemoveFromHeap(BlockCache* cache, int slot) {
  const int place = cache->heapPlace[slot];
  cache->heapPlace[slot] = -1;
  const int last = --cache->heapSize;
  if (place == last) return;
  const int moved = cache->heap[last];
  PlaceInHeap(cache, place, moved);
  SiftUp(cache, place);
  SiftDown(cache, cache->heapPlace[moved]);
}

// --- Slots -------------------------------------------------------------

// Clears the slot's fields and frees its buffer; takes no notice of the
// index and the heap.
void ClearSlot(CacheSlot& slot) {
  Release(slot.buffer);
  slot.buffer = nullptr;
  slot.offset = -1;
  slot.dirty = 0;
  slot.loadOrder = 0;
}

// Empties a slot below slotsInUse that may hold a block.
void EmptySlot(BlockCache* cache, int index) {
  CacheSlot& slot = cache->slots[index];
  if (slot.offset >= 0) {
    UnindexSlot(cache, index);
    RemoveFromHeap(cache, index);
    ++cache->emptySlots;
  }
  ClearSlot(slot);
}

// Forgets every block: all slots free, index and heap empty.
void EmptyAllSlots(BlockCache* cache) {
  for (int i = 0; i < cache->slotsInUse; ++i) ClearSlot(cache->slots[i]);
  std::fill(std::begin(cache->blockIndex), std::end(cache->blockIndex), int16_t{-1});
  std::fill(std::begin(cache->heapPlace), std::end(cache->heapPlace), int16_t{-1});
  cache->heapSize = 0;
  cache->emptySlots = 0;
  cache->slotsInUse = 0;
}

// The bytes of the block at offset that lie within the cache's file size.
int64_t BytesWithinFile(const BlockCache* cache, int64_t offset) {
  int64_t bytes = cache->fileSize - offset;
  if (bytes < 0) return 0;
  return bytes < cache->blockSize ? bytes : cache->blockSize;
}

// Writes a changed block back; false with errno set on failure.
bool WriteBack(BlockCache* cache, const CacheSlot& slot, int handle) {
  int64_t bytes = BytesWithinFile(cache, slot.offset);
  if (bytes == 0) return true;
  if (WriteAt(handle, slot.buffer, static_cast<uint64_t>(bytes), slot.offset) != bytes) return false;
  if (slot.offset + bytes > cache->diskSize) cache->diskSize = slot.offset + bytes;
  return true;
}

// The slot of the changed block at offset, or -1.
int ChangedSlotAt(const BlockCache* cache, int64_t offset) {
  if (offset < 0) return -1;
  const int slot = FindSlot(cache, offset);
  return slot >= 0 && cache->slots[slot].dirty != 0 ? slot : -1;
}

// Writes the slot's changed block back together with the changed blocks
// next to it in the file, in one system write: bytes that cross a block
// boundary (a table record) then reach the file whole or not at all, even
// when the process is killed between two writes. Every block of the run is
// clean afterwards; end receives the file offset after the last byte
// written, short whether the run's last block holds less than a whole block.
// False with errno set on failure.
bool WriteBackRun(BlockCache* cache, int slotIndex, int handle, int64_t& end, bool& shortEnd) {
  const int64_t size = cache->blockSize;
  CacheSlot& slot = cache->slots[slotIndex];
  int64_t first = slot.offset;
  int64_t last = slot.offset;
  while (ChangedSlotAt(cache, first - size) >= 0) first -= size;
  while (last + size < cache->fileSize && ChangedSlotAt(cache, last + size) >= 0) last += size;
  shortEnd = BytesWithinFile(cache, last) < size;
  if (first == last) {
    end = slot.offset + BytesWithinFile(cache, slot.offset);
    if (!WriteBack(cache, slot, handle)) return false;
    slot.dirty = 0;
    return true;
  }
  std::vector<int> run;
  std::vector<uint8_t> bytes;
  for (int64_t at = first; at <= last; at += size) {
    const int index = ChangedSlotAt(cache, at);
    const CacheSlot& block = cache->slots[index];
    run.push_back(index);
    bytes.insert(bytes.end(), block.buffer, block.buffer + BytesWithinFile(cache, at));
  }
  if (WriteAt(handle, bytes.data(), bytes.size(), first) != static_cast<int64_t>(bytes.size())) {
    return false;
  }
  end = first + static_cast<int64_t>(bytes.size());
  if (end > cache->diskSize) cache->diskSize = end;
  for (int index : run) cache->slots[index].dirty = 0;
  return true;
}

// Writes back a dirty slot during a flush: the block is clean afterwards and
// a last block shorter than a whole block cuts the file after it. Table
// blocks go with their changed neighbours (WriteBackRun). The first
// failure's errno is kept in failure.
void FlushSlot(BlockCache* cache, CacheSlot& slot, int handle, int& failure) {
  if (slot.dirty == 0) return;
  int64_t end = slot.offset + BytesWithinFile(cache, slot.offset);
  bool shortEnd = BytesWithinFile(cache, slot.offset) < cache->blockSize;
  if (cache->writeOrder == kWriteNewBlocksFirst) {
    if (!WriteBack(cache, slot, handle)) {
      if (failure == 0) failure = errno;
      return;
    }
    slot.dirty = 0;
  } else if (!WriteBackRun(cache, static_cast<int>(&slot - cache->slots), handle, end, shortEnd)) {
    if (failure == 0) failure = errno;
    return;
  }
  if (shortEnd) {
    if (TruncateHandle(handle, end)) {
      cache->diskSize = end;
    } else if (failure == 0) {
      failure = errno;
    }
  }
}

// Writes every changed block that lies beyond the file on disk or is marked
// new, in file order. False with errno set on the first failure (the others are tried).
bool WriteNewBlocks(BlockCache* cache, int handle) {
  int16_t order[kCacheSlots];
  int count = 0;
  const int64_t diskSize = cache->diskSize;
  for (int i = 0; i < cache->slotsInUse; ++i) {
    const CacheSlot& slot = cache->slots[i];
    if (slot.offset >= 0 && slot.dirty != 0 &&
        (slot.offset >= diskSize || slot.dirty == kDirtyNew) && slot.offset <= cache->fileSize) {
      order[count++] = static_cast<int16_t>(i);
    }
  }
  std::sort(order, order + count,
            [cache](int a, int b) { return cache->slots[a].offset < cache->slots[b].offset; });
  int failure = 0;
  for (int i = 0; i < count; ++i) FlushSlot(cache, cache->slots[order[i]], handle, failure);
  errno = failure;
  return failure == 0;
}

// Fills the slot with the block at offset read from the file; bytes past the
// end of the file read as zeros. False after raising an error; the slot is
// then cleared (and in neither the index nor the heap).
bool LoadBlock(FileObject* file, CacheSlot& slot, int64_t offset, bool forWriting) {
  if (slot.buffer == nullptr) {
    slot.buffer = static_cast<uint8_t*>(Allocate(kBlockBufferSize));
    if (slot.buffer == nullptr) {
      ClearSlot(slot);
      return RaiseError(kErrAllocation);
    }
  }
  // A block beyond the file on disk reads as zeros. A file held exclusively
  // cannot have grown behind the cache's back, so it needs no read there.
  int64_t got = 0;
  if (file->access != kCachedExclusive || offset < file->cache->diskSize) {
    got = ReadAt(file->handle, slot.buffer, kBlockSize, offset);
  }
  if (got < 0) {
    int error = errno;
    ClearSlot(slot);
    return RaiseSystemError(error);
  }
  std::memset(slot.buffer + got, 0, kBlockBufferSize - static_cast<uint32_t>(got));
  slot.offset = offset;
  slot.dirty = forWriting ? 1 : 0;
  return true;
}

// The last empty slot below slotsInUse, or -1.
int LastEmptySlot(const BlockCache* cache) {
  if (cache->emptySlots == 0) return -1;
  for (int i = cache->slotsInUse - 1; i >= 0; --i) {
    if (cache->slots[i].offset < 0) return i;
  }
  return -1;
}

// The slot holding the block at blockOffset, loading it when needed;
// -1 after raising an error.
int LookupBlock(FileObject* file, int64_t blockOffset, bool forWriting) {
  BlockCache* cache = file->cache;
  int found = -1;
  int last = file->lastSlot;
  if (last >= 0 && last < cache->slotsInUse && cache->slots[last].offset == blockOffset) {
    found = last;
  } else {
    found = FindSlot(cache, blockOffset);
  }
  if (found >= 0) {
    if (forWriting && cache->slots[found].dirty == 0) cache->slots[found].dirty = 1;
    file->lastSlot = found;
    return found;
  }

  // An empty slot first, then a slot never used, and with all slots taken
  // the oldest-loaded block leaves.
  int target = LastEmptySlot(cache);
  if (target >= 0) {
    --cache->emptySlots;
  } else if (cache->slotsInUse == kCacheSlots) {
    target = cache->heap[0];
    CacheSlot& victim = cache->slots[target];
    if (victim.dirty != 0) {
      const int handle = WriteHandleFor(file);
      // A changed block already in the file may point at new blocks: they
      // reach the file before it does.
      if (cache->writeOrder == kWriteNewBlocksFirst && victim.offset < cache->diskSize &&
          victim.dirty != kDirtyNew && !WriteNewBlocks(cache, handle)) {
        RaiseSystemError(errno);
        return -1;
      }
      int64_t end = 0;
      bool shortEnd = false;
      const bool written = cache->writeOrder == kWriteNewBlocksFirst
                               ? WriteBack(cache, victim, handle)
                               : WriteBackRun(cache, target, handle, end, shortEnd);
      if (!written) {
        RaiseSystemError(errno);
        return -1;
      }
    }
    victim.dirty = 0;
    UnindexSlot(cache, target);
    RemoveFromHeap(cache, target);
    victim.offset = -1;
  } else {
    target = cache->slotsInUse++;  // cleared since the cache was made or emptied
  }
  CacheSlot& slot = cache->slots[target];
  if (!LoadBlock(file, slot, blockOffset, forWriting)) {
    ++cache->emptySlots;
    return -1;
  }
  slot.loadOrder = ++cache->loads;
  IndexSlot(cache, target);
  AddToHeap(cache, target);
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
  for (CacheSlot& slot : cache->slots) {
    slot.buffer = nullptr;
    ClearSlot(slot);
  }
  cache->slotsInUse = 0;
  EmptyAllSlots(cache);
  cache->blockSize = kBlockSize;
  cache->fileSize = fileSize;
  cache->loads = 0;
  cache->flushes = 0;
  cache->writeOrder = kWriteInSlotOrder;
  cache->diskSize = fileSize;
  return cache;
}

void FreeBlockCache(BlockCache* cache) {
  if (cache == nullptr) return;
  EmptyAllSlots(cache);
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

bool CachedMarkNew(FileObject* file, int64_t blockOffset) {
  const int slot = LookupBlock(file, blockOffset, true);
  if (slot < 0) return false;
  file->cache->slots[slot].dirty = kDirtyNew;
  return true;
}

bool CachedTruncate(FileObject* file) {
  BlockCache* cache = file->cache;
  cache->fileSize = file->position;
  bool flushed = FlushBlockCache(cache, WriteHandleFor(file), true);
  file->lastSlot = -1;
  // Blocks that were never changed do not cut the file on flush; cut it here.
  if (!TruncateHandle(file->handle, file->position)) return RaiseSystemError(errno);
  cache->diskSize = file->position;
  return flushed;
}

bool FlushBlockCache(BlockCache* cache, int handle, bool discard) {
  int failure = 0;
  // Blocks that start beyond the file size are gone with the bytes cut off.
  for (int i = 0; i < cache->slotsInUse; ++i) {
    if (cache->slots[i].offset > cache->fileSize) EmptySlot(cache, i);
  }
  if (cache->writeOrder == kWriteNewBlocksFirst) {
    if (!WriteNewBlocks(cache, handle)) failure = errno;
    int16_t order[kCacheSlots];
    int count = 0;
    for (int i = 0; i < cache->slotsInUse; ++i) {
      if (cache->slots[i].offset >= 0 && cache->slots[i].dirty != 0) {
        order[count++] = static_cast<int16_t>(i);
      }
    }
    // The first block, which points into the rest, goes last.
    std::sort(order, order + count, [cache](int a, int b) {
      const int64_t x = cache->slots[a].offset;
      const int64_t y = cache->slots[b].offset;
      if ((x == 0) != (y == 0)) return y == 0;
      return x < y;
    });
    for (int i = 0; i < count; ++i) FlushSlot(cache, cache->slots[order[i]], handle, failure);
  } else {
    for (int i = 0; i < cache->slotsInUse; ++i) {
      if (cache->slots[i].offset >= 0) FlushSlot(cache, cache->slots[i], handle, failure);
    }
  }
  if (discard) EmptyAllSlots(cache);
  if (failure != 0) return RaiseSystemError(failure);
  ++cache->flushes;
  return true;
}

}  // namespace qrd::files
