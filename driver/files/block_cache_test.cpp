// Cached access: writes stay in the block cache until flush, eviction and
// truncation write them back correctly.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "driver/files/file_layer.h"
#include "driver/files/file_test_support.h"
#include "driver/files/system_file.h"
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

// The offsets of the writes that reach the system while a recorder lives.
class WriteRecorder {
 public:
  WriteRecorder() {
    offsets_.clear();
    SetWriteGate([](int, int64_t offset, uint64_t) {
      offsets_.push_back(offset);
      return true;
    });
  }
  ~WriteRecorder() { SetWriteGate(nullptr); }
  const std::vector<int64_t>& offsets() const { return offsets_; }

 private:
  static inline std::vector<int64_t> offsets_;
};

constexpr int64_t kB = kBlockSize;

// Changes blocks 2 and 0 of a four-block file, writes new blocks 5 and 4,
// then changes block 1, and flushes.
std::vector<int64_t> FlushOrderOf(FileLayerTest& test, FileObject* file) {
  WriteRecorder recorder;
  for (int64_t block : {2, 0, 5, 4, 1}) {
    Seek(file, block * kB + 10, 0);
    EXPECT_EQ(Write(file, "changed", 7), 7);
  }
  EXPECT_TRUE(recorder.offsets().empty()) << "nothing written before the flush";
  EXPECT_TRUE(Flush(file, false));
  (void)test;
  return recorder.offsets();
}

TEST_F(BlockCacheTest, TreeFilesWriteNewBlocksFirstAndTheFirstBlockLast) {
  WriteBytes("t.ntx", Pattern(4 * kB));
  FileObject* file = Open(PathOf("t.ntx").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  SetWriteOrder(file, kWriteNewBlocksFirst);
  EXPECT_EQ(FlushOrderOf(*this, file), (std::vector<int64_t>{4 * kB, 5 * kB, 1 * kB, 2 * kB, 0}));
  // Once written, blocks 4 and 5 are part of the file like the others.
  {
    WriteRecorder recorder;
    for (int64_t block : {5, 0, 6, 3}) {
      Seek(file, block * kB, 0);
      ASSERT_EQ(Write(file, "again", 5), 5);
    }
    EXPECT_TRUE(Flush(file, false));
    EXPECT_EQ(recorder.offsets(), (std::vector<int64_t>{6 * kB, 3 * kB, 5 * kB, 0}));
  }
  EXPECT_EQ(Close(file), 0);
  std::string expected = Pattern(4 * kB) + std::string(3 * kB, '\0');
  for (int64_t block : {2, 0, 5, 4, 1}) expected.replace(block * kB + 10, 7, "changed");
  for (int64_t block : {5, 0, 6, 3}) expected.replace(block * kB, 5, "again");
  expected.resize(6 * kB + 5);
  EXPECT_EQ(ReadBytes("t.ntx"), expected);
}

TEST_F(BlockCacheTest, ABlockUsedAgainGoesWithTheNewBlocks) {
  WriteBytes("t.ntx", Pattern(4 * kB));
  FileObject* file = Open(PathOf("t.ntx").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  SetWriteOrder(file, kWriteNewBlocksFirst);
  const uint64_t flushes = FlushCount(file);
  WriteRecorder recorder;
  for (int64_t block : {1, 3, 4}) {
    Seek(file, block * kB, 0);
    ASSERT_EQ(Write(file, "page", 4), 4);
  }
  ASSERT_TRUE(MarkNewBlock(file, 3 * kB + 7));
  Seek(file, 3 * kB, 0);
  ASSERT_EQ(Write(file, "again", 5), 5) << "a later change keeps the mark";
  EXPECT_TRUE(Flush(file, false));
  EXPECT_EQ(recorder.offsets(), (std::vector<int64_t>{3 * kB, 4 * kB, 1 * kB}));
  EXPECT_EQ(FlushCount(file), flushes + 1);
  // Once written, the block is an ordinary one again.
  for (int64_t block : {3, 2}) {
    Seek(file, block * kB, 0);
    ASSERT_EQ(Write(file, "x", 1), 1);
  }
  EXPECT_TRUE(Flush(file, false));
  EXPECT_EQ(recorder.offsets(), (std::vector<int64_t>{3 * kB, 4 * kB, 1 * kB, 2 * kB, 3 * kB}));
  EXPECT_EQ(FlushCount(file), flushes + 2);
  EXPECT_EQ(Close(file), 0);
}

// Records written one after another within one second: every block leaves
// the cache once, the first loaded first, never the block just loaded.
TEST_F(BlockCacheTest, ALongWriteWritesEachBlockOnce) {
  FileObject* file = Open(PathOf("rows.dbf").c_str(), kCreate, nullptr, 0);
  ASSERT_NE(file, nullptr);
  Close(file);
  file = Open(PathOf("rows.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  const std::string record = Pattern(70);
  const int records = 800 * kB / 70;
  std::vector<int64_t> offsets;
  {
    WriteRecorder recorder;
    for (int i = 0; i < records; ++i) ASSERT_EQ(Write(file, record.data(), 70), 70);
    offsets = recorder.offsets();
  }
  // Each block once, in file order (touching changed blocks go in one write).
  ASSERT_FALSE(offsets.empty());
  EXPECT_EQ(offsets[0], 0);
  for (size_t i = 1; i < offsets.size(); ++i) {
    ASSERT_GT(offsets[i], offsets[i - 1]) << "write " << i;
    ASSERT_EQ(offsets[i] % kB, 0) << "write " << i;
  }
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(DiskSize("rows.dbf"), static_cast<uintmax_t>(records) * 70);
}

// Tables write in slot order, and a changed block takes the changed blocks
// next to it along in the same system write (a record crossing a block
// boundary is never half written): block 2 goes with 1 and 0, block 5
// with 4.
TEST_F(BlockCacheTest, TablesWriteInSlotOrderWithTheirChangedNeighbours) {
  WriteBytes("t.dbf", Pattern(4 * kB));
  FileObject* file = Open(PathOf("t.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FlushOrderOf(*this, file), (std::vector<int64_t>{0, 4 * kB}));
  EXPECT_EQ(Close(file), 0);
  std::string expected = Pattern(4 * kB) + std::string(2 * kB, '\0');
  for (int64_t block : {2, 0, 5, 4, 1}) expected.replace(block * kB + 10, 7, "changed");
  expected.resize(5 * kB + 17);
  EXPECT_EQ(ReadBytes("t.dbf"), expected);
}

// A record that crosses a block boundary, killed between writes: the
// blocks it touches reach the file in one write, so a kill before it leaves
// the old record and a kill after it the new one.
TEST_F(BlockCacheTest, ARecordAcrossABlockBoundaryIsWrittenInOneWrite) {
  WriteBytes("t.dbf", Pattern(3 * kB));
  FileObject* file = Open(PathOf("t.dbf").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  WriteRecorder recorder;
  Seek(file, kB - 10, 0);
  ASSERT_EQ(Write(file, "twenty bytes of data", 20), 20);
  EXPECT_TRUE(Flush(file, false));
  EXPECT_EQ(recorder.offsets(), (std::vector<int64_t>{0}));
  EXPECT_EQ(Close(file), 0);
}

TEST_F(BlockCacheTest, AChangedTreeBlockLeavingTheCacheTakesTheNewBlocksAlong) {
  WriteBytes("t.ntx", Pattern(2 * kB));
  FileObject* file = Open(PathOf("t.ntx").c_str(), kExclusive, nullptr, 0);
  ASSERT_NE(file, nullptr);
  SetWriteOrder(file, kWriteNewBlocksFirst);
  WriteRecorder recorder;
  // Block 1 is loaded first, so it is the first to leave; it points at the
  // new blocks 600 and 601.
  Seek(file, 1 * kB, 0);
  ASSERT_EQ(Write(file, "parent", 6), 6);
  for (int64_t block : {601, 600}) {
    Seek(file, block * kB, 0);
    ASSERT_EQ(Write(file, "child", 5), 5);
  }
  // Reading 497 more blocks fills the cache; the next one evicts block 1.
  char byte;
  for (int64_t block = 2; block < 499; ++block) {
    Seek(file, block * kB, 0);
    Read(file, &byte, 1);
  }
  EXPECT_TRUE(recorder.offsets().empty());
  Seek(file, 0, 0);
  ASSERT_EQ(Read(file, &byte, 1), 1);
  EXPECT_EQ(recorder.offsets(), (std::vector<int64_t>{600 * kB, 601 * kB, 1 * kB}));
  EXPECT_EQ(Close(file), 0);
}

// Random reads, writes, truncations and flushes over more blocks than the
// cache holds, against a plain copy of the bytes: the block index and the
// order of leaving must never lose or mix up a block.
TEST_F(BlockCacheTest, RandomAccessOverManyBlocksMatchesAPlainCopy) {
  for (WriteOrder order : {kWriteInSlotOrder, kWriteNewBlocksFirst}) {
    SCOPED_TRACE(order);
    std::string model = Pattern(300 * kB);
    WriteBytes("r.dat", model);
    FileObject* file = Open(PathOf("r.dat").c_str(), kExclusive, nullptr, 0);
    ASSERT_NE(file, nullptr);
    SetWriteOrder(file, order);
    std::mt19937 random(11 + order);
    for (int step = 0; step < 20000; ++step) {
      const unsigned what = random() % 100;
      const int64_t at = static_cast<int64_t>(random() % (900 * kB));
      const uint32_t count = 1 + random() % 3000;
      if (what < 45) {
        std::string bytes(count, static_cast<char>('a' + step % 26));
        Seek(file, at, 0);
        ASSERT_EQ(Write(file, bytes.data(), count), count) << step;
        if (model.size() < static_cast<size_t>(at) + count) model.resize(at + count, '\0');
        model.replace(static_cast<size_t>(at), count, bytes);
      } else if (what < 95) {
        std::string bytes(count, '?');
        Seek(file, at, 0);
        const int64_t expected =
            std::max<int64_t>(0, std::min<int64_t>(count, static_cast<int64_t>(model.size()) - at));
        ASSERT_EQ(Read(file, bytes.data(), count), expected) << step;
        bytes.resize(static_cast<size_t>(expected));
        ASSERT_EQ(bytes, model.substr(std::min(model.size(), static_cast<size_t>(at)), expected))
            << step;
      } else if (what < 97) {
        const int64_t cut = std::min<int64_t>(at / 2, static_cast<int64_t>(model.size()));
        Seek(file, cut, 0);
        ASSERT_EQ(Write(file, nullptr, 0, true), 0) << step;
        model.resize(static_cast<size_t>(cut));
      } else {
        ASSERT_TRUE(Flush(file, what == 99)) << step;
      }
    }
    ASSERT_EQ(Size(file), static_cast<int64_t>(model.size()));
    EXPECT_EQ(Close(file), 0);
    EXPECT_EQ(ReadBytes("r.dat"), model);
  }
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
}  // namespace qrd::files::testing
