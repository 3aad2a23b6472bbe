// The byte layout of the info archive, in which the maker's info picture is
// delivered. All integers are little-endian; a string is a 32-bit length
// followed by that many bytes.
//
// Header (273 bytes plus the comment's length; its end is the data origin,
// from which the offsets below count):
//     0  u32  signature 4664
//     4  u32  format version (1)
//     8  u32  archive identifier (the same in every segment of one archive)
//    12  u32  block size: the largest number of uncompressed bytes in a block
//    16  u32  end of the data, counted from the data origin
//    20  u32  segment number, 1 for the first or only segment
//    24  u8   flags (kArchive*)
//    25  u32 + 2 float80: file count, uncompressed bytes, stored bytes
//    49  u32 + 2 float80: file count, uncompressed and stored bytes in blocks
//    73  132 bytes user data
//   205  64 bytes reserved
//   269  string comment
//
// File entry (name length + 45 bytes), followed by the file's blocks:
//     string name (code page 1252), float80 date and time (days since
//     1899-12-30), u32 open, u16 open, u32 offset of the entry from the data
//     origin, u32 open, u8 flags (kEntry*), u32 uncompressed size, u32 stored
//     size (sum over the blocks of the stored length plus 8), 8 bytes open.
//
// Block: i32 length L, u32 CRC-32 of the |L| stored bytes, then |L| bytes:
// a zlib stream expanding to at most the block size when L >= 0, the
// uncompressed bytes themselves when L < 0.
#pragma once

#include <cstdint>

namespace rure::online {

inline constexpr uint32_t kArchiveSignature = 4664;
inline constexpr uint32_t kArchiveVersion = 1;
inline constexpr uint32_t kDefaultBlockSize = 65536;

inline constexpr uint8_t kArchiveEncrypted = 1;
inline constexpr uint8_t kArchiveCompressed = 2;
inline constexpr uint8_t kArchiveSolid = 4;

inline constexpr uint8_t kEntryComplete = 4;
inline constexpr uint8_t kEntryEncrypted = 8;

// Offsets in the header.
inline constexpr int kHeaderVersionAt = 4;
inline constexpr int kHeaderIdentifierAt = 8;
inline constexpr int kHeaderBlockSizeAt = 12;
inline constexpr int kHeaderDataEndAt = 16;
inline constexpr int kHeaderSegmentAt = 20;
inline constexpr int kHeaderFlagsAt = 24;
inline constexpr int kHeaderFileTotalsAt = 25;
inline constexpr int kHeaderBlockTotalsAt = 49;
inline constexpr int kHeaderUserDataAt = 73;
inline constexpr int kHeaderCommentAt = 269;
inline constexpr int kHeaderFixedSize = 273;  // with the comment's length, without its bytes

// Offsets in an entry, counted from the end of its name.
inline constexpr int kEntryDateAt = 0;
inline constexpr int kEntryOffsetAt = 16;
inline constexpr int kEntryFlagsAt = 24;
inline constexpr int kEntryUncompressedSizeAt = 25;
inline constexpr int kEntryStoredSizeAt = 29;
inline constexpr int kEntryFixedSize = 41;  // after the name

inline constexpr int kBlockHeaderSize = 8;

inline uint32_t ReadU32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void WriteU32(uint32_t value, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace rure::online
