/*
 * Tests name checking and extraction in a fresh scratch directory with a "Data" target. Archives
 * are built in memory by BuildInfoArchive, written beside the target as t101.gz and then
 * extracted. The tests compare the target's whole file tree, file contents and the reported names.
 * They cover splitting and refusing stored names, overwriting files and replacing links, refusals
 * that leave the target unchanged, a checksum failure that keeps the old files, size limits and an
 * expansion bomb, and read and write errors.
 */
#include "app/online/safe_extraction.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "app/online/info_archive_format.h"
#include "app/online/info_archive_writer.h"
#include "platform/test_scratch.h"

namespace rure::online {
namespace {

namespace fs = std::filesystem;
using platform::testing::FreshTestDirectory;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

// The raw bytes of text, for use as entry contents.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every file and directory below `dir`, as relative paths.
std::vector<std::string> Tree(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    names.push_back(item.path().lexically_relative(dir).string());
  }
  // Sorted because the order of directory iteration is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

class Extraction : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestDirectory();
    target_ = root_ / "Data";
    fs::create_directories(target_);
  }
  // Each call rewrites the same archive file and clears the names left by the previous call.
  ArchiveStatus Extract(const std::vector<ArchiveSource>& files, const ExtractLimits& limits = {}) {
    const fs::path archive = root_ / "t101.gz";
    const std::vector<uint8_t> bytes = BuildInfoArchive(files, {});
    WriteFile(archive, std::string(bytes.begin(), bytes.end()));
    extracted_.clear();
    return ExtractInfoArchive(archive, target_, limits, &extracted_);
  }
  fs::path root_, target_;
  std::vector<std::string> extracted_;
};

TEST(SafeNames, RelativeNamesAreSplitIntoComponents) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SafeNameComponents("INFO_W.JPG"), V{"INFO_W.JPG"});
  // Both separators split, so names that mix them work.
  EXPECT_EQ(SafeNameComponents("sub\\dir/bild.jpg"), (V{"sub", "dir", "bild.jpg"}));
  EXPECT_EQ(SafeNameComponents("./a//b"), (V{"a", "b"}));
  // Stored names are converted from code page 1252 to UTF-8, as the expected value shows.
  EXPECT_EQ(SafeNameComponents("Gr\xFC\xDF" "e.txt"), V{"Grüße.txt"});  // code page 1252
  // Two dots refuse a name only as a whole component; inside a component they are allowed.
  EXPECT_EQ(SafeNameComponents("a..b"), V{"a..b"});
  for (const char* unsafe : {"", ".", "./", "..", "../x", "..\\x", "a/../../x", "a\\..\\b",
                             "/etc/passwd", "\\x", "C:x", "C:\\x", "c:/x", "a:b", "a\x01z",
                             "a\nb", "a\x7F"}) {
    EXPECT_TRUE(SafeNameComponents(unsafe).empty()) << unsafe;
  }
  // 256 bytes is one more than kMaxComponentLength.
  EXPECT_TRUE(SafeNameComponents(std::string(256, 'a')).empty());
  // The string_view keeps the embedded zero byte, which is a control byte and is refused.
  EXPECT_TRUE(SafeNameComponents(std::string_view("a\0b", 3)).empty());
}

TEST_F(Extraction, WritesEveryFileAndItsSubdirectories) {
  // An entry with no data still produces an empty file.
  ASSERT_TRUE(Extract({{"INFO_W.JPG", Bytes("jpeg"), 0},
                       {"INFO_W.DAT", Bytes("1,2,3,4,x\n"), 0},
                       {"sub\\info.htm", Bytes("<p>"), 0},
                       {"leer", {}, 0}})
                  .ok());
  EXPECT_EQ(ReadFile(target_ / "INFO_W.JPG"), "jpeg");
  EXPECT_EQ(ReadFile(target_ / "sub/info.htm"), "<p>");
  EXPECT_EQ(Tree(target_),
            (std::vector<std::string>{"INFO_W.DAT", "INFO_W.JPG", "leer", "sub", "sub/info.htm"}));
  // extracted keeps the archive's entry order rather than sorted order, and uses "/" as separator.
  EXPECT_EQ(extracted_,
            (std::vector<std::string>{"INFO_W.JPG", "INFO_W.DAT", "sub/info.htm", "leer"}));
}

TEST_F(Extraction, OverwritesExistingFilesAndFollowsNoLinks) {
  WriteFile(target_ / "INFO_W.JPG", "alt");
  // A link in place of the picture is replaced, not written through.
  WriteFile(root_ / "outside/secret", "geheim");
  // INFO_W.DAT starts as a link to a file outside the target; renaming the temporary over it
  // replaces the link itself.
  fs::create_symlink(root_ / "outside/secret", target_ / "INFO_W.DAT");
  ASSERT_TRUE(Extract({{"INFO_W.JPG", Bytes("neu"), 0}, {"INFO_W.DAT", Bytes("d"), 0}}).ok());
  EXPECT_EQ(ReadFile(target_ / "INFO_W.JPG"), "neu");
  EXPECT_FALSE(fs::is_symlink(target_ / "INFO_W.DAT"));
  EXPECT_EQ(ReadFile(target_ / "INFO_W.DAT"), "d");
  EXPECT_EQ(ReadFile(root_ / "outside/secret"), "geheim");
}

TEST_F(Extraction, UnsafeNamesWriteNothing) {
  fs::create_directories(root_ / "outside");
  // A directory link inside the target: names through it pass the name check but must be refused
  // once the link is reached.
  fs::create_directory_symlink(root_ / "outside", target_ / "link");
  WriteFile(target_ / "INFO_W.JPG", "alt");
  for (const char* name : {"../evil", "..\\evil", "sub/../../evil", "/tmp/evil", "C:\\evil",
                           "link/evil", "link\\evil"}) {
    SCOPED_TRACE(name);
    const ArchiveStatus status =
        Extract({{"INFO_W.JPG", Bytes("neu"), 0}, {name, Bytes("boese"), 0}});
    EXPECT_EQ(status.error, ArchiveError::kUnsafeName) << status.message;
    EXPECT_TRUE(status.message.starts_with("Unzulässiger Dateiname im Archiv: \""))
        << status.message;
    EXPECT_EQ(ReadFile(target_ / "INFO_W.JPG"), "alt");
    EXPECT_TRUE(fs::is_empty(root_ / "outside"));
    EXPECT_FALSE(fs::exists(root_ / "evil"));
    // For the link names the refusal comes only during writing, after the temporary for INFO_W.JPG
    // exists; the cleanup must remove it for this tree to match.
    EXPECT_EQ(Tree(target_), (std::vector<std::string>{"INFO_W.JPG", "link"}));
  }
}

TEST_F(Extraction, AFailedExtractionLeavesThePreviousFiles) {
  WriteFile(target_ / "INFO_W.JPG", "altes Bild");
  WriteFile(target_ / "INFO_W.DAT", "alte Bereiche");
  std::vector<uint8_t> bytes = BuildInfoArchive(
      {{"INFO_W.JPG", Bytes("neues Bild"), 0}, {"INFO_W.DAT", Bytes("neue Bereiche"), 0}}, {});
  bytes[bytes.size() - 1] ^= 1;  // the last file's block no longer matches its CRC
  // Expansion of the second entry fails after the first temporary is complete, so neither file is
  // renamed.
  const ArchiveStatus status = ExtractInfoArchiveBytes(bytes, "t101.gz", target_);
  EXPECT_EQ(status.error, ArchiveError::kBadChecksum);
  EXPECT_EQ(ReadFile(target_ / "INFO_W.JPG"), "altes Bild");
  EXPECT_EQ(ReadFile(target_ / "INFO_W.DAT"), "alte Bereiche");
  EXPECT_EQ(Tree(target_), (std::vector<std::string>{"INFO_W.DAT", "INFO_W.JPG"}));  // no leftovers
}

TEST_F(Extraction, LimitsAndBombs) {
  // Declared sizes beyond the limit are refused before anything is written.
  ArchiveStatus status = Extract({{"a", Bytes(std::string(600, 'x')), 0},
                                  {"b", Bytes(std::string(600, 'y')), 0}},
                                 {.archiveBytes = 1 << 20, .totalBytes = 1000});
  EXPECT_EQ(status.error, ArchiveError::kTooLarge);
  EXPECT_EQ(status.message, "Das Archiv würde 1200 Bytes ergeben, mehr als die erlaubten 1000");
  // This time the archive file itself is over its 100-byte limit.
  status = Extract({{"a", Bytes(std::string(600, 'x')), 0}}, {.archiveBytes = 100});
  EXPECT_EQ(status.error, ArchiveError::kTooLarge);
  EXPECT_TRUE(Tree(target_).empty());

  // 16 MB of zeros in one block, under a header that declares 64 KB blocks.
  std::vector<uint8_t> bomb = BuildInfoArchive(
      {{"INFO_W.JPG", std::vector<uint8_t>(16u << 20, 0), 0}}, {.blockSize = 16u << 20});
  ASSERT_LT(bomb.size(), 100000u);
  // Writing the default block size into the header makes the 16 MB block exceed what the header
  // allows; expansion must stop with kBlockNotExpanded before anything is written.
  WriteU32(kDefaultBlockSize, bomb.data() + kHeaderBlockSizeAt);
  status = ExtractInfoArchiveBytes(bomb, "t101.gz", target_);
  EXPECT_EQ(status.error, ArchiveError::kBlockNotExpanded);
  EXPECT_TRUE(Tree(target_).empty());
}

TEST_F(Extraction, MissingArchiveOrTargetIsReported) {
  EXPECT_EQ(ExtractInfoArchive((root_ / "fehlt.gz").string(), target_).error,
            ArchiveError::kCannotRead);
  // A file with the wrong signature is refused by the parser, and the message uses the archive's
  // short name.
  WriteFile(root_ / "t101.gz", "PK\x03\x04 kein Infoarchiv");
  const ArchiveStatus status = ExtractInfoArchive((root_ / "t101.gz").string(), target_);
  EXPECT_EQ(status.error, ArchiveError::kBadSignature);
  EXPECT_EQ(status.message, "Falsche Signatur: Die Datei \"t101.gz\" ist kein Archiv");
  const std::vector<uint8_t> bytes = BuildInfoArchive({{"a", Bytes("x"), 0}}, {});
  // A missing target fails when it is opened, after the archive has been parsed.
  EXPECT_EQ(ExtractInfoArchiveBytes(bytes, "t101.gz", (root_ / "nirgends").string()).error,
            ArchiveError::kCannotWrite);
}

}  // namespace
}  // namespace rure::online
