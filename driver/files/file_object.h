// The records behind the file layer: the file object handed to callers and
// the block cache shared by every object of one physical file. Both live in
// engine memory and are plain data; only the file layer's own files use them.
#pragma once

#include <cstdint>

#include "driver/files/file_layer.h"
#include "driver/files/system_file.h"

namespace qrd::files {

struct WriteBehind;

constexpr int kGivenNameCapacity = 256;

// A changed block that a cache writing new blocks first treats as new: a
// page used again after it had left the tree.
constexpr uint32_t kDirtyNew = 2;

// One slot of a block cache. An empty slot has offset -1 and no buffer.
struct CacheSlot {
  uint32_t dirty;     // nonzero: the buffer holds changes not yet in the file
                      // (kDirtyNew: and goes with the new blocks)
  uint64_t loadOrder;  // the cache's load count when the block was loaded
  int64_t offset;     // file offset of the block, a multiple of kBlockSize
  uint8_t* buffer;    // kBlockSize + 10 bytes of engine memory
};

// Size of a cache's block index: a power of two, about twice the slots, so
// that probe runs stay short.
constexpr int kBlockIndexSize = 1024;

struct BlockCache {
  int32_t referenceCount;  // file objects (counting their references) using it
  int32_t slotsInUse;      // slots 0 .. slotsInUse - 1 have been taken
  CacheSlot slots[kCacheSlots];
  int32_t blockSize;
  int64_t fileSize;  // the size as the cache sees it

  // How changed blocks go back to the file (a WriteOrder of file_layer.h).
  int32_t writeOrder;
  // Flushes that wrote every changed block.
  uint64_t flushes;
  // How far the file on disk reaches as far as this cache knows: its size
  // when the cache was made, raised by every block written, lowered by
  // truncation. Changed blocks from here on are new to the file.
  int64_t diskSize;

  // Finding a block without scanning the slots: an open-addressing table
  // from block number to slot (-1 free), linear probing.
  int16_t blockIndex[kBlockIndexSize];
  // Choosing the block to leave without scanning: a binary min-heap of the
  // slots holding a block, ordered by load order (the oldest-loaded block at
  // the top), with each slot's place in the heap (-1: not in it).
  uint64_t loads;  // blocks loaded so far
  int16_t heap[kCacheSlots];
  int16_t heapPlace[kCacheSlots];
  int32_t heapSize;
  int32_t emptySlots;  // slots below slotsInUse that hold no block
};

struct FileObject {
  char givenName[kGivenNameCapacity];
  char fullPath[kPathCapacity];
  SystemOpenFlags flags;
  AccessMode access;
  int32_t referenceCount;
  int handle;
  FileObject* next;
  uint32_t owningTask;
  int64_t position;
  BlockCache* cache;
  int32_t lastSlot;
  FileIdentity identity;
  WriteBehind* writeBehind;  // gathered writes (write_behind.h), or null
  uint64_t writes;           // writes and truncations made through this object
};

}  // namespace qrd::files
