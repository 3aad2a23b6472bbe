/*
 * Builds and recognises the 16-byte blob header. BuildBlobHeader writes the marker, the fixed
 * bytes at 8 to 11 and the little-endian size at 12. The checks compare the marker and bytes 10
 * and 11, and BlobHeaderSize reads the size back.
 */
#include "driver/dbf/memo_blob_header.h"

#include <cstring>

#include "driver/frame/little_endian.h"

namespace qrd::dbf {
namespace {

constexpr char kPictureMarker[] = "@QIMPIC@";
constexpr char kBlobMarker[] = "@R_BLOB@";
constexpr int kMarkerSize = 8;

bool HasKindBytes(const uint8_t* header) { return header[10] == 0x0B && header[11] == 0x0C; }

}  // namespace

void BuildBlobHeader(BlobKind kind, uint32_t size, uint8_t header[kBlobHeaderSize]) {
  std::memcpy(header, kind == BlobKind::kPicture ? kPictureMarker : kBlobMarker, kMarkerSize);
  header[8] = 0;
  header[9] = 0x1A;
  header[10] = 0x0B;
  header[11] = 0x0C;
  PutLe32(header + 12, size);
}

bool IsPictureHeader(const uint8_t header[kBlobHeaderSize]) {
  // Only the picture check requires the zero at offset 8; neither check looks at byte 9.
  return std::memcmp(header, kPictureMarker, kMarkerSize) == 0 && header[8] == 0 &&
         HasKindBytes(header);
}

bool IsBlobHeader(const uint8_t header[kBlobHeaderSize]) {
  return (std::memcmp(header, kPictureMarker, kMarkerSize) == 0 ||
          std::memcmp(header, kBlobMarker, kMarkerSize) == 0) &&
         HasKindBytes(header);
}

uint32_t BlobHeaderSize(const uint8_t header[kBlobHeaderSize]) { return GetLe32(header + 12); }

}  // namespace qrd::dbf
