/*
 * Reads memo contents from the memo file in three forms: texts that end at a 0x1A, byte runs whose
 * length is known from elsewhere, and blobs framed by a 16-byte header. Each reader first checks
 * MemoBlockInFile, so block 0 or a block past the end gives kNone without an error. ReadMemoBytes
 * raises its own error, so a negative count just becomes kFailed. ReadBlobIntoMemory builds on
 * ReadBlobHeader and AllocateHostBlock, and checks the claimed size against the file size before
 * it allocates.
 */
#include "driver/dbf/memo_read.h"

#include <algorithm>
#include <cstring>

#include "driver/dbf/memo_file.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Texts are read in 4096-byte pieces so that the scan for 0x1A can stop early instead of reading
// maxLength bytes at once.
constexpr uint32_t kReadPiece = 4096;
// A piece at least this long that starts with 0xFF 0xFF belongs to a memo
// file of another dBASE layout.
constexpr int64_t kForeignLayoutMinimum = 8;

}  // namespace

MemoRead ReadMemo(files::FileObject* memo, uint32_t block, char* buffer, uint32_t maxLength,
                  uint32_t* length) {
  *length = 0;
  if (!MemoBlockInFile(memo, block)) return MemoRead::kNone;
  int64_t offset = MemoBlockOffset(block);
  uint32_t done = 0;
  // The search only covers the bytes just read. Example: maxLength 10000, with 5000 bytes of text
  // before the 0x1A: the first piece finds no mark and done becomes 4096; the mark lies 904 bytes
  // into the second piece, so done becomes 5000.
  while (done < maxLength) {
    uint32_t want = std::min(kReadPiece, maxLength - done);
    int64_t got = ReadMemoBytes(memo, offset + done, buffer + done, want);
    if (got < 0) return MemoRead::kFailed;
    // The file ended before any 0x1A was found: the bytes read so far are terminated, then 2250 is
    // raised.
    if (got == 0) {
      buffer[done] = '\0';
      RaiseError(kErrMemoRead);
      return MemoRead::kFailed;
    }
    // Only the first piece is checked for the 0xFF 0xFF start.
    if (done == 0 && got >= kForeignLayoutMinimum && static_cast<uint8_t>(buffer[0]) == 0xFF &&
        static_cast<uint8_t>(buffer[1]) == 0xFF) {
      buffer[0] = '\0';
      RaiseError(kErrMemoFormat);
      return MemoRead::kFailed;
    }
    const void* mark = std::memchr(buffer + done, kMemoEndMark, static_cast<size_t>(got));
    if (mark != nullptr) {
      done = static_cast<uint32_t>(static_cast<const char*>(mark) - buffer);
      break;
    }
    done += static_cast<uint32_t>(got);
  }
  // When maxLength bytes pass without a mark, the text is cut there and still counts as kRead. A
  // caller can spot this because length equals maxLength.
  buffer[done] = '\0';
  *length = done;
  return MemoRead::kRead;
}

MemoRead ReadMemoExact(files::FileObject* memo, uint32_t block, uint8_t* out, uint32_t capacity,
                       uint32_t* count) {
  *count = 0;
  if (!MemoBlockInFile(memo, block)) return MemoRead::kNone;
  // No 0x1A is looked for here, and count is below capacity only where the file ends.
  int64_t got = ReadMemoBytes(memo, MemoBlockOffset(block), out, capacity);
  if (got < 0) return MemoRead::kFailed;
  *count = static_cast<uint32_t>(got);
  return MemoRead::kRead;
}

MemoRead ReadBlobHeader(files::FileObject* memo, uint32_t block,
                        uint8_t header[kBlobHeaderSize]) {
  if (!MemoBlockInFile(memo, block)) return MemoRead::kNone;
  int64_t got = ReadMemoBytes(memo, MemoBlockOffset(block), header, kBlobHeaderSize);
  if (got < 0) return MemoRead::kFailed;
  // A short read or bytes that are no blob header give kNone, so the caller reads the block as
  // text instead.
  if (got < static_cast<int64_t>(kBlobHeaderSize) || !IsBlobHeader(header)) return MemoRead::kNone;
  // The size a header claims is checked against the file before anyone
  // allocates for it, reads it, or writes a new blob into its blocks.
  const int64_t available = files::Size(memo) - MemoBlockOffset(block) - kBlobHeaderSize;
  if (static_cast<int64_t>(BlobHeaderSize(header)) > available) {
    RaiseError(kErrMemoRead);
    return MemoRead::kFailed;
  }
  return MemoRead::kRead;
}

HostBlock AllocateHostBlock(uint32_t size) {
  // A size of 0 still allocates one byte, so an empty blob returns a non-null block.
  HostBlock block(static_cast<uint8_t*>(std::calloc(std::max<uint32_t>(size, 1), 1)), &std::free);
  if (block == nullptr) RaiseError(kErrSystemAllocation);
  return block;
}

HostBlock ReadBlobIntoMemory(files::FileObject* memo, uint32_t block, uint32_t* size) {
  *size = 0;
  uint8_t header[kBlobHeaderSize];
  if (ReadBlobHeader(memo, block, header) != MemoRead::kRead) return HostBlock(nullptr, &std::free);
  uint32_t objectSize = BlobHeaderSize(header);
  // A size beyond the end of the file is not read (nor allocated).
  int64_t available = files::Size(memo) - MemoBlockOffset(block) - kBlobHeaderSize;
  if (static_cast<int64_t>(objectSize) > available) {
    RaiseError(kErrMemoRead);
    return HostBlock(nullptr, &std::free);
  }
  HostBlock bytes = AllocateHostBlock(objectSize);
  if (bytes == nullptr) return bytes;
  int64_t got = ReadMemoBytes(memo, MemoBlockOffset(block) + kBlobHeaderSize, bytes.get(), objectSize);
  if (got < 0) return HostBlock(nullptr, &std::free);
  // Fewer bytes than the header claims raise 2250 instead of returning a partly filled object.
  if (got != static_cast<int64_t>(objectSize)) {
    RaiseError(kErrMemoRead);
    return HostBlock(nullptr, &std::free);
  }
  *size = objectSize;
  return bytes;
}

}  // namespace qrd::dbf
