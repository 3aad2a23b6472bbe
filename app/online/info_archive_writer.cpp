/*
 * Builds an info archive in memory in the layout the reader expects. It writes the header with
 * zeroed totals, then the comment, then each file's entry followed by its blocks. Values known
 * only afterwards are patched in at their recorded offsets: each stored size, the header totals
 * and the data end. Each block is compressed with zlib at best compression, unless store is set or
 * the stream would not be smaller. In those cases the raw bytes are written with a negated length.
 */
#include "app/online/info_archive_writer.h"

#include <zlib.h>

#include <algorithm>

#include "app/online/float80.h"
#include "app/online/info_archive_format.h"

namespace rure::online {
namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  WriteU32(value, bytes);
  out.insert(out.end(), bytes, bytes + 4);
}

void AppendFloat80(std::vector<uint8_t>& out, double value) {
  uint8_t bytes[kFloat80Size];
  WriteFloat80(value, bytes);
  out.insert(out.end(), bytes, bytes + kFloat80Size);
}

void AppendString(std::vector<uint8_t>& out, const std::string& text) {
  AppendU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

void PutTotals(std::vector<uint8_t>& out, int at, uint32_t count, double uncompressed,
               double stored) {
  WriteU32(count, out.data() + at);
  WriteFloat80(uncompressed, out.data() + at + 4);
  WriteFloat80(stored, out.data() + at + 4 + kFloat80Size);
}

// The zlib stream of `chunk`, or nothing when it is not smaller.
std::vector<uint8_t> Compressed(const uint8_t* chunk, size_t size) {
  // compressBound gives room for any stream, so compress2 never runs out of space.
  uLongf length = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(length);
  if (compress2(out.data(), &length, chunk, static_cast<uLong>(size), Z_BEST_COMPRESSION) !=
          Z_OK ||
      length >= size) {
    return {};
  }
  out.resize(length);
  return out;
}

}  // namespace

std::vector<uint8_t> BuildInfoArchive(const std::vector<ArchiveSource>& files,
                                      const ArchiveWriteOptions& options) {
  // A block size of 0 is raised to 1 so the block loop always advances.
  const uint32_t blockSize = std::max<uint32_t>(options.blockSize, 1);
  // Everything before the comment starts at zero, so the user data, the reserved bytes and the
  // totals stay zero until they are written.
  std::vector<uint8_t> out(kHeaderCommentAt, 0);
  WriteU32(kArchiveSignature, out.data());
  WriteU32(kArchiveVersion, out.data() + kHeaderVersionAt);
  WriteU32(options.identifier, out.data() + kHeaderIdentifierAt);
  WriteU32(blockSize, out.data() + kHeaderBlockSizeAt);
  WriteU32(1, out.data() + kHeaderSegmentAt);
  out[kHeaderFlagsAt] = options.store ? 0 : kArchiveCompressed;
  AppendString(out, options.comment);
  const size_t origin = out.size();

  double totalUncompressed = 0, totalStored = 0, blockUncompressed = 0, blockStored = 0;
  for (const ArchiveSource& file : files) {
    const size_t entryAt = out.size();
    AppendString(out, file.name);
    AppendFloat80(out, file.date);
    // The fields left open in the entry are written as zeros.
    AppendU32(out, 0);
    out.insert(out.end(), 2, 0);
    // The offset counts from the data origin, as the reader checks.
    AppendU32(out, static_cast<uint32_t>(entryAt - origin));
    AppendU32(out, 0);
    out.push_back(kEntryComplete);
    AppendU32(out, static_cast<uint32_t>(file.data.size()));
    const size_t storedSizeAt = out.size();
    AppendU32(out, 0);  // the stored size, known after the blocks
    out.insert(out.end(), 8, 0);

    const size_t blocksAt = out.size();
    // An empty file writes no blocks, and its stored size stays 0.
    for (size_t done = 0; done < file.data.size(); done += blockSize) {
      const size_t count = std::min<size_t>(blockSize, file.data.size() - done);
      const uint8_t* chunk = file.data.data() + done;
      std::vector<uint8_t> packed = options.store ? std::vector<uint8_t>{} : Compressed(chunk, count);
      const bool stored = packed.empty();
      const uint8_t* bytes = stored ? chunk : packed.data();
      const size_t length = stored ? count : packed.size();
      // A raw block's length is written as its two's-complement negation. For example, 3000 bytes
      // are written as 0xFFFFF448.
      AppendU32(out, stored ? static_cast<uint32_t>(-static_cast<int64_t>(length))
                            : static_cast<uint32_t>(length));
      AppendU32(out, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), bytes,
                                                 static_cast<uInt>(length))));
      out.insert(out.end(), bytes, bytes + length);
      blockUncompressed += static_cast<double>(count);
      blockStored += static_cast<double>(length);
    }
    // The stored size includes the 8-byte header of every block.
    const size_t storedSize = out.size() - blocksAt;
    WriteU32(static_cast<uint32_t>(storedSize), out.data() + storedSizeAt);
    totalUncompressed += static_cast<double>(file.data.size());
    totalStored += static_cast<double>(storedSize);
  }
  const auto count = static_cast<uint32_t>(files.size());
  PutTotals(out, kHeaderFileTotalsAt, count, totalUncompressed, totalStored);
  // The block totals reuse the file count. Their byte sums leave out the block headers, which the
  // file totals include.
  PutTotals(out, kHeaderBlockTotalsAt, count, blockUncompressed, blockStored);
  // The data end counts from the origin, so the origin plus the data end equals the archive's
  // size.
  WriteU32(static_cast<uint32_t>(out.size() - origin), out.data() + kHeaderDataEndAt);
  return out;
}

}  // namespace rure::online
