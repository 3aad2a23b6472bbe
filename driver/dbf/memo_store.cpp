#include "driver/dbf/memo_store.h"

#include <cstring>

#include "driver/dbf/memo_blob_header.h"
#include "driver/dbf/memo_file.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Texts end with two 0x1A bytes, as dBASE III readers expect (this driver
// itself stops at the first); a blob ends with one, its size being known.
uint32_t EndMarksOf(MemoReuse rule) { return rule == MemoReuse::kText ? 2 : 1; }

uint64_t BlocksFor(uint64_t bytes) { return (bytes + kMemoBlockSize - 1) / kMemoBlockSize; }

// Whether the old text at block leaves room for needed bytes. The room runs
// to the end of the 512-byte piece that holds the old text's 0x1A; the scan
// stops as soon as the room is known to be large enough.
bool TextRoomFits(files::FileObject* memo, uint32_t block, uint64_t needed, bool* fits) {
  uint8_t piece[kMemoBlockSize];
  for (uint64_t pieces = 1; pieces <= BlocksFor(needed); ++pieces) {
    int64_t got = ReadMemoBytes(memo, MemoBlockOffset(block) + (pieces - 1) * kMemoBlockSize,
                                piece, kMemoBlockSize);
    if (got < 0) return false;
    if (std::memchr(piece, kMemoEndMark, static_cast<size_t>(got)) != nullptr) {
      *fits = pieces * kMemoBlockSize >= needed;
      return true;
    }
    if (got < static_cast<int64_t>(kMemoBlockSize)) {
      // The file ends before the old text does: only whole pieces count.
      *fits = false;
      return true;
    }
  }
  *fits = true;  // the old text is longer still
  return true;
}

bool BlobRoomFits(files::FileObject* memo, uint32_t block, uint64_t needed, bool* fits) {
  uint8_t header[kBlobHeaderSize];
  int64_t got = ReadMemoBytes(memo, MemoBlockOffset(block), header, kBlobHeaderSize);
  if (got < 0) return false;
  if (got < static_cast<int64_t>(kBlobHeaderSize) || !IsBlobHeader(header)) {
    *fits = false;
    return true;
  }
  // A size reaching beyond the end of the file is damage: its blocks are not
  // known to be free, so the new blob goes to new blocks.
  const uint64_t claimed = static_cast<uint64_t>(BlobHeaderSize(header)) + kBlobHeaderSize;
  const int64_t size = files::Size(memo);
  if (size < 0 || MemoBlockOffset(block) + claimed > static_cast<uint64_t>(size)) {
    *fits = false;
    return true;
  }
  *fits = BlocksFor(claimed) >= BlocksFor(needed);
  return true;
}

// Whether oldBlock can take needed bytes (contents and end marks) under
// rule; false after a raised error. A field's own first block always takes
// contents that fit into one block.
bool ChooseReuse(files::FileObject* memo, MemoReuse rule, uint32_t oldBlock, uint64_t needed,
                 bool* reuse) {
  *reuse = false;
  if (!MemoBlockInFile(memo, oldBlock)) return true;
  if (needed <= kMemoBlockSize) {
    *reuse = true;
    return true;
  }
  return rule == MemoReuse::kText ? TextRoomFits(memo, oldBlock, needed, reuse)
                                  : BlobRoomFits(memo, oldBlock, needed, reuse);
}

}  // namespace

bool StoreMemoContents(files::FileObject* memo, MemoReuse rule, uint32_t oldBlock,
                       const uint8_t* header, uint32_t headerLength, const uint8_t* data,
                       uint32_t dataLength, uint32_t* block) {
  const uint32_t marks = EndMarksOf(rule);
  uint64_t total = static_cast<uint64_t>(headerLength) + dataLength;
  if (total + marks > UINT32_MAX) return RaiseError(kErrFileWrite);
  bool reuse = false;
  if (!ChooseReuse(memo, rule, oldBlock, total + marks, &reuse)) return false;
  uint32_t target = oldBlock;
  if (!reuse && !TakeNewMemoBlocks(memo, static_cast<uint32_t>(total + marks), &target)) {
    return false;
  }
  int64_t offset = MemoBlockOffset(target);
  const uint8_t endMarks[2] = {kMemoEndMark, kMemoEndMark};
  if ((headerLength > 0 && !WriteMemoBytes(memo, offset, header, headerLength)) ||
      (dataLength > 0 && !WriteMemoBytes(memo, offset + headerLength, data, dataLength)) ||
      !WriteMemoBytes(memo, offset + static_cast<int64_t>(total), endMarks, marks)) {
    return false;
  }
  *block = target;
  return true;
}

}  // namespace qrd::dbf
