/*
 * Tests base-64 number decoding, index line parsing and the reading of whole dictd databases, both
 * compressed and plain, including the errors for missing and truncated files. The database tests
 * read sample files from the directory given by DICTBUILD_TESTDATA and write their own gzip files
 * into a fresh scratch directory.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

#include "platform/test_scratch.h"
#include "tools/dictbuild/dictd_file.h"
#include "tools/dictbuild/dictd_index.h"

namespace rure::dictbuild {
namespace {

using platform::testing::FreshTestDirectory;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

const std::string kTestData = DICTBUILD_TESTDATA;

// Writes content as a gzip file with zlib, so tests can build compressed input from plain samples.
void WriteGzip(const std::filesystem::path& path, const std::string& content) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, content.data(), static_cast<unsigned>(content.size())),
            static_cast<int>(content.size()));
  gzclose(file);
}

TEST(DictdNumberTest, Base64DigitsMostSignificantFirst) {
  struct Case {
    const char* digits;
    std::optional<uint64_t> value;
  } cases[] = {
      {"A", 0},          {"B", 1},          {"Z", 25},        {"a", 26},
      {"z", 51},         {"0", 52},         {"9", 61},        {"+", 62},
      {"/", 63},         {"BA", 64},        {"Cb", 2 * 64 + 27},
      {"bWIQ", ((27ull * 64 + 22) * 64 + 8) * 64 + 16},
      {"", std::nullopt}, {"A$", std::nullopt}, {"=", std::nullopt},
      {"g//////////", std::nullopt},  // 66 bits
      {"P//////////", UINT64_MAX},    // 64 bits
  };
  // Several digits take 64 per place, e.g. "Cb" is 2 * 64 + 27; "g" holds six bits and ten "/" add
  // sixty more, 66 in all, while "P" holds four, exactly 64.
  for (const Case& c : cases) EXPECT_EQ(DecodeDictdNumber(c.digits), c.value) << c.digits;
}

TEST(DictdIndexTest, LinesGiveHeadwordOffsetAndLength) {
  const auto line = ParseDictdIndexLine("ab die post\tD7\t5\r\n");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->headword, "ab die post");
  // "D7" is 3 * 64 + 59 and "5" is 57; the trailing "\r\n" is stripped before parsing.
  EXPECT_EQ(line->offset, 3u * 64 + 59);
  EXPECT_EQ(line->length, 57u);
  EXPECT_TRUE(ParseDictdIndexLine("wort\tB\tC\tWort"));  // fourth column ignored
  // Only one tab; the next line has an empty length and the one after it a "#" that is no digit.
  EXPECT_FALSE(ParseDictdIndexLine("kaputt\tA"));
  EXPECT_FALSE(ParseDictdIndexLine("kaputt\tA\t"));
  EXPECT_FALSE(ParseDictdIndexLine("kaputt\tA\t#"));
  EXPECT_TRUE(IsDictdInfoHeadword("00-database-info"));
  EXPECT_TRUE(IsDictdInfoHeadword("00databaseshort"));
  // "007" starts with neither prefix.
  EXPECT_FALSE(IsDictdInfoHeadword("007"));
}

TEST(DictdFileTest, ReadsTheArticlesOfACompressedDatabaseOnceEach) {
  const auto dir = FreshTestDirectory();
  const std::string text = ReadFile(kTestData + "/freedict-sample.dict");
  // The plain sample is compressed here, so the compressed and the plain reads see the same bytes.
  WriteGzip(dir / "sample.dict.dz", text);
  const DictdArticles db =
      ReadDictdArticles(kTestData + "/freedict-sample.index", (dir / "sample.dict.dz").string());
  // Six good lines, one of them a second headword of the first article; the
  // line without length and the one beyond the end are counted.
  ASSERT_EQ(db.articles.size(), 5u);
  EXPECT_EQ(db.badIndexLines, 2);
  EXPECT_TRUE(db.articles[0].starts_with("Haus /"));
  EXPECT_TRUE(db.articles[0].ends_with("Körperschaft\n"));
  EXPECT_TRUE(db.articles[1].starts_with("gehen /"));
  EXPECT_EQ(db.articles[4], "Back Office /bˈak (en)ˈɒfɪs(de)/ <n, neut>\nback office\n");
  // A plain, uncompressed text reads the same.
  const DictdArticles plain =
      ReadDictdArticles(kTestData + "/freedict-sample.index", kTestData + "/freedict-sample.dict");
  // Reading the uncompressed file through zlib gives the same article list.
  EXPECT_EQ(plain.articles, db.articles);
}

TEST(DictdFileTest, MissingOrDamagedFilesAreReported) {
  const auto dir = FreshTestDirectory();
  // A missing file already fails in gzopen.
  EXPECT_THROW(ReadCompressedFile((dir / "none.dict.dz").string()), std::runtime_error);
  // The index is opened first, so a missing index throws even though the dictionary text exists.
  EXPECT_THROW(ReadDictdArticles((dir / "none.index").string(), kTestData + "/freedict-sample.dict"),
               std::runtime_error);
  // A gzip stream cut in the middle is an error, not a short text.
  WriteGzip(dir / "whole.dz", std::string(100000, 'x') + "end");
  const std::string whole = ReadFile(dir / "whole.dz");
  WriteFile(dir / "cut.dz", whole.substr(0, whole.size() / 2));
  // Half of the file ends the stream before its end, so reading finishes with Z_BUF_ERROR and
  // throws.
  EXPECT_THROW(ReadCompressedFile((dir / "cut.dz").string()), std::runtime_error);
}

}  // namespace
}  // namespace rure::dictbuild
