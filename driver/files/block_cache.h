// The block cache of one physical file: 500 slots of 1024-byte blocks, the
// oldest-loaded block leaving first. Reads and writes of cached file objects
// go through it; changed blocks reach the file on eviction and on flush.
// Blocks are found through a hashed index and the block to leave through a
// heap ordered by load order, so neither needs a scan of the slots. The
// block to leave is the one loaded first, even among blocks loaded within
// one second: a long write never pushes out the block it has just loaded.
#pragma once

#include <cstdint>

#include "driver/files/file_object.h"

namespace qrd::files {

// A new cache for a file of fileSize bytes, reference count 1; null (after
// raising 4000) when engine memory runs out.
BlockCache* NewBlockCache(int64_t fileSize);

// Frees the cache and every block buffer it holds, writing nothing.
void FreeBlockCache(BlockCache* cache);

// Copies up to count bytes from the object's position; stops at the cache's
// file size. Returns the bytes copied, or -1 after raising an error.
int64_t CachedRead(FileObject* file, void* buffer, uint32_t count);

// Copies count bytes to the object's position, raising the cache's file size
// as needed. Returns count, or -1 after raising an error.
int64_t CachedWrite(FileObject* file, const void* buffer, uint32_t count);

// Marks the block at blockOffset (cached, loaded when needed) as changed
// and to be written with the blocks new to the file. False after raising an
// error.
bool CachedMarkNew(FileObject* file, int64_t blockOffset);

// Cuts the file at the object's position: the cache's file size becomes the
// position, changed blocks are written, every block is dropped and the file
// itself is cut. False after raising an error.
bool CachedTruncate(FileObject* file);

// Writes back the changed blocks through handle, in the cache's write order
// (see WriteOrder in file_layer.h); a block that starts beyond
// the cache's file size is dropped, and a last block shorter than a whole
// block cuts the file after it. With discard every block is freed and no
// slot stays in use. False after raising 8000 (the other blocks are still
// written).
bool FlushBlockCache(BlockCache* cache, int handle, bool discard);

}  // namespace qrd::files
