/*
 * Tests TreeWriter by writing sorted keys to a real file, reading the whole file back and walking
 * the tree from its root the way navigation does. WriteTree calls Reserve, Open, Add for each
 * entry and Finish in that order, and takes the root and any held-back key from the writer before
 * closing the file. TreeWalk checks each page's bounds and sanity and that leaf and internal items
 * are not mixed. It collects the entries in key order, so a test can compare them with its input,
 * less a held-back last key.
 */
#include "driver/ntx/build_tree_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/files/file_layer.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/ntx_page.h"
#include "platform/test_scratch.h"

namespace qrd::ntx {
namespace {

// One index entry as key-size bytes and a record number; the defaulted == lets whole vectors of
// entries be compared.
struct Entry {
  std::string key;
  uint32_t recno;
  bool operator==(const Entry&) const = default;
};

// The entries of a tree in key order, found by walking it from the root the
// way navigation does; every page must be visited once and lie in the file.
class TreeWalk {
 public:
  TreeWalk(const std::vector<uint8_t>& file, const Geometry& g) : file_(file), g_(g) {}

  // Fails on offset 0, an offset that is not page-aligned, a page past the file's end, or a depth
  // beyond 32, so a bad child pointer or a cycle ends the walk instead of reading out of bounds.
  bool Walk(uint32_t offset, int depth) {
    if (depth > 32 || offset == 0 || offset % kPageSize != 0 ||
        offset + kPageSize > file_.size()) {
      return false;
    }
    ++pages;
    const uint8_t* page = file_.data() + offset;
    if (!PageSane(page, g_)) return false;
    const int count = PageCount(page);
    const bool leaf = PageIsLeaf(page);
    if (leaf) leafDepths.push_back(depth);
    // Runs to count inclusive: item count carries only the rightmost child pointer and no key, and
    // each child is walked before the key of its item, giving key order.
    for (int i = 0; i <= count; ++i) {
      const uint8_t* item = ItemAt(page, i);
      // Every item of a leaf must have left page 0 and every item of an internal page a nonzero
      // one.
      if (leaf != (ItemLeftPage(item) == 0)) return false;
      if (!leaf && !Walk(ItemLeftPage(item), depth + 1)) return false;
      if (i < count) {
        entries.push_back({std::string(reinterpret_cast<const char*>(ItemKey(item)), g_.keySize),
                           ItemRecno(item)});
      }
    }
    return true;
  }

  std::vector<Entry> entries;
  std::vector<int> leafDepths;
  int pages = 0;

 private:
  const std::vector<uint8_t>& file_;
  Geometry g_;
};

// Ten zero-padded digits then dots up to the key size, so byte order equals record order: key size
// 12 and record 7 give "0000000007..". The key size must be at least 10.
std::vector<Entry> SortedEntries(uint32_t count, uint16_t keySize) {
  std::vector<Entry> entries;
  for (uint32_t i = 1; i <= count; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%010u", i);
    entries.push_back({std::string(text) + std::string(keySize - 10, '.'), i});
  }
  return entries;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct WriterResult {
  uint32_t root = 0;
  bool heldBack = false;
  Entry held;
  std::vector<uint8_t> file;
};

WriterResult WriteTree(const std::string& path, const std::vector<Entry>& entries,
                       const Geometry& g) {
  WriterResult result;
  BuildArena arena;
  files::FileObject* file = files::Open(path.c_str(), files::kCreate, nullptr, 0);
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return result;
  // The stream's write buffer is separate from the arena that holds the level pages.
  std::vector<uint8_t> buffer(kBuildArenaSize);
  TreeWriter writer;
  EXPECT_TRUE(writer.Reserve(arena, g, static_cast<uint32_t>(entries.size())));
  EXPECT_TRUE(writer.Open(file, buffer.data(), static_cast<uint32_t>(buffer.size()), false));
  for (const Entry& e : entries) {
    EXPECT_TRUE(writer.Add(reinterpret_cast<const uint8_t*>(e.key.data()), e.recno));
  }
  EXPECT_TRUE(writer.Finish());
  result.root = writer.Root();
  result.heldBack = writer.HasHeldBack();
  // Copied while the writer still holds it, before the file is closed.
  if (result.heldBack) {
    result.held = {std::string(reinterpret_cast<const char*>(writer.HeldBackKey()), g.keySize),
                   writer.HeldBackRecno()};
  }
  files::Close(file);
  result.file = ReadWholeFile(path);
  return result;
}

class TreeWriterTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }
  testing::FakeEngine engine_;
  std::filesystem::path directory_ = platform::testing::FreshTestDirectory();
};

TEST_F(TreeWriterTest, EveryKeyAppearsOnceInOrderWithTheRootWrittenLast) {
  // Around the points where a page, two levels and three levels fill up:
  // 50 keys a page for a key of 10 bytes, 8 for a key of 100 bytes.
  const struct {
    uint16_t keySize;
    std::vector<uint32_t> counts;
  } cases[] = {
      {10, {1, 2, 49, 50, 51, 52, 100, 101, 102, 2550, 2601, 2602, 2652, 5000}},
      {100, {8, 9, 17, 80, 81, 82, 728, 729, 730, 6560, 6561, 6562, 7000}},
  };
  for (const auto& c : cases) {
    const Geometry g = GeometryFor(c.keySize);
    for (uint32_t count : c.counts) {
      SCOPED_TRACE(::testing::Message() << count << " keys of " << c.keySize << " bytes");
      std::vector<Entry> entries = SortedEntries(count, g.keySize);
      WriterResult r = WriteTree(PathOf("tree.ntx"), entries, g);
      // Pages go out one after another from offset 1024 and the root last, so the file ends
      // exactly one page after the root.
      ASSERT_EQ(r.file.size(), r.root + kPageSize) << "the root is the page written last";
      TreeWalk walk(r.file, g);
      ASSERT_TRUE(walk.Walk(r.root, 0));
      // The bytes before offset 1024 are not a tree page, hence one page fewer than the file
      // holds.
      EXPECT_EQ(static_cast<size_t>(walk.pages), r.file.size() / kPageSize - 1)
          << "every written page belongs to the tree";
      std::vector<Entry> expected = entries;
      if (r.heldBack) {
        EXPECT_EQ(r.held, expected.back()) << "only the last key is ever held back";
        expected.pop_back();
      }
      EXPECT_EQ(walk.entries, expected);
    }
  }
}

TEST_F(TreeWriterTest, NoKeysGiveOneEmptyLeafAtTheFirstPage) {
  const Geometry g = GeometryFor(10);
  WriterResult r = WriteTree(PathOf("empty.ntx"), {}, g);
  // With no keys Finish writes a single formatted empty leaf, which is the root at the first page
  // offset.
  EXPECT_EQ(r.root, 1024u);
  EXPECT_FALSE(r.heldBack);
  ASSERT_EQ(r.file.size(), 2048u);
  EXPECT_EQ(PageCount(r.file.data() + 1024), 0);
  EXPECT_EQ(SlotOf(r.file.data() + 1024, 0), FreshItemOffset(g, 0));
}

TEST_F(TreeWriterTest, AFullLeafIsTheRootAndOneKeyMoreIsHeldBack) {
  const Geometry g = GeometryFor(10);
  // With maxItems + 1 keys the last one finds the leaf full and goes up as a separator, leaving
  // level 0 empty, so Finish holds it back.
  std::vector<Entry> entries = SortedEntries(g.maxItems + 1, g.keySize);

  entries.pop_back();
  WriterResult full = WriteTree(PathOf("full.ntx"), entries, g);
  EXPECT_EQ(full.root, 1024u);
  EXPECT_FALSE(full.heldBack);
  EXPECT_EQ(PageCount(full.file.data() + 1024), g.maxItems);

  entries = SortedEntries(g.maxItems + 1, g.keySize);
  WriterResult plusOne = WriteTree(PathOf("plus.ntx"), entries, g);
  EXPECT_EQ(plusOne.root, 1024u);
  ASSERT_TRUE(plusOne.heldBack);
  EXPECT_EQ(plusOne.held, entries.back());
  // The held-back key leaves no trace in the file: both files match byte for byte.
  EXPECT_EQ(plusOne.file, full.file) << "the same full leaf as root";
}

TEST_F(TreeWriterTest, LevelPagesMustFitTheArena) {
  BuildArena arena(2 * kLevelPageBytes);
  TreeWriter writer;
  // 1000 keys at 50 a page: 1000 → 20 → 0 is two divisions, so LevelsFor gives 4 level pages, but
  // the arena holds only 2.
  EXPECT_FALSE(writer.Reserve(arena, GeometryFor(10), 1000));
  // Two plus the divisions by 50 down to 0: 2500 → 50 → 1 → 0 is three, giving 5.
  EXPECT_EQ(LevelsFor(0, 50), 2u);
  EXPECT_EQ(LevelsFor(49, 50), 3u);
  EXPECT_EQ(LevelsFor(50, 50), 4u);
  EXPECT_EQ(LevelsFor(2500, 50), 5u);
}

}  // namespace
}  // namespace qrd::ntx
