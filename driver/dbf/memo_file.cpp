// Creating and opening the memo file, its header, block allocation and the
// memo lock.
#include "driver/dbf/memo_file.h"

#include <time.h>

#include <cstring>

#include "driver/frame/little_endian.h"
#include "driver/dbf/table_hooks.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"
#include "platform/byte_range_lock.h"
#include "platform/local_time.h"
#include "platform/ascii_case.h"

namespace qrd::dbf {
namespace {

// Header layout: next free block at 0, the allocated mark at 4, up to 8 name bytes at 8, the
// layout mark at 18 and the block size at 20, written little-endian.
constexpr int kMemoHeaderSize = 24;
constexpr int kNextFreeOffset = 0;
constexpr int kAllocatedMarkOffset = 4;
constexpr int kBaseNameOffset = 8;
constexpr int kBaseNameSize = 8;
constexpr int kLayoutMarkOffset = 18;
constexpr uint16_t kLayoutMark = 0x0102;
constexpr int kBlockSizeOffset = 20;
// The memo lock is this single byte; MemoLock never locks the memo blocks themselves.
constexpr uint64_t kMemoLockOffset = 1000000000;

// The 24 header bytes of an empty memo file: next free block 1, the file's
// base name (no directory, no extension, upper case), 258 and the block size.
void BuildMemoHeader(const char* path, uint8_t header[kMemoHeaderSize]) {
  std::memset(header, 0, kMemoHeaderSize);
  PutLe32(header + kNextFreeOffset, 1);
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    // The last separator wins. For example, "C:\\data\\notes.dbt" gives "notes.dbt", which is
    // copied up to the dot as "NOTES" with zero padding; longer names keep their first 8
    // characters.
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  }
  for (int i = 0; i < kBaseNameSize && base[i] != '\0' && base[i] != '.'; ++i) {
    char c = base[i];
    header[kBaseNameOffset + i] = static_cast<uint8_t>(platform::AsciiUpper(c));
  }
  PutLe16(header + kLayoutMarkOffset, kLayoutMark);
  PutLe16(header + kBlockSizeOffset, kMemoBlockSize);
}

}  // namespace

files::FileObject* CreateEmptyMemoFile(const char* path, int cacheHint) {
  files::FileObject* memo = files::Open(path, files::kCreate | files::kQuiet, nullptr, cacheHint);
  if (memo == nullptr) {
    RaiseErrorText(kErrFileCreate, path);
    return nullptr;
  }
  uint8_t header[kMemoHeaderSize];
  BuildMemoHeader(path, header);
  if (files::Seek(memo, 0, 0) != 0 || files::Write(memo, header, kMemoHeaderSize) != kMemoHeaderSize) {
    files::Close(memo);
    RaiseErrorText(kErrFileWrite, path);
    return nullptr;
  }
  return memo;
}

files::FileObject* MemoFileOf(WORKAREA* wa, TableState& state) {
  // The memo file is opened lazily, and the result can still be null when opening fails.
  if (state.memo == nullptr) OpenMemoFile(wa, state);
  return state.memo;
}

bool MemoBlockInFile(files::FileObject* memo, uint32_t block) {
  if (memo == nullptr || block == 0) return false;
  int64_t size = files::Size(memo);
  // Block 0 never counts; any other block counts when its start offset lies below the current file
  // size.
  return size >= 0 && MemoBlockOffset(block) < size;
}

int64_t ReadMemoBytes(files::FileObject* memo, int64_t offset, void* buffer, uint32_t count) {
  if (files::Seek(memo, offset, 0) != offset) {
    RaiseError(kErrMemoRead);
    return -1;
  }
  // A short read returns the smaller count without raising, so callers compare it with what they
  // asked for.
  int64_t got = files::Read(memo, buffer, count);
  if (got < 0) {
    RaiseError(kErrMemoRead);
    return -1;
  }
  return got;
}

bool WriteMemoBytes(files::FileObject* memo, int64_t offset, const void* buffer, uint32_t count) {
  if (files::Seek(memo, offset, 0) != offset || files::Write(memo, buffer, count) != count) {
    return RaiseError(kErrFileWrite);
  }
  return true;
}

bool TakeNewMemoBlocks(files::FileObject* memo, uint32_t byteCount, uint32_t* block) {
  uint8_t next[4];
  int64_t got = ReadMemoBytes(memo, kNextFreeOffset, next, sizeof next);
  if (got < 0) return false;
  if (got != sizeof next) return RaiseError(kErrMemoRead);
  // New blocks start at the file's real end, whatever the header says: a
  // next free block inside the file (0 or a damaged number) would overwrite
  // memos, one far beyond it would make a huge sparse file. Memo blocks reach
  // the disk before the records that refer to them, so after a crash no
  // record refers to blocks past the real end.
  const int64_t size = files::Size(memo);
  if (size < 0) return RaiseError(kErrMemoRead);
  // End and length both round up to whole blocks. For example, a file 7.5 blocks long gives end 8,
  // so the memo starts at block 8; a byteCount of 2.2 blocks takes 3 blocks, and the header's next
  // free block becomes 11.
  const uint64_t end = (static_cast<uint64_t>(size) + kMemoBlockSize - 1) / kMemoBlockSize;
  if (end > UINT32_MAX) return RaiseError(kErrMemoFormat);
  // An empty file gives end 0, so allocation starts at block 1.
  uint32_t first = end < 1 ? 1 : static_cast<uint32_t>(end);
  uint64_t blocks = (static_cast<uint64_t>(byteCount) + kMemoBlockSize - 1) / kMemoBlockSize;
  uint64_t after = first + blocks;
  if (after > UINT32_MAX) return RaiseError(kErrFileWrite);
  PutLe32(next, static_cast<uint32_t>(after));
  const uint8_t mark = kMemoEndMark;
  // The caller gets a block number only after both header writes succeed.
  if (!WriteMemoBytes(memo, kNextFreeOffset, next, sizeof next) ||
      !WriteMemoBytes(memo, kAllocatedMarkOffset, &mark, 1)) {
    return false;
  }
  *block = first;
  return true;
}

// needed_ is fixed at construction. A table that is not shared, a missing memo file or a cached
// file never makes a system call in Acquire or Release.
MemoLock::MemoLock(WORKAREA* wa, const TableState& state, files::FileObject* memo)
    : wa_(wa),
      memo_(memo),
      needed_(state.shared && memo != nullptr && files::Access(memo) != files::kCachedShared) {}

// Releasing in the destructor frees the byte on every return path of the caller.
MemoLock::~MemoLock() { Release(); }

bool MemoLock::Acquire() {
  if (!needed_ || held_) return true;
  int fd = files::NativeHandle(memo_);
  // The default wait is one second; a task lockTimeout above 1 gives that many seconds, so 5 means
  // 5000 ms. The lock is retried every 10 ms until the wait runs out.
  uint32_t timeoutMs = 1000;
  if (wa_ != nullptr && wa_->task != nullptr && wa_->task->lockTimeout > 1) {
    timeoutMs = 1000u * wa_->task->lockTimeout;
  }
  uint32_t start = platform::TickCount();
  while (!platform::LockRegion(fd, kMemoLockOffset, 1)) {
    // The unsigned subtraction keeps the elapsed time correct even when the tick counter wraps
    // around.
    if (platform::TickCount() - start >= timeoutMs) return false;
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  held_ = true;
  return true;
}

bool MemoLock::Release() {
  if (!held_) return true;
  // held_ is cleared before unlocking, so a failed unlock is not repeated by the destructor.
  held_ = false;
  return platform::UnlockRegion(files::NativeHandle(memo_), kMemoLockOffset, 1);
}

uint32_t MemoReference(const uint8_t* field, uint16_t length) {
  uint16_t i = 0;
  while (i < length && field[i] == ' ') ++i;
  uint64_t block = 0;
  for (; i < length && field[i] >= '0' && field[i] <= '9'; ++i) {
    block = block * 10 + (field[i] - '0');
    if (block > UINT32_MAX) return 0;
  }
  return static_cast<uint32_t>(block);
}

bool MemoReferenceReadable(const uint8_t* field, uint16_t length) {
  uint16_t i = 0;
  while (i < length && field[i] == ' ') ++i;
  while (i < length && field[i] >= '0' && field[i] <= '9') ++i;
  while (i < length && field[i] == ' ') ++i;
  // The field is readable only when spaces, digits and spaces fill it completely: " 12 " or an
  // all-blank field passes, "1 2" does not.
  return i == length;
}

void StoreMemoReference(uint8_t* field, uint16_t length, uint32_t block) {
  // Digits are right-aligned behind spaces, so 42 in a 10-byte field gives eight spaces then "42".
  // The do-while writes a single "0" for block 0, and when the digits outnumber the field, only
  // the low ones fit.
  std::memset(field, ' ', length);
  int i = length - 1;
  do {
    if (i < 0) break;
    field[i--] = static_cast<uint8_t>('0' + block % 10);
    block /= 10;
  } while (block != 0);
}

}  // namespace qrd::dbf
