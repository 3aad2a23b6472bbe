// Cached access: writes stay in the block cache until flush, eviction and
// truncation write them back correctly.
#include <string>

#include "driver/files/file_layer.h"
#include "driver/files/file_test_support.h"
#include "driver/frame/errors.h"

namespace qrd::files::testing {
namespace {

using BlockCacheTest = FileLayerTest;

TEST_F(BlockCacheTest, CacheHintKeepsWritesUntilFlushWhilePlainSharedWritesThrough) {
  WriteBytes("t.dbf", "0123456789");
  FileObject* cached = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 2);
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(Access(cached), kCachedShared);
  Seek(cached, 2, 0);
  EXPECT_EQ(Write(cached, "AB", 2), 2);
  EXPECT_EQ(ReadBytes("t.dbf"), "0123456789") << "the change waits in the cache";
  EXPECT_TRUE(Flush(cached, false));
  EXPECT_EQ(ReadBytes("t.dbf"), "01AB456789");

  Seek(cached, 0, 2);
  EXPECT_EQ(Write(cached, "xyz", 3), 3);
  EXPECT_EQ(ReadBytes("t.dbf"), "01AB456789");
  EXPECT_EQ(Close(cached), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), "01AB456789xyz") << "closing the last object flushes";

  FileObject* direct = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 0);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(Write(direct, "--", 2), 2);
  EXPECT_EQ(ReadBytes("t.dbf"), "--AB456789xyz");
  Close(direct);
}

TEST_F(BlockCacheTest, ExclusiveObjectReadsItsOwnUnflushedWrites) {
  WriteBytes("t.dbf", Pattern(3000));
  FileObject* file = Open(PathOf("t.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  std::string change(1500, 'z');
  Seek(file, 700, 0);
  ASSERT_EQ(Write(file, change.data(), 1500), 1500) << "spans three blocks";
  std::string expected = Pattern(3000).replace(700, 1500, change);
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_EQ(ReadBytes("t.dbf"), Pattern(3000));
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), expected);
}

TEST_F(BlockCacheTest, WritingPastTheEndGrowsTheFileWithZeros) {
  WriteBytes("t.dbf", "abc");
  FileObject* file = Open(PathOf("t.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  Seek(file, 2050, 0);
  ASSERT_EQ(Write(file, "end", 3), 3);
  EXPECT_EQ(Size(file), 2053);
  EXPECT_EQ(Seek(file, 0, 2), 2053);
  std::string expected = "abc" + std::string(2047, '\0') + "end";
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), expected);
}

TEST_F(BlockCacheTest, TruncatingWritesChangedBlocksAndCutsTheFile) {
  WriteBytes("t.dbf", Pattern(4000));
  FileObject* file = Open(PathOf("t.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  Seek(file, 100, 0);
  Write(file, "first", 5);
  Seek(file, 1400, 0);
  Write(file, "second", 6);
  Seek(file, 3000, 0);
  Write(file, "gone", 4);

  Seek(file, 1500, 0);
  EXPECT_EQ(Write(file, nullptr, 0, true), 0);
  EXPECT_EQ(Size(file), 1500);
  EXPECT_EQ(DiskSize("t.dbf"), 1500u) << "before any close";
  std::string expected = Pattern(4000).substr(0, 1500).replace(100, 5, "first").replace(1400, 6, "second");
  EXPECT_EQ(ReadBytes("t.dbf"), expected);
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), expected);
}

TEST_F(BlockCacheTest, TruncatingWithoutChangesStillCutsTheFile) {
  WriteBytes("t.dbf", Pattern(4096));
  FileObject* file = Open(PathOf("t.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  char block[10];
  Seek(file, 2048, 0);
  Read(file, block, sizeof block);
  Seek(file, 2048, 0);
  EXPECT_EQ(Write(file, nullptr, 0, true), 0);
  EXPECT_EQ(DiskSize("t.dbf"), 2048u);
  Close(file);
}

TEST_F(BlockCacheTest, EvictionWritesBackTheOldestBlocks) {
  FileObject* file = Open(PathOf("big.dbf").c_str(), kCreate, nullptr, 0);
  ASSERT_NE(file, nullptr);
  Close(file);
  file = Open(PathOf("big.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);

  // 600 KB in pieces that do not line up with blocks: more blocks than the
  // cache holds, so the oldest leave while the writing goes on.
  const std::string data = Pattern(600 * 1024);
  const uint32_t piece = 1000;
  for (size_t at = 0; at < data.size(); at += piece) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(piece, data.size() - at));
    ASSERT_EQ(Write(file, data.data() + at, n), n);
  }
  EXPECT_GE(DiskSize("big.dbf"), 100u * 1024) << "evicted blocks are in the file";
  EXPECT_LT(DiskSize("big.dbf"), data.size()) << "the rest waits in the cache";
  EXPECT_EQ(ReadAll(file), data);

  // Rewrite a stretch near the start: its blocks come back into the cache.
  std::string patch(5000, 'p');
  Seek(file, 512, 0);
  ASSERT_EQ(Write(file, patch.data(), 5000), 5000);
  std::string expected = std::string(data).replace(512, 5000, patch);
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadBytes("big.dbf"), expected);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(BlockCacheTest, ObjectsOfOneFileShareOneCache) {
  WriteBytes("t.dbf", "0123456789");
  FileObject* writer = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 2);
  FileObject* reader = Open(PathOf("t.dbf").c_str(), kShared | kReadOnly, nullptr, 2);
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader, writer);
  Write(writer, "AB", 2);
  char bytes[3] = {};
  Seek(reader, 0, 0);
  EXPECT_EQ(Read(reader, bytes, 2), 2);
  EXPECT_STREQ(bytes, "AB") << "the reader sees the writer's cached change";

  // The writer leaves first: its changes must not stay behind in a cache
  // that only a read-only object still uses.
  EXPECT_EQ(Close(writer), 0);
  EXPECT_EQ(ReadBytes("t.dbf"), "AB23456789");
  EXPECT_EQ(Close(reader), 0);
}

TEST_F(BlockCacheTest, FlushWithDiscardRereadsFromTheFile) {
  WriteBytes("t.dbf", "0123456789");
  FileObject* file = Open(PathOf("t.dbf").c_str(), kShared, nullptr, 2);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), "0123456789");
  WriteBytes("t.dbf", "abcdefghij");
  EXPECT_EQ(ReadAll(file), "0123456789") << "served from the cache";
  EXPECT_TRUE(Flush(file, true));
  EXPECT_EQ(ReadAll(file), "abcdefghij");
  EXPECT_TRUE(SyncToDisk(file));
  Close(file);
}

}  // namespace
}  // namespace qrd::files::testing
