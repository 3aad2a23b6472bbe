// The 16-byte header that starts a blob block in the memo file:
//   0  8  "@QIMPIC@" (a picture: a whole bitmap file) or "@R_BLOB@"
//   8  1  0
//   9  1  0x1A
//  10  1  0x0B
//  11  1  0x0C
//  12  4  size of the object in bytes
// The object's bytes follow, then a 0x1A.
#pragma once

#include <cstdint>

namespace qrd::dbf {

constexpr uint32_t kBlobHeaderSize = 16;

enum class BlobKind { kPicture, kBlob };

void BuildBlobHeader(BlobKind kind, uint32_t size, uint8_t header[kBlobHeaderSize]);

// A picture: the picture marker, the zero at offset 8 and bytes 10 and 11.
bool IsPictureHeader(const uint8_t header[kBlobHeaderSize]);
// Any blob: either marker and bytes 10 and 11.
bool IsBlobHeader(const uint8_t header[kBlobHeaderSize]);
uint32_t BlobHeaderSize(const uint8_t header[kBlobHeaderSize]);

}  // namespace qrd::dbf
