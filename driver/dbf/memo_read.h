// Reading memo texts, variable-field tails and blobs from the memo file. A
// block number of 0, a missing memo file or a block that starts beyond the
// end of the file mean "no memo": the readers say so without an error.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "driver/dbf/memo_blob_header.h"

namespace qrd::files {
struct FileObject;
}

namespace qrd::dbf {

enum class MemoRead {
  kRead,    // the contents were read
  kNone,    // no memo there
  kFailed,  // an error was raised
};

// Reads the text at block: at most maxLength bytes, stopping before its first
// 0x1A, zero-terminated, into buffer (maxLength + 1 bytes); *length receives
// the text's length. Raises 2250 when the file ends before the text does and
// 900 for a block of another memo layout (starting with 0xFF 0xFF).
MemoRead ReadMemo(files::FileObject* memo, uint32_t block, char* buffer, uint32_t maxLength,
                  uint32_t* length);

// Reads exactly capacity bytes at block (fewer only where the file ends):
// the part of a variable field kept in the memo file, whose length the field
// itself records, so a 0x1A among its bytes is data.
MemoRead ReadMemoExact(files::FileObject* memo, uint32_t block, uint8_t* out, uint32_t capacity,
                       uint32_t* count);

// The 16 bytes at block when they form a blob header. A header whose object
// would reach beyond the end of the file raises 2250 (a damaged file).
MemoRead ReadBlobHeader(files::FileObject* memo, uint32_t block, uint8_t header[kBlobHeaderSize]);

// Zero-initialised memory of the host's own heap (where a blob's bytes are
// handed on), released with std::free.
using HostBlock = std::unique_ptr<uint8_t, decltype(&std::free)>;
// Null after raising 4100.
HostBlock AllocateHostBlock(uint32_t size);

// Reads the object of the blob at block (without its header) into host
// memory; *size receives its size. Null when there is no blob there, or
// after raising 4100 (no memory) or 2250 (the file ends before the object).
HostBlock ReadBlobIntoMemory(files::FileObject* memo, uint32_t block, uint32_t* size);

}  // namespace qrd::dbf
