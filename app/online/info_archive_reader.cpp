/*
 * Parses an info archive held in memory in two stages. ReadInfoArchive checks the header and walks
 * the entries, recording each entry's fields and where its blocks begin, without looking inside
 * the blocks. ExpandEntry later walks one entry's blocks, checks each CRC-32 and size, and passes
 * the bytes of each block to a sink. ExpandEntry relies on a header and entry that ReadInfoArchive
 * filled from the same bytes. Bounds checks compare a length against the bytes remaining (end -
 * at) instead of adding it to an offset, so no sum can wrap.
 */
#include "app/online/info_archive_reader.h"

#include <zlib.h>


#include "app/online/float80.h"
#include "app/online/info_archive_format.h"
#include "platform/code_page.h"

namespace rure::online {
namespace {

// Names longer than this are no file names but a damaged length.
constexpr uint32_t kMaxNameLength = 4096;

// Every kDamaged message begins with this prefix, and the tests match whole messages against it.
ArchiveStatus Damaged(const std::string& what) {
  return ArchiveStatus::Fail(ArchiveError::kDamaged, "Das Archiv ist beschädigt: " + what);
}

// A stored name for a message: code page 1252 to UTF-8, in quotes.
std::string Quoted(const std::string& storedName) {
  return "\"" + platform::AnsiToUtf8(storedName) + "\"";
}

ArchiveTotals ReadTotals(const uint8_t* p) {
  // The count sits at p and the two 80-bit floats follow it at p + 4 and p + 14, each converted to
  // a double.
  return {ReadU32(p), ReadFloat80(p + 4), ReadFloat80(p + 4 + kFloat80Size)};
}

// Expands one zlib block into `out`, which must end up no longer than
// `limit`. False when the stream is bad, incomplete, followed by other bytes,
// or would expand beyond the limit.
bool InflateBlock(std::span<const uint8_t> in, uint32_t limit, std::vector<uint8_t>& out) {
  // The extra byte makes an expansion past the limit visible. With a limit of 1000, a stream
  // producing 1001 or more bytes fills the whole buffer, total_out becomes 1001, and the block is
  // refused. inflate never writes past the buffer.
  out.resize(limit + 1);  // one byte more shows an expansion beyond the limit
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // The whole input and the whole output room are given in a single call, so any result other than
  // Z_STREAM_END means the stream is bad, cut short, or needs more than limit + 1 bytes.
  const int result = inflate(&stream, Z_FINISH);
  // avail_in == 0 rejects bytes left over after the end of the zlib stream inside the block.
  const bool expanded = result == Z_STREAM_END && stream.avail_in == 0 && stream.total_out <= limit;
  // This runs on failure too, so `out` always holds exactly what was expanded.
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return expanded;
}

}  // namespace

// The number is the enum's integer value. The test shows kUnknownVersion giving "Fehler 3:
// Unbekannte Version".
std::string NumberedMessage(const ArchiveStatus& status) {
  return "Fehler " + std::to_string(static_cast<int>(status.error)) + ": " + status.message;
}

ArchiveStatus ReadInfoArchive(std::span<const uint8_t> bytes, std::string_view fileName,
                              InfoArchive& archive) {
  // Clearing the archive first keeps entries from an earlier read out of the result. After a
  // failure it may still hold header fields and the entries read before the failure.
  archive = {};
  const uint64_t size = bytes.size();
  // The signature check runs before the header-length check, so a file under 4 bytes counts as "no
  // archive" rather than "damaged".
  if (size < 4 || ReadU32(bytes.data()) != kArchiveSignature) {
    return ArchiveStatus::Fail(ArchiveError::kBadSignature, "Falsche Signatur: Die Datei \"" +
                                                                std::string(fileName) +
                                                                "\" ist kein Archiv");
  }
  if (size < kHeaderFixedSize) return Damaged("der Kopf ist unvollständig");
  const uint8_t* p = bytes.data();
  ArchiveHeader& header = archive.header;
  header.version = ReadU32(p + kHeaderVersionAt);
  // Only newer versions are refused, so every version up to 1 is read, 0 included.
  if (header.version > kArchiveVersion) {
    return ArchiveStatus::Fail(ArchiveError::kUnknownVersion, "Unbekannte Version");
  }
  header.identifier = ReadU32(p + kHeaderIdentifierAt);
  header.blockSize = ReadU32(p + kHeaderBlockSizeAt);
  header.dataEnd = ReadU32(p + kHeaderDataEndAt);
  header.segment = ReadU32(p + kHeaderSegmentAt);
  header.flags = p[kHeaderFlagsAt];
  header.files = ReadTotals(p + kHeaderFileTotalsAt);
  header.blocks = ReadTotals(p + kHeaderBlockTotalsAt);
  // The header is read completely before any refusal. The checks run in the order encryption,
  // solid, segment, block size, and the first match decides the error.
  if (header.flags & kArchiveEncrypted) {
    return ArchiveStatus::Fail(ArchiveError::kEncrypted,
                               "Das Archiv ist verschlüsselt; verschlüsselte Archive werden "
                               "nicht unterstützt");
  }
  if (header.flags & kArchiveSolid) {
    return ArchiveStatus::Fail(ArchiveError::kSolid,
                               "Das Archiv ist ein Solid-Archiv; Solid-Archive werden nicht "
                               "unterstützt");
  }
  if (header.segment != 1) {
    return ArchiveStatus::Fail(ArchiveError::kSegmented,
                               "Das Archiv ist Teil " + std::to_string(header.segment) +
                                   " eines mehrteiligen Archivs; mehrteilige Archive werden "
                                   "nicht unterstützt");
  }
  // A zero block size is refused, and the cap bounds the limit + 1 buffer that InflateBlock
  // allocates for each block.
  if (header.blockSize == 0 || header.blockSize > kMaxBlockSize) {
    return Damaged("unzulässige Blockgröße " + std::to_string(header.blockSize));
  }
  const uint32_t commentLength = ReadU32(p + kHeaderCommentAt);
  // size is at least kHeaderFixedSize here, so the subtraction cannot wrap. This holds even for a
  // comment length of 0xFFFFFFFF.
  if (commentLength > size - kHeaderFixedSize) return Damaged("der Kommentar ist zu lang");
  header.comment.assign(reinterpret_cast<const char*>(p + kHeaderFixedSize), commentLength);
  header.dataOrigin = kHeaderFixedSize + uint64_t{commentLength};
  // dataEnd counts from the origin, so it is compared with the bytes left after the origin.
  if (header.dataEnd > size - header.dataOrigin) {
    return Damaged("das Datenende liegt hinter dem Dateiende");
  }

  const uint64_t end = header.dataOrigin + header.dataEnd;
  uint64_t at = header.dataOrigin;
  // Entries lie back to back. Each entry's blocks are skipped using its stored size and are only
  // examined later, by ExpandEntry.
  while (at < end) {
    if (end - at < 4) return Damaged("ein Eintrag ist unvollständig");
    const uint32_t nameLength = ReadU32(p + at);
    // After the 4-byte length, the remaining bytes must hold the name and the 41 fixed bytes. For
    // a 10-byte name such as "INFO_W.JPG", that is 51 bytes.
    if (nameLength > kMaxNameLength || end - at - 4 < uint64_t{nameLength} + kEntryFixedSize) {
      return Damaged("ein Eintrag reicht über das Datenende");
    }
    ArchiveEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(p + at + 4), nameLength);
    const uint8_t* fields = p + at + 4 + nameLength;
    entry.date = ReadFloat80(fields + kEntryDateAt);
    entry.entryOffset = ReadU32(fields + kEntryOffsetAt);
    entry.flags = fields[kEntryFlagsAt];
    entry.uncompressedSize = ReadU32(fields + kEntryUncompressedSizeAt);
    entry.storedSize = ReadU32(fields + kEntryStoredSizeAt);
    // This is an absolute offset in `bytes`, not one counted from the data origin.
    entry.firstBlock = at + 4 + nameLength + kEntryFixedSize;
    if (entry.flags & kEntryEncrypted) {
      return ArchiveStatus::Fail(ArchiveError::kEncrypted,
                                 "Die Datei " + Quoted(entry.name) +
                                     " ist verschlüsselt gespeichert; verschlüsselte Archive "
                                     "werden nicht unterstützt");
    }
    if (!(entry.flags & kEntryComplete)) {
      return ArchiveStatus::Fail(ArchiveError::kSegmented,
                                 "Die Datei " + Quoted(entry.name) +
                                     " wird in einem weiteren Teil des Archivs fortgesetzt; "
                                     "mehrteilige Archive werden nicht unterstützt");
    }
    // The stored offset counts from the data origin, so the first entry must store 0.
    if (entry.entryOffset != at - header.dataOrigin) {
      return Damaged("der Eintrag " + Quoted(entry.name) + " steht nicht an seiner Stelle");
    }
    // Because of this check, `at` below never passes `end`, and the loop ends exactly at the data
    // end.
    if (entry.storedSize > end - entry.firstBlock) {
      return Damaged("die Datei " + Quoted(entry.name) + " reicht über das Datenende");
    }
    // An entry with a stored size of 0 is followed directly by the next entry.
    at = entry.firstBlock + entry.storedSize;
    archive.entries.push_back(std::move(entry));
  }
  return ArchiveStatus::Ok();
}

ArchiveStatus ExpandEntry(std::span<const uint8_t> bytes, const ArchiveHeader& header,
                          const ArchiveEntry& entry, const ArchiveSink& sink) {
  // The entry's fields are checked again against `bytes`, so an entry from another archive or a
  // changed entry cannot read past the buffer.
  if (entry.firstBlock > bytes.size() || entry.storedSize > bytes.size() - entry.firstBlock) {
    return Damaged("die Datei " + Quoted(entry.name) + " reicht über das Dateiende");
  }
  const uint8_t* p = bytes.data();
  const uint64_t end = entry.firstBlock + entry.storedSize;
  uint64_t at = entry.firstBlock;
  uint64_t produced = 0;
  std::vector<uint8_t> expanded;
  // The loop is driven by the declared uncompressed size. An empty entry reads no blocks and only
  // has to pass the final `at != end` check.
  while (produced < entry.uncompressedSize) {
    if (end - at < kBlockHeaderSize) {
      return Damaged("der Datei " + Quoted(entry.name) + " fehlen Blöcke");
    }
    const int32_t length = static_cast<int32_t>(ReadU32(p + at));
    const uint32_t storedCrc = ReadU32(p + at + 4);
    // Widening to int64_t before negating keeps INT32_MIN from overflowing.
    const uint64_t count = length < 0 ? -int64_t{length} : int64_t{length};
    at += kBlockHeaderSize;
    if (count > end - at) return Damaged("ein Block reicht über das Ende seiner Datei");
    const std::span<const uint8_t> stored(p + at, count);
    at += count;
    // The CRC covers the block as stored, that is, the zlib stream for compressed blocks.
    const uLong crc = crc32(crc32(0, nullptr, 0), stored.data(), static_cast<uInt>(count));
    if (crc != storedCrc) {
      return ArchiveStatus::Fail(ArchiveError::kBadChecksum,
                                 "Falsche Checksumme: Die im Archiv gespeicherten Daten sind "
                                 "ungültig");
    }
    std::span<const uint8_t> data;
    if (length < 0) {
      // Raw blocks are held to the declared block size just as expanded blocks are.
      if (count > header.blockSize) return Damaged("ein Block ist größer als die Blockgröße");
      data = stored;
    } else {
      if (!InflateBlock(stored, header.blockSize, expanded)) {
        return ArchiveStatus::Fail(ArchiveError::kBlockNotExpanded,
                                   "Der Block konnte nicht entgepackt werden");
      }
      // `data` points into `expanded`, which the next block overwrites, so the sink must copy the
      // bytes before it returns.
      data = expanded;
    }
    // The loop condition guarantees produced < uncompressedSize, so this difference cannot wrap.
    if (data.size() > entry.uncompressedSize - produced) {
      return ArchiveStatus::Fail(ArchiveError::kTooLarge,
                                 "Die Datei " + Quoted(entry.name) +
                                     " ist im Archiv größer als angegeben");
    }
    produced += data.size();
    if (ArchiveStatus status = sink(data); !status.ok()) return status;
  }
  // After the declared bytes are produced, no stored bytes may remain. Extra blocks or padding
  // inside the stored size are refused.
  if (at != end) {
    return Damaged("die Blöcke der Datei " + Quoted(entry.name) +
                   " füllen ihre gespeicherte Größe nicht");
  }
  return ArchiveStatus::Ok();
}

}  // namespace rure::online
