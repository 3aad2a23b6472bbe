// Reading the info archive (layout in info_archive_format.h) from memory.
// Everything in it is untrusted: every size and offset is checked against
// the bytes at hand before it is used, and a refusal names its reason.
// Encrypted and solid archives are refused: their layout is not known.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/online/archive_status.h"

namespace rure::online {

// The largest block size an archive may declare. The archiving component
// writes 65536; anything far above is a damaged or hostile header.
inline constexpr uint32_t kMaxBlockSize = 16u << 20;

struct ArchiveTotals {
  uint32_t fileCount = 0;
  double uncompressedBytes = 0;
  double storedBytes = 0;
};

struct ArchiveHeader {
  uint32_t version = 0;
  uint32_t identifier = 0;
  uint32_t blockSize = 0;
  uint32_t dataEnd = 0;  // from the data origin
  uint32_t segment = 0;
  uint8_t flags = 0;
  ArchiveTotals files;
  ArchiveTotals blocks;
  std::string comment;      // as stored
  uint64_t dataOrigin = 0;  // offset in the file
};

struct ArchiveEntry {
  std::string name;  // as stored (code page 1252), not yet checked
  double date = 0;   // days since 1899-12-30, local time
  uint32_t entryOffset = 0;
  uint8_t flags = 0;
  uint32_t uncompressedSize = 0;
  uint32_t storedSize = 0;
  uint64_t firstBlock = 0;  // offset of the entry's first block in the file
};

struct InfoArchive {
  ArchiveHeader header;
  std::vector<ArchiveEntry> entries;
};

// Reads the header and the entries. `fileName` is only used in messages.
ArchiveStatus ReadInfoArchive(std::span<const uint8_t> bytes, std::string_view fileName,
                              InfoArchive& archive);

// Receives the expanded bytes of an entry, one block at a time; a failure
// it returns ends the expansion with that status.
using ArchiveSink = std::function<ArchiveStatus(std::span<const uint8_t> data)>;

// Expands the entry's blocks, checking each block's CRC-32, that a zlib
// block expands to at most the block size, that the blocks together give
// exactly the entry's uncompressed size and fill exactly its stored size.
ArchiveStatus ExpandEntry(std::span<const uint8_t> bytes, const ArchiveHeader& header,
                          const ArchiveEntry& entry, const ArchiveSink& sink);

}  // namespace rure::online
