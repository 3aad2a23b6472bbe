/*
 * Tests the 80-bit float conversion, the archive dates, and the writer and reader together. It
 * covers round trips of several files in compressed and stored form, then a table of damaged
 * archives, each of which must fail with a given error and message. ReadAll runs ReadInfoArchive
 * and then ExpandEntry for every entry, joining the sink's chunks into one file. Sample builds a
 * one-file archive and knows the offsets of that entry's fields and first block, so each damage
 * lambda can patch the bytes in place.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "app/online/archive_date.h"
#include "app/online/float80.h"
#include "app/online/info_archive_format.h"
#include "app/online/info_archive_reader.h"
#include "app/online/info_archive_writer.h"

namespace rure::online {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Bytes that zlib cannot make smaller, so their blocks are stored as they are.
Bytes NoiseBytes(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (uint8_t& b : bytes) {
    // This is a linear congruential step. Its top byte changes irregularly enough that zlib cannot
    // shrink the result.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

struct ReadBack {
  ArchiveStatus status;
  InfoArchive archive;
  std::vector<Bytes> files;
};

// ReadAll stops at the first failure. `files` then holds only the entries expanded before it, and
// `status` holds the failure.
ReadBack ReadAll(const Bytes& bytes) {
  ReadBack result;
  // The name only shows up in the signature message, which the refusal table expects to contain
  // "t101.gz".
  result.status = ReadInfoArchive(bytes, "t101.gz", result.archive);
  if (!result.status.ok()) return result;
  for (const ArchiveEntry& entry : result.archive.entries) {
    Bytes data;
    result.status = ExpandEntry(bytes, result.archive.header, entry,
                                [&](std::span<const uint8_t> chunk) {
                                  data.insert(data.end(), chunk.begin(), chunk.end());
                                  return ArchiveStatus::Ok();
                                });
    if (!result.status.ok()) return result;
    result.files.push_back(std::move(data));
  }
  return result;
}

// The signed block lengths of the first entry, walking its blocks.
std::vector<int32_t> BlockLengths(const Bytes& bytes, const ArchiveEntry& entry) {
  std::vector<int32_t> lengths;
  uint64_t at = entry.firstBlock;
  // This trusts the archive and does no bounds checks. It steps over the 8-byte header plus the
  // absolute length of each block until the stored size is used up.
  while (at < entry.firstBlock + entry.storedSize) {
    const auto length = static_cast<int32_t>(ReadU32(bytes.data() + at));
    lengths.push_back(length);
    at += kBlockHeaderSize + static_cast<uint64_t>(std::abs(int64_t{length}));
  }
  return lengths;
}

TEST(Float80, KnownBytesAndRoundTrips) {
  uint8_t bytes[kFloat80Size];
  WriteFloat80(1.0, bytes);
  // 1.0 is the 64-bit significand with only its top bit set, followed by the biased exponent
  // 0x3FFF, little-endian.
  const uint8_t one[kFloat80Size] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::memcmp(bytes, one, kFloat80Size), 0);
  WriteFloat80(-2.0, bytes);
  // -2.0 has exponent 0x4000 with the sign bit set, which makes the top byte 0xC0.
  EXPECT_EQ(bytes[9], 0xC0);
  EXPECT_EQ(bytes[8], 0x00);

  for (double value : {0.0, 1.0, -2.5, 46000.75, 1e300, -1e-300, 5e-324,
                       std::numeric_limits<double>::infinity()}) {
    WriteFloat80(value, bytes);
    EXPECT_EQ(ReadFloat80(bytes), value) << value;
  }
  WriteFloat80(std::nan(""), bytes);
  EXPECT_TRUE(std::isnan(ReadFloat80(bytes)));
  // Beyond a double's range: infinite, or 0.
  const uint8_t huge[kFloat80Size] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F};
  EXPECT_TRUE(std::isinf(ReadFloat80(huge)));
  const uint8_t tiny[kFloat80Size] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};
  EXPECT_EQ(ReadFloat80(tiny), 0.0);
}

TEST(ArchiveDate, DaysSince1899AndTheirListing) {
  EXPECT_EQ(FormatArchiveDate(0.0), "1899-12-30 00:00:00");
  // Day 25569.5 is noon of 1970-01-01.
  EXPECT_EQ(FormatArchiveDate(25569.5), "1970-01-01 12:00:00");
  EXPECT_EQ(FormatArchiveDate(46369.25), "2026-12-13 06:00:00");
  EXPECT_EQ(FormatArchiveDate(std::nan("")), "?");
  EXPECT_EQ(FormatArchiveDate(1e12), "?");
  const std::time_t moment = 1781000000;
  // Readings one day apart may differ from 1 by up to an hour, which allows for a shift in local
  // time between them.
  EXPECT_NEAR(ArchiveDateOf(moment) - ArchiveDateOf(moment - 86400), 1.0, 1.0 / 24 + 1e-9);
}

TEST(InfoArchive, RoundTripsEmptySmallAndManyBlockFiles) {
  Bytes text;
  for (int i = 0; i < 400; ++i) {
    const std::string line = "Zeile " + std::to_string(i) + " des Infotexts\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  Bytes mixed = NoiseBytes(2500, 7);
  // With blocks of 1000 bytes, the first two blocks are pure noise. The third mixes 500 bytes of
  // noise with text and still shrinks.
  mixed.insert(mixed.end(), text.begin(), text.end());  // noise blocks stored, text compressed
  const std::vector<ArchiveSource> files = {
      {"INFO_W.JPG", NoiseBytes(3000, 1), 46369.25},
      {"leer.txt", {}, 46000.0},
      {"INFO_W.DAT", TextBytes("10,20,100,30,info.htm\n"), 46369.5},
      {"sub\\text.txt", text, 46001.0},
      {"gemischt.bin", mixed, 46002.0},
  };
  for (const bool store : {false, true}) {
    SCOPED_TRACE(store ? "stored" : "compressed");
    // The small block size spreads the larger files over several blocks.
    const Bytes bytes = BuildInfoArchive(
        files, {.store = store, .blockSize = 1000, .identifier = 77, .comment = "Info"});
    const ReadBack read = ReadAll(bytes);
    ASSERT_TRUE(read.status.ok()) << read.status.message;
    const ArchiveHeader& header = read.archive.header;
    EXPECT_EQ(header.version, 1u);
    EXPECT_EQ(header.identifier, 77u);
    EXPECT_EQ(header.blockSize, 1000u);
    EXPECT_EQ(header.segment, 1u);
    EXPECT_EQ(header.comment, "Info");
    // The 4-byte comment "Info" moves the origin to 273 + 4 = 277.
    EXPECT_EQ(header.dataOrigin, 273u + 4u);
    // The writer puts the data end exactly at the end of the file.
    EXPECT_EQ(header.dataOrigin + header.dataEnd, bytes.size());
    EXPECT_EQ(header.files.fileCount, files.size());
    ASSERT_EQ(read.archive.entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      const ArchiveEntry& entry = read.archive.entries[i];
      EXPECT_EQ(entry.name, files[i].name);
      EXPECT_EQ(entry.date, files[i].date);
      EXPECT_EQ(entry.uncompressedSize, files[i].data.size());
      EXPECT_EQ(read.files[i], files[i].data) << entry.name;
      // The stored size sums the blocks' stored lengths plus 8.
      uint64_t sum = 0;
      for (int32_t length : BlockLengths(bytes, entry)) {
        sum += std::abs(int64_t{length}) + kBlockHeaderSize;
      }
      EXPECT_EQ(sum, entry.storedSize);
    }
    // The empty file has no blocks, and the 22-byte INFO_W.DAT fits in a single block.
    EXPECT_TRUE(BlockLengths(bytes, read.archive.entries[1]).empty());
    EXPECT_EQ(BlockLengths(bytes, read.archive.entries[2]).size(), 1u);
    const std::vector<int32_t> lengths = BlockLengths(bytes, read.archive.entries[4]);
    // This is ceiling division: one block for each started 1000 bytes.
    const size_t blocks = (mixed.size() + 999) / 1000;
    ASSERT_EQ(lengths.size(), blocks);
    const auto storedBlocks = static_cast<size_t>(std::count_if(
        lengths.begin(), lengths.end(), [](int32_t length) { return length < 0; }));
    // Compressing, only the two blocks of pure noise stay as they are.
    EXPECT_EQ(storedBlocks, store ? blocks : 2u);
  }
}

// An archive of one compressible file, and where its pieces lie.
struct Sample {
  Bytes bytes;
  size_t entryFields = 0;  // the entry's fields after its name
  size_t firstBlock = 0;

  // The default data is 5004 compressible bytes, written with the default options.
  Sample(const Bytes& data = TextBytes(std::string(5000, 'a') + "Ende"), bool store = false) {
    bytes = BuildInfoArchive({{"INFO_W.JPG", data, 46369.0}}, {.store = store});
    // This requires the default comment to be empty, so the data origin is exactly
    // kHeaderFixedSize.
    const size_t origin = kHeaderFixedSize;
    entryFields = origin + 4 + std::strlen("INFO_W.JPG");
    firstBlock = entryFields + kEntryFixedSize;
  }
  void Put32(size_t at, uint32_t value) { WriteU32(value, bytes.data() + at); }
  uint32_t Get32(size_t at) const { return ReadU32(bytes.data() + at); }
  // Recomputes the first block's CRC after its bytes were changed.
  void FixFirstCrc() {
    const auto length = static_cast<int32_t>(Get32(firstBlock));
    const uint8_t* data = bytes.data() + firstBlock + kBlockHeaderSize;
    Put32(firstBlock + 4, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), data,
                                                      static_cast<uInt>(std::abs(length)))));
  }
};

struct Refusal {
  const char* what;
  std::function<void(Sample&)> damage;
  ArchiveError error;
  const char* message;  // the whole message, or its beginning when it ends in "…"
};

TEST(InfoArchive, RefusesWithNumberAndMessage) {
  const Refusal refusals[] = {
      {"other signature", [](Sample& s) { s.Put32(0, 4665); }, ArchiveError::kBadSignature,
       "Falsche Signatur: Die Datei \"t101.gz\" ist kein Archiv"},
      {"too short for a signature", [](Sample& s) { s.bytes.resize(3); },
       ArchiveError::kBadSignature, "Falsche Signatur: Die Datei \"t101.gz\" ist kein Archiv"},
      {"version 2", [](Sample& s) { s.Put32(kHeaderVersionAt, 2); }, ArchiveError::kUnknownVersion,
       "Unbekannte Version"},
      {"encrypted archive", [](Sample& s) { s.bytes[kHeaderFlagsAt] |= kArchiveEncrypted; },
       ArchiveError::kEncrypted,
       "Das Archiv ist verschlüsselt; verschlüsselte Archive werden nicht unterstützt"},
      {"encrypted entry", [](Sample& s) { s.bytes[s.entryFields + kEntryFlagsAt] |= kEntryEncrypted; },
       ArchiveError::kEncrypted,
       "Die Datei \"INFO_W.JPG\" ist verschlüsselt gespeichert; verschlüsselte Archive werden "
       "nicht unterstützt"},
      {"solid archive", [](Sample& s) { s.bytes[kHeaderFlagsAt] |= kArchiveSolid; },
       ArchiveError::kSolid, "Das Archiv ist ein Solid-Archiv; Solid-Archive werden nicht unterstützt"},
      {"second segment", [](Sample& s) { s.Put32(kHeaderSegmentAt, 2); }, ArchiveError::kSegmented,
       "Das Archiv ist Teil 2 eines mehrteiligen Archivs…"},
      {"entry continued elsewhere",
       [](Sample& s) { s.bytes[s.entryFields + kEntryFlagsAt] &= ~kEntryComplete; },
       ArchiveError::kSegmented, "Die Datei \"INFO_W.JPG\" wird in einem weiteren Teil…"},
      {"block data changed", [](Sample& s) { s.bytes[s.firstBlock + kBlockHeaderSize + 3] ^= 1; },
       ArchiveError::kBadChecksum,
       "Falsche Checksumme: Die im Archiv gespeicherten Daten sind ungültig"},
      {"stored checksum changed", [](Sample& s) { s.bytes[s.firstBlock + 4] ^= 0x80; },
       ArchiveError::kBadChecksum,
       "Falsche Checksumme: Die im Archiv gespeicherten Daten sind ungültig"},
      {"no zlib stream",
       [](Sample& s) {
         // The first byte of the stream is no longer a valid zlib header, so inflate fails. The
         // recomputed CRC keeps the error at expansion instead of at the checksum.
         s.bytes[s.firstBlock + kBlockHeaderSize] = 0x12;  // no zlib header
         s.FixFirstCrc();
       },
       ArchiveError::kBlockNotExpanded, "Der Block konnte nicht entgepackt werden"},
      {"zlib stream cut short",
       [](Sample& s) {
         // Both the block and the entry lose the stream's last 6 bytes.
         const uint32_t length = s.Get32(s.firstBlock) - 6;
         // The block length, the stored size and the data end all shrink together, so the stream's
         // missing end is the only fault left.
         s.Put32(s.firstBlock, length);
         s.bytes.erase(s.bytes.begin() + static_cast<long>(s.firstBlock + kBlockHeaderSize + length),
                       s.bytes.begin() + static_cast<long>(s.firstBlock + kBlockHeaderSize + length + 6));
         s.Put32(s.entryFields + kEntryStoredSizeAt, s.Get32(s.entryFields + kEntryStoredSizeAt) - 6);
         s.Put32(kHeaderDataEndAt, s.Get32(kHeaderDataEndAt) - 6);
         s.FixFirstCrc();
       },
       ArchiveError::kBlockNotExpanded, "Der Block konnte nicht entgepackt werden"},
      {"block expands beyond the block size (bomb)",
       [](Sample& s) { s.Put32(kHeaderBlockSizeAt, 1000); }, ArchiveError::kBlockNotExpanded,
       "Der Block konnte nicht entgepackt werden"},
      {"file larger than declared (bomb)",
       [](Sample& s) { s.Put32(s.entryFields + kEntryUncompressedSizeAt, 100); },
       ArchiveError::kTooLarge, "Die Datei \"INFO_W.JPG\" ist im Archiv größer als angegeben"},
      {"declared larger than its blocks",
       [](Sample& s) { s.Put32(s.entryFields + kEntryUncompressedSizeAt, 6000); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: der Datei \"INFO_W.JPG\" fehlen Blöcke"},
      {"stored size beyond the data", [](Sample& s) { s.Put32(s.entryFields + kEntryStoredSizeAt, 1u << 30); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: die Datei \"INFO_W.JPG\" reicht über das Datenende"},
      {"data end beyond the file", [](Sample& s) { s.Put32(kHeaderDataEndAt, s.Get32(kHeaderDataEndAt) + 1); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: das Datenende liegt hinter dem Dateiende"},
      {"comment beyond the file", [](Sample& s) { s.Put32(kHeaderCommentAt, 0xFFFFFFFF); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: der Kommentar ist zu lang"},
      {"name length beyond the data", [](Sample& s) { s.Put32(kHeaderFixedSize, 0x7FFFFFFF); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: ein Eintrag reicht über das Datenende"},
      {"header cut short", [](Sample& s) { s.bytes.resize(100); }, ArchiveError::kDamaged,
       "Das Archiv ist beschädigt: der Kopf ist unvollständig"},
      {"file cut short", [](Sample& s) { s.bytes.pop_back(); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: das Datenende liegt hinter dem Dateiende"},
      {"entry offset wrong", [](Sample& s) { s.Put32(s.entryFields + kEntryOffsetAt, 5); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: der Eintrag \"INFO_W.JPG\" steht nicht an seiner Stelle"},
      {"block size 0", [](Sample& s) { s.Put32(kHeaderBlockSizeAt, 0); }, ArchiveError::kDamaged,
       "Das Archiv ist beschädigt: unzulässige Blockgröße 0"},
      {"block size beyond the limit", [](Sample& s) { s.Put32(kHeaderBlockSizeAt, 0xFFFFFFFF); },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: unzulässige Blockgröße 4294967295"},
      {"block length beyond its file",
       [](Sample& s) { s.Put32(s.firstBlock, 0x7FFFFFFF); }, ArchiveError::kDamaged,
       "Das Archiv ist beschädigt: ein Block reicht über das Ende seiner Datei"},
      {"blocks do not fill the stored size",
       [](Sample& s) {
         // Eight zero bytes are counted in both the stored size and the data end. All declared
         // bytes are produced before them, so they are left over.
         s.bytes.insert(s.bytes.end(), 8, 0);
         s.Put32(s.entryFields + kEntryStoredSizeAt, s.Get32(s.entryFields + kEntryStoredSizeAt) + 8);
         s.Put32(kHeaderDataEndAt, s.Get32(kHeaderDataEndAt) + 8);
       },
       ArchiveError::kDamaged, "Das Archiv ist beschädigt: die Blöcke der Datei \"INFO_W.JPG\" füllen…"},
  };
  // Each refusal damages a fresh Sample, so no two cases affect each other.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    Sample sample;
    refusal.damage(sample);
    const ReadBack read = ReadAll(sample.bytes);
    EXPECT_EQ(read.status.error, refusal.error) << read.status.message;
    std::string expected = refusal.message;
    const std::string ellipsis = "…";
    // A trailing "…" turns the expectation into a prefix match for long messages.
    if (expected.ends_with(ellipsis)) {
      expected.resize(expected.size() - ellipsis.size());
      EXPECT_TRUE(read.status.message.starts_with(expected)) << read.status.message;
    } else {
      EXPECT_EQ(read.status.message, expected);
    }
  }
}

TEST(InfoArchive, StoredBlockLargerThanTheBlockSizeIsRefused) {
  // With store set, the noise is written in raw blocks. The lowered block size then makes the
  // first raw block too large.
  Sample sample(NoiseBytes(3000, 3), /*store=*/true);
  sample.Put32(kHeaderBlockSizeAt, 1000);
  const ReadBack read = ReadAll(sample.bytes);
  EXPECT_EQ(read.status.error, ArchiveError::kDamaged);
  EXPECT_EQ(read.status.message, "Das Archiv ist beschädigt: ein Block ist größer als die Blockgröße");
}

TEST(InfoArchive, NumberedMessageShowsTheNumber) {
  // The number shown is kUnknownVersion's integer value, 3.
  EXPECT_EQ(NumberedMessage(ArchiveStatus::Fail(ArchiveError::kUnknownVersion, "Unbekannte Version")),
            "Fehler 3: Unbekannte Version");
}

}  // namespace
}  // namespace rure::online
