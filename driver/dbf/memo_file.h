// The memo file (".DBT") of a table: a 24-byte header followed by 512-byte
// blocks; block n starts at byte n * 512. The header holds the next free
// block number at offset 0, a 0x1A at offset 4 once a block has been handed
// out, the file's base name at offset 8, the layout mark 258 at offset 18 and
// the block size 512 at offset 20. Memo texts end at their first 0x1A.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::files {
struct FileObject;
}

namespace qrd::dbf {

constexpr uint32_t kMemoBlockSize = 512;
constexpr uint8_t kMemoEndMark = 0x1A;

// Offset of block in the memo file.
inline int64_t MemoBlockOffset(uint32_t block) {
  return static_cast<int64_t>(block) * kMemoBlockSize;
}

// Creates an empty memo file at path, replacing an existing one: the header
// with next free block 1. Null after raising 1600 (not created) or 2500 (the
// header could not be written) with the path.
files::FileObject* CreateEmptyMemoFile(const char* path, int cacheHint);

// The table's memo file, opened now when the table has none yet. Null when it
// cannot be opened (nothing is raised: such a table simply has no memos).
files::FileObject* MemoFileOf(WORKAREA* wa, TableState& state);

// True when block names a block that starts inside the file; block 0 is the
// header and never holds a memo.
bool MemoBlockInFile(files::FileObject* memo, uint32_t block);

// Reads up to count bytes at offset; returns the bytes read (fewer at the end
// of the file), or -1 after raising 2250.
int64_t ReadMemoBytes(files::FileObject* memo, int64_t offset, void* buffer, uint32_t count);

// Writes count bytes at offset; false after raising 2500.
bool WriteMemoBytes(files::FileObject* memo, int64_t offset, const void* buffer, uint32_t count);

// Hands out fresh blocks at the end of the file for byteCount bytes (end
// marks included): the first new block goes to *block and the header's next
// free block moves past them. False after raising 2250 or 2500.
bool TakeNewMemoBlocks(files::FileObject* memo, uint32_t byteCount, uint32_t* block);

// The memo lock of a shared table: one byte at 1,000,000,000 of the memo file,
// held from the choice of blocks until the data is written so that two
// processes never take the same free blocks. Tables that are not shared, and
// memo files kept in the block cache, need no lock.
class MemoLock {
 public:
  MemoLock(WORKAREA* wa, const TableState& state, files::FileObject* memo);
  ~MemoLock();
  MemoLock(const MemoLock&) = delete;
  MemoLock& operator=(const MemoLock&) = delete;

  // Takes the lock, retrying until the task's lock timeout has passed.
  bool Acquire();
  // Gives the lock back; false when the system reported an error.
  bool Release();

 private:
  WORKAREA* wa_;
  files::FileObject* memo_;
  bool needed_;
  bool held_ = false;
};

// The block number a memo reference field holds: its decimal digits, with
// spaces around them; 0 (no memo) for spaces or text that is no number.
uint32_t MemoReference(const uint8_t* field, uint16_t length);
// True when the field holds spaces only, or a decimal number with spaces
// around it: what a reference written by any writer looks like. Anything
// else (a record decrypted under the wrong password, a damaged record) is
// no reference that may be dropped.
bool MemoReferenceReadable(const uint8_t* field, uint16_t length);
// Writes block right-aligned in decimal into the field, spaces before it.
void StoreMemoReference(uint8_t* field, uint16_t length, uint32_t block);

}  // namespace qrd::dbf
