/*
 * Checks the in-memory quicksort against std::stable_sort, runs the whole KeySorter over arenas
 * sized to force each way of handing out items, checks how Start splits input into runs and
 * refuses what does not fit, and exercises the arena's allocation, alignment and rewind. Each
 * sorting test creates a FakeEngine first, and the checks read its live block count and raised
 * errors afterwards to see that every engine allocation was given back. Record numbers count
 * arrival, so comparing them with a stable sort tests that equal keys keep their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/build_arena.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/sort_keys.h"
#include "driver/ntx/sort_quicksort.h"

namespace qrd::ntx {
namespace {

struct Item {
  std::string key;
  uint32_t recno;
};

// Keys from a small alphabet so that many of them repeat.
std::vector<Item> RandomItems(uint32_t count, uint16_t keyLength, unsigned seed, int alphabet) {
  // A fixed seed per case makes every run of the test see the same items.
  std::mt19937 random(seed);
  std::vector<Item> items(count);
  for (uint32_t i = 0; i < count; ++i) {
    items[i].key.resize(keyLength);
    for (auto& c : items[i].key) c = static_cast<char>('A' + random() % alphabet);
    // Record numbers 1, 2, 3 and so on follow arrival, so they show whether equal keys kept their
    // order.
    items[i].recno = i + 1;
  }
  return items;
}

// What every sort must give: key order (reversed when descending), equal
// keys in order of arrival.
std::vector<Item> StableOrder(std::vector<Item> items, bool descending) {
  // Descending reverses only the key comparison; equal keys still keep arrival order, just as
  // Before's address tie-break does in both directions.
  std::stable_sort(items.begin(), items.end(), [descending](const Item& a, const Item& b) {
    return descending ? a.key > b.key : a.key < b.key;
  });
  return items;
}

SortItemOrder OrderFor(uint16_t keyLength, bool descending) {
  SortItemOrder order;
  order.keyLength = keyLength;
  // A character key that is not OEM, with no task context.
  order.characterKey = 1;
  order.descending = descending;
  return order;
}

uint32_t RecnoOf(const uint8_t* item, uint16_t keyLength) {
  const uint8_t* p = item + keyLength;
  // Reads the record number back in the byte order Add writes it: least significant byte first.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<std::string> RunFilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // Eight characters starting with "66", the naming of run files; rfind at position 0 tests the
    // prefix only.
    if (name.size() == 8 && name.rfind("66", 0) == 0) names.push_back(name);
  }
  return names;
}

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; the spill test checks that the run file's directory equals
  // this one.
  return directory != nullptr && directory[0] != '\0' ? directory : "/tmp";
}

struct QuicksortCase {
  uint32_t count;
  int alphabet;
  bool descending;
};

TEST(SortItemPointersTest, MatchesStableSortIncludingEqualKeys) {
  testing::FakeEngine engine;
  // Counts 0 and 1 return at once, 2 and 3 are only put in order directly, and 4 or more go
  // through partitioning; an alphabet of 1 makes every key equal.
  const QuicksortCase cases[] = {
      {0, 3, false},    {1, 3, false},   {2, 1, false},    {3, 2, false},  {3, 2, true},
      {4, 2, false},    {5, 1, true},    {17, 2, false},   {100, 1, false}, {1000, 2, false},
      {1000, 2, true},  {3000, 26, false}, {3000, 26, true}, {5000, 3, false},
  };
  const uint16_t keyLength = 3;
  for (const QuicksortCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " alphabet " << c.alphabet
                                    << (c.descending ? " descending" : ""));
    // Seeds follow count and alphabet, so the two three-item cases with alphabet 2 sort the same
    // items in both directions.
    std::vector<Item> items = RandomItems(c.count, keyLength, c.count + c.alphabet, c.alphabet);
    const uint32_t itemLength = keyLength + 4;
    // Each buffer gets one spare item, as the run buffer does.
    std::vector<uint8_t> buffer((c.count + 1) * itemLength);
    std::vector<uint8_t*> pointers(c.count + 1);
    for (uint32_t i = 0; i < c.count; ++i) {
      uint8_t* item = buffer.data() + i * itemLength;
      std::memcpy(item, items[i].key.data(), keyLength);
      std::memcpy(item + keyLength, &items[i].recno, 4);
      pointers[i] = item;
    }
    SortItemPointers(pointers.data(), c.count, OrderFor(keyLength, c.descending));
    const std::vector<Item> expected = StableOrder(items, c.descending);
    for (uint32_t i = 0; i < c.count; ++i) {
      ASSERT_EQ(std::string(reinterpret_cast<char*>(pointers[i]), keyLength), expected[i].key)
          << "at " << i;
      ASSERT_EQ(RecnoOf(pointers[i], keyLength), expected[i].recno) << "at " << i;
    }
  }
}

// Already sorted and reversed input of 20000 distinct keys; the check below is strict because no
// two keys are equal.
TEST(SortItemPointersTest, SortedAndReversedInputStayWithinTheRangeStack) {
  testing::FakeEngine engine;
  const uint16_t keyLength = 4;
  const uint32_t count = 20000;
  for (bool reversed : {false, true}) {
    // Items of 8 bytes: 4 key bytes, then 4 record-number bytes that stay zero.
    std::vector<uint8_t> buffer((count + 1) * 8);
    std::vector<uint8_t*> pointers(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t value = reversed ? count - i : i;
      uint8_t* item = buffer.data() + i * 8;
      // Most significant byte first, so the byte order of the keys matches their numeric order.
      for (int b = 0; b < 4; ++b) item[b] = static_cast<uint8_t>(value >> (8 * (3 - b)));
      pointers[i] = item;
    }
    SortItemPointers(pointers.data(), count, OrderFor(keyLength, false));
    for (uint32_t i = 1; i < count; ++i) {
      ASSERT_LT(std::memcmp(pointers[i - 1], pointers[i], keyLength), 0) << "at " << i;
    }
  }
}

// The sorter over a given arena size: items in, items out, compared with a
// stable sort; the run file (when one was needed) is gone afterwards and
// every engine block is released.
struct SorterCase {
  const char* name;
  uint32_t arenaSize;
  uint32_t count;
  uint16_t keyLength;
  int alphabet;
  bool descending;
  KeySorter::MergeBuffers merge;
};

class KeySorterTest : public ::testing::TestWithParam<SorterCase> {};

TEST_P(KeySorterTest, GivesStableKeyOrder) {
  const SorterCase& c = GetParam();
  testing::FakeEngine engine;
  BuildArena arena(c.arenaSize);
  ASSERT_TRUE(arena.Valid());
  std::vector<Item> items = RandomItems(c.count, c.keyLength, 7 * c.count + c.keyLength, c.alphabet);
  // A case spills exactly when its expected merge kind is not kNone.
  const bool spill = c.merge != KeySorter::MergeBuffers::kNone;
  {
    KeySorter sorter(arena);
    ASSERT_TRUE(sorter.Start(c.count, OrderFor(c.keyLength, c.descending)));
    EXPECT_EQ(sorter.PlannedRuns() > 1, spill);
    for (const Item& item : items) {
      ASSERT_TRUE(sorter.Add(reinterpret_cast<const uint8_t*>(item.key.data()), item.recno));
    }
    ASSERT_TRUE(sorter.FinishInput());
    EXPECT_EQ(sorter.RunFileOpen(), spill);
    EXPECT_EQ(sorter.MergeBufferKind(), c.merge);
    if (spill) {
      // Exactly one run file exists while the sort is in progress.
      EXPECT_EQ(RunFilesIn(TemporaryDirectory()).size(), 1u);
      EXPECT_EQ(std::filesystem::path(sorter.RunFileName()).parent_path(),
                std::filesystem::path(TemporaryDirectory()));
    }
    const std::vector<Item> expected = StableOrder(items, c.descending);
    const uint8_t* item = nullptr;
    for (uint32_t i = 0; i < c.count; ++i) {
      // Each item is checked before the next call to Next, while its pointer is still valid.
      ASSERT_EQ(sorter.Next(&item), 1) << "at " << i;
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(item), c.keyLength), expected[i].key)
          << "at " << i;
      ASSERT_EQ(RecnoOf(item, c.keyLength), expected[i].recno) << "at " << i;
    }
    // A sorter that has run out stays out: a second call also returns 0.
    EXPECT_EQ(sorter.Next(&item), 0);
    EXPECT_EQ(sorter.Next(&item), 0);
  }
  // The sorter's destructor ran End at the closing brace, and End deletes the run file.
  EXPECT_TRUE(RunFilesIn(TemporaryDirectory()).empty());
  EXPECT_EQ(engine.LiveBlocks(), 0u);
  EXPECT_TRUE(engine.errors().empty());
}

constexpr auto kInMemory = KeySorter::MergeBuffers::kNone;
constexpr auto kShared = KeySorter::MergeBuffers::kShared;
constexpr auto kOwn = KeySorter::MergeBuffers::kOwn;

// FewRuns: 14-byte items in 8192 bytes allow 584 per run, so 3000 items take 6 runs of 500; shares
// would hold 83 items, and six 7014-byte buffers stay under 1 MiB, so each run gets its own.
// ManySmallRuns: 24-byte items in 1024 bytes allow 41 per run, so 98 runs; the 1008-byte run
// buffer gives shares of no items, so each run takes 445 items' worth of the 1 MiB.
INSTANTIATE_TEST_SUITE_P(
    Arenas, KeySorterTest,
    ::testing::Values(
        SorterCase{"Empty", kBuildArenaSize, 0, 10, 4, false, kInMemory},
        SorterCase{"InMemory", kBuildArenaSize, 3000, 10, 4, false, kInMemory},
        SorterCase{"InMemoryDescending", kBuildArenaSize, 3000, 10, 4, true, kInMemory},
        // A few runs with room for their own full-size merge buffers.
        SorterCase{"FewRuns", 8192, 3000, 10, 3, false, kOwn},
        SorterCase{"FewRunsDescending", 8192, 3000, 10, 3, true, kOwn},
        // Many runs of the full arena: shared merge buffers.
        SorterCase{"SharedMergeBuffers", kBuildArenaSize, 80000, 12, 2, false, kShared},
        // Runs so many that a share would hold fewer than ten items: each
        // run gets a buffer of its own from 1 MiB.
        SorterCase{"ManySmallRuns", 1024, 4000, 20, 2, false, kOwn},
        SorterCase{"ManySmallRunsDescending", 1024, 4000, 20, 2, true, kOwn}),
    [](const ::testing::TestParamInfo<SorterCase>& info) { return info.param.name; });

TEST(KeySorterPlanTest, SplitsIntoTheFewestEqualRunsThatFit) {
  testing::FakeEngine engine;
  BuildArena arena(4096);
  KeySorter sorter(arena);
  // 1000 items of 16 bytes: (capacity + 1) x 16 must fit 4096 bytes, so a
  // run holds at most 255 items and four runs of 250 are the fewest.
  ASSERT_TRUE(sorter.Start(1000, OrderFor(12, false)));
  EXPECT_EQ(sorter.PlannedRuns(), 4u);
  EXPECT_EQ(sorter.RunCapacity(), 250u);
  sorter.End();
  EXPECT_EQ(engine.LiveBlocks(), 0u);
}

TEST(KeySorterPlanTest, RefusesWhenNotEvenOneItemFits) {
  testing::FakeEngine engine;
  BuildArena arena(16);
  KeySorter sorter(arena);
  // Two items of 16 bytes, the item plus the spare, already exceed 16 bytes, so every run count
  // fails until runs reach the item count and the loop stops.
  EXPECT_FALSE(sorter.Start(100, OrderFor(12, false)));
  EXPECT_EQ(engine.LastErrorCode(), kErrSortMemory);
  // Every failed try restored the arena, so none of it stays taken.
  EXPECT_EQ(arena.Used(), 0u);
  EXPECT_EQ(engine.LiveBlocks(), 0u);
}

TEST(KeySorterPlanTest, MoreItemsThanPlannedAreRefused) {
  testing::FakeEngine engine;
  BuildArena arena(4096);
  KeySorter sorter(arena);
  ASSERT_TRUE(sorter.Start(300, OrderFor(12, false)));
  // 150 items of 16 bytes plus the spare fit in 4096 bytes, but a single run of 300 would not.
  ASSERT_EQ(sorter.PlannedRuns(), 2u);
  const uint8_t key[12] = {};
  bool refused = false;
  // Two runs of 150 hold 300 items; the buffer spills only when the next
  // item arrives, so the refusal comes with the item after the third run.
  uint32_t accepted = 0;
  for (; accepted < 500 && !refused; ++accepted) refused = !sorter.Add(key, accepted + 1);
  EXPECT_TRUE(refused);
  // accepted counts the calls made, the refused one included: calls 1 to 450 succeed and the 451st
  // is refused.
  EXPECT_EQ(accepted, 451u);
  EXPECT_EQ(engine.LastErrorCode(), kErrSortMemory);
  sorter.End();
  // End deletes the run file that the first spill created.
  EXPECT_TRUE(RunFilesIn(TemporaryDirectory()).empty());
}

TEST(BuildArenaTest, BumpAllocationsAlignSaveAndRestore) {
  BuildArena arena(256);
  ASSERT_TRUE(arena.Valid());
  uint8_t* bytes = arena.Allocate(3, 1);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(arena.Used(), 3u);
  uint8_t* words = arena.Allocate(4, 2);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words - bytes, 16);  // aligned for elements of two bytes or more
  EXPECT_EQ(bytes[0] | words[0], 0);  // zero-filled
  const BuildArena::State saved = arena.Save();
  EXPECT_EQ(arena.Allocate(1, 300), nullptr);
  EXPECT_EQ(arena.Used(), 24u);  // a refused request takes nothing
  EXPECT_NE(arena.Allocate(200, 1), nullptr);
  arena.Restore(saved);
  // Restoring rewinds past the 200-byte block to the saved 24 bytes.
  EXPECT_EQ(arena.Used(), 24u);
  // 232 bytes exactly fill the rest of the 256, so one more byte is refused.
  EXPECT_NE(arena.Allocate(232, 1), nullptr);
  EXPECT_EQ(arena.Allocate(1, 1), nullptr);
  arena.Reset();
  // Reset frees the whole arena, so all 256 bytes can be taken at once.
  EXPECT_NE(arena.Allocate(256, 1), nullptr);
}

}  // namespace
}  // namespace qrd::ntx
