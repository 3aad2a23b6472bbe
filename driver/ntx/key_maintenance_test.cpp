// Adding and deleting keys: page splits at every position, emptied pages,
// a randomised comparison with a sorted model, and two work areas sharing
// one index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/files/file_layer.h"
#include "driver/files/system_file.h"
#include "driver/frame/exports.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {
namespace {

using namespace ::qrd::ntx::testing;

class KeyMaintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(dbf::testing::CreateTable(wa_, dir_ + "T.DBF", {dbf::testing::Char("NAME", 10)}), 1);
  }

  void TearDown() override {
    if (dbf::StateOf(wa_) != nullptr) {
      EXPECT_EQ(dbfClose(wa_), 1);
    }
  }

  OrderState& Open(const IndexLayout& layout) {
    WriteEmptyIndex(dir_ + "K.NTX", layout);
    EXPECT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
    return *CurrentOrder(*dbf::StateOf(wa_));
  }

  std::vector<uint8_t> ReadPageAt(OrderState& order, uint32_t offset) {
    std::vector<uint8_t> page(kPageSize);
    EXPECT_TRUE(ReadPage(order, offset, page.data()));
    return page;
  }

  qrd::testing::FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

std::string KeyText(const uint8_t* key, int size) {
  return std::string(reinterpret_cast<const char*>(key), size);
}

TEST_F(KeyMaintenance, FullPagePromotesTheMiddleOfMaxPlusOneKeys) {
  // 50 keys fill a root leaf (key size 10); the 51st at a position below,
  // at and above half page splits it.
  for (int position : {3, 24, 25, 26, 40, 0, 50}) {
    SCOPED_TRACE(position);
    OrderState& order = Open(IndexLayout{});
    std::vector<std::string> keys;
    for (int i = 0; i < 50; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "K%03d", 2 * i + 2);
      keys.push_back(PaddedKeyText(text));
      ASSERT_EQ(KeyAdd(order, PaddedKey(text, 10).data(), i + 1, false), kKeyAdded);
    }
    ASSERT_TRUE(Flush(order));
    ASSERT_EQ(PageCount(ReadPageAt(order, HeaderRoot(order.header)).data()), 50);
    char text[16];
    std::snprintf(text, sizeof text, "K%03d", 2 * position + 1);  // lands at `position`
    ASSERT_EQ(KeyAdd(order, PaddedKey(text, 10).data(), 99, false), kKeyAdded);
    ASSERT_TRUE(Flush(order));
    keys.insert(keys.begin() + position, PaddedKeyText(text));

    const std::vector<uint8_t> root = ReadPageAt(order, HeaderRoot(order.header));
    ASSERT_EQ(PageCount(root.data()), 1);
    EXPECT_EQ(KeyText(ItemKey(ItemAt(root.data(), 0)), 10), keys[25]);
    const std::vector<uint8_t> lower = ReadPageAt(order, ItemLeftPage(ItemAt(root.data(), 0)));
    const std::vector<uint8_t> upper = ReadPageAt(order, ItemLeftPage(ItemAt(root.data(), 1)));
    ASSERT_EQ(PageCount(lower.data()), 25);
    ASSERT_EQ(PageCount(upper.data()), 25);
    for (int i = 0; i < 25; ++i) {
      EXPECT_EQ(KeyText(ItemKey(ItemAt(lower.data(), i)), 10), keys[i]);
      EXPECT_EQ(KeyText(ItemKey(ItemAt(upper.data(), i)), 10), keys[26 + i]);
    }
    // The new pages went to the end of the file: lower half, upper half,
    // then the root; the old root page was left as it was.
    EXPECT_EQ(ItemLeftPage(ItemAt(root.data(), 0)), 2u * kPageSize);
    EXPECT_EQ(ItemLeftPage(ItemAt(root.data(), 1)), 3u * kPageSize);
    EXPECT_EQ(HeaderRoot(order.header), 4u * kPageSize);
    EXPECT_EQ(PageCount(ReadPageAt(order, kPageSize).data()), 50);
    EXPECT_TRUE(CheckTree(order).ok);
    ASSERT_EQ(dbfOrderListClear(wa_), 1);
  }
}

// Random adds and deletes against a sorted model, checked by walking every page.
struct ModelCase {
  uint16_t keySize;
  bool descending;
  int operations;
  unsigned seed;
};

class KeyMaintenanceModel : public KeyMaintenance,
                            public ::testing::WithParamInterface<ModelCase> {};

TEST_P(KeyMaintenanceModel, MatchesASortedModel) {
  const ModelCase c = GetParam();
  IndexLayout layout;
  layout.keySize = c.keySize;
  layout.descending = c.descending;
  OrderState& order = Open(layout);
  std::mt19937 random(c.seed);
  std::multimap<std::string, uint32_t> model;
  auto randomKey = [&]() {
    std::string k(c.keySize, ' ');
    const int length = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < length; ++i) k[i] = static_cast<char>('A' + random() % 4);
    k[c.keySize - 1] = static_cast<char>('a' + random() % 3);
    return k;
  };
  auto check = [&](int step) {
    ASSERT_TRUE(Flush(order));
    TreeReport report = CheckTree(order);
    ASSERT_TRUE(report.ok) << "after step " << step << ": " << report.problem;
    ASSERT_EQ(report.entries.size(), model.size()) << step;
    std::vector<std::pair<std::string, uint32_t>> stored, expected(model.begin(), model.end());
    for (const IndexEntry& e : report.entries) stored.emplace_back(e.key, e.recno);
    std::vector<std::string> keysInOrder;
    for (const auto& e : stored) keysInOrder.push_back(e.first);
    std::vector<std::string> sortedKeys = keysInOrder;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    if (c.descending) std::reverse(sortedKeys.begin(), sortedKeys.end());
    ASSERT_EQ(keysInOrder, sortedKeys) << step;
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(stored, expected) << step;
  };
  for (int step = 0; step < c.operations; ++step) {
    const bool add = model.empty() || random() % 100 < 60;
    if (add) {
      const std::string key = randomKey();
      const uint32_t recno = 1 + random() % 400;
      ASSERT_EQ(KeyAdd(order, reinterpret_cast<const uint8_t*>(key.data()), recno, false), kKeyAdded);
      model.emplace(key, recno);
    } else if (random() % 10 == 0) {
      // An entry that is not there.
      const std::string key = randomKey();
      const uint32_t recno = 1000 + random() % 10;
      ASSERT_EQ(KeyDelete(order, reinterpret_cast<const uint8_t*>(key.data()), recno), 1);
    } else {
      auto it = model.begin();
      std::advance(it, random() % model.size());
      ASSERT_EQ(KeyDelete(order, reinterpret_cast<const uint8_t*>(it->first.data()), it->second), 0)
          << "step " << step;
      model.erase(it);
    }
    if (step % 25 == 0) check(step);
  }
  check(c.operations);
  // Deleting every key leaves a valid empty order; the file never shrinks.
  const int64_t size = files::Size(order.file);
  while (!model.empty()) {
    auto it = model.begin();
    std::advance(it, random() % model.size());
    ASSERT_EQ(KeyDelete(order, reinterpret_cast<const uint8_t*>(it->first.data()), it->second), 0);
    model.erase(it);
    if (model.size() % 50 == 0) check(-1);
  }
  check(-2);
  EXPECT_EQ(PageCount(ReadPageAt(order, HeaderRoot(order.header)).data()), 0);
  EXPECT_GE(files::Size(order.file), size);
  EXPECT_EQ(FirstKey(order), 2);
}

INSTANTIATE_TEST_SUITE_P(Geometries, KeyMaintenanceModel,
                         ::testing::Values(ModelCase{330, false, 1500, 1},   // 2 keys a page
                                           ModelCase{100, false, 2000, 2},   // 8 keys a page
                                           ModelCase{10, false, 4000, 3},    // 50 keys a page
                                           ModelCase{24, true, 2500, 4}));

TEST_F(KeyMaintenance, ForConditionDecidesMembershipAndCountsKeys) {
  IndexLayout layout;
  layout.signature = kSignatureFor;
  layout.forExpression = "NAME > \"M\"";
  OrderState& order = Open(layout);
  ASSERT_TRUE(order.hasFor);
  for (const char* n : {"APPLE", "PEAR", "KIWI", "PLUM", "ZUCCHINI"}) {
    dbf::testing::AppendRecord(wa_, n);
    ASSERT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
  }
  ASSERT_TRUE(Flush(order));
  EXPECT_EQ(WalkForward(wa_, 10), (std::vector<std::string>{"PEAR      ", "PLUM      ", "ZUCCHINI  "}));
  EXPECT_EQ(HeaderForKeyCount(order.header), 3u);
  uint16_t kind = 0;
  EXPECT_EQ(dbfOrderInfo(wa_, 5, &kind), 1);
  EXPECT_EQ(kind, 3);
  char text[300] = {};
  EXPECT_EQ(dbfOrderInfo(wa_, 11, text), 1);
  EXPECT_STREQ(text, "NAME > \"M\"");
  TreeReport report = CheckTree(order);
  CheckEntriesAgainstTable(order, report);
  EXPECT_TRUE(report.ok) << report.problem;
}

TEST_F(KeyMaintenance, TwoSharedAreasSeeEachOthersKeys) {
  ASSERT_EQ(dbfClose(wa_), 1);
  WriteEmptyIndex(dir_ + "S.NTX", IndexLayout{});
  WORKAREA* writer = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF", true, false, "W");
  WORKAREA* reader = dbf::testing::OpenTable(engine_, 2, dir_ + "T.DBF", true, false, "R");
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(AddOrder(writer, dir_ + "S.NTX"), 1);
  ASSERT_EQ(AddOrder(reader, dir_ + "s.ntx"), 1);
  auto append = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "N%04d", (i * 37) % 1000);
      dbf::testing::AppendRecord(writer, name);
      ASSERT_TRUE(dbf::CommitPending(writer, *dbf::StateOf(writer)));
    }
  };
  append(0, 150);
  std::vector<std::string> seen = WalkForward(reader, 10);
  ASSERT_EQ(seen.size(), 150u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The reader stands in the middle while the writer splits pages under it.
  dbf::TableState& readerState = *dbf::StateOf(reader);
  ASSERT_TRUE(OrderGoEdge(reader, readerState, true));
  ASSERT_TRUE(OrderRawSkip(reader, readerState, 75));
  ASSERT_TRUE(dbf::LoadCurrent(reader, readerState));
  const std::string middle = CurrentKeyField(reader, 10);
  append(150, 400);
  ASSERT_TRUE(OrderRawSkip(reader, readerState, 1));
  ASSERT_TRUE(dbf::LoadCurrent(reader, readerState));
  EXPECT_GE(CurrentKeyField(reader, 10), middle);
  seen = WalkForward(reader, 10);
  ASSERT_EQ(seen.size(), 400u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  OrderState& readerOrder = *CurrentOrder(readerState);
  EXPECT_EQ(readerOrder.locked, 0u);  // every operation released the lock byte
  TreeReport report = CheckTree(readerOrder);
  CheckEntriesAgainstTable(readerOrder, report);
  EXPECT_TRUE(report.ok) << report.problem;
  EXPECT_EQ(dbfClose(reader), 1);
  EXPECT_EQ(dbfClose(writer), 1);
}

// Keys added one at a time, each followed by the flush an import makes after
// every line, over pages of 8 keys (splits at every level, new roots). A
// process killed at any of the writes leaves a tree that reads sound and
// holds the keys there before and the first k keys added, for some k.
TEST_F(KeyMaintenance, KillAtAnyWriteLeavesASoundTreeOfTheKeysAddedBefore) {
  IndexLayout layout;
  layout.keySize = 100;
  auto keyOf = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "K%04d", (i * 7919) % 1000);
    return PaddedKey(text, 100);
  };
  constexpr int kBefore = 20;
  constexpr int kAdded = 150;
  const std::string path = dir_ + "K.NTX";
  // The keys of the tree in the file: sorted texts.
  auto storedKeys = [&](OrderState& order) {
    TreeReport report = CheckTree(order);
    EXPECT_TRUE(report.ok) << report.problem;
    std::vector<std::string> keys;
    for (const IndexEntry& e : report.entries) keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  auto expectedKeys = [&](int added) {
    std::vector<std::string> keys;
    for (int i = 0; i < kBefore + added; ++i) {
      const std::vector<uint8_t> key = keyOf(i);
      keys.emplace_back(key.begin(), key.end());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  // Runs the additions with writes cut after `allowed`; the number of writes.
  auto run = [&](int allowed) {
    OrderState& order = Open(layout);
    for (int i = 0; i < kBefore; ++i) {
      EXPECT_EQ(KeyAdd(order, keyOf(i).data(), i + 1, false), kKeyAdded);
    }
    EXPECT_TRUE(Flush(order));
    EXPECT_TRUE(files::Flush(order.file, false));
    KillAtWrite kill(allowed);
    for (int i = kBefore; i < kBefore + kAdded; ++i) {
      EXPECT_EQ(KeyAdd(order, keyOf(i).data(), i + 1, false), kKeyAdded);
      EXPECT_TRUE(Flush(order));
      EXPECT_TRUE(files::Flush(order.file, false));
    }
    EXPECT_EQ(dbfOrderListClear(wa_), 1);
    return KillAtWrite::asked;
  };
  const int writes = run(-1);
  ASSERT_GT(writes, kAdded);
  {
    // Pages the splits left behind served again as new pages: the file
    // holds little more than the tree (and the roots it outgrew).
    ASSERT_EQ(AddOrder(wa_, path), 1);
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
    const TreeReport report = CheckTree(order);
    ASSERT_TRUE(report.ok) << report.problem;
    EXPECT_EQ(report.entries.size(), static_cast<size_t>(kBefore + kAdded));
    EXPECT_LE(files::Size(order.file),
              static_cast<int64_t>((1 + report.pages + report.depth + 2) * kPageSize));
    ASSERT_EQ(dbfOrderListClear(wa_), 1);
  }
  for (int allowed = 0; allowed < writes; ++allowed) {
    SCOPED_TRACE("killed at write " + std::to_string(allowed + 1) + " of " +
                 std::to_string(writes));
    run(allowed);
    ASSERT_EQ(AddOrder(wa_, path), 1);
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
    const std::vector<std::string> keys = storedKeys(order);
    ASSERT_GE(keys.size(), static_cast<size_t>(kBefore));
    EXPECT_EQ(keys, expectedKeys(static_cast<int>(keys.size()) - kBefore));
    ASSERT_EQ(dbfOrderListClear(wa_), 1);
    if (HasFailure()) break;
  }
}

// Keys deleted and replaced one at a time over pages of 8 keys, each step
// followed by a flush: deletions from inner pages, emptied leaves whose
// separator moves to a neighbour (splitting it when full), and roots that
// give way to their only child. A process killed at any of the writes leaves
// a tree that reads sound and holds the keys after some first steps (a
// replacement is two steps: the old key leaves, the new key comes).
TEST_F(KeyMaintenance, KillAtAnyWriteLeavesASoundTreeOfTheKeysDeletedOrReplacedBefore) {
  IndexLayout layout;
  layout.keySize = 100;
  auto keyText = [](const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%04d", prefix, (i * 7919) % 1000);
    return PaddedKey(text, 100);
  };
  constexpr int kKeys = 150;
  const std::string path = dir_ + "K.NTX";
  // One step: the key of record recno leaves (added false) or comes.
  struct Step {
    std::vector<uint8_t> key;
    uint32_t recno;
    bool added;
  };
  std::vector<Step> steps;
  std::mt19937 random(7);
  std::vector<int> records(kKeys);
  for (int i = 0; i < kKeys; ++i) records[i] = i;
  std::shuffle(records.begin(), records.end(), random);
  std::vector<std::vector<uint8_t>> current(kKeys);
  for (int i = 0; i < kKeys; ++i) current[i] = keyText("K", i);
  for (int n = 0; n < kKeys - 4; ++n) {
    const int r = records[n];
    steps.push_back({current[r], static_cast<uint32_t>(r + 1), false});
    if (n % 3 == 2) {
      // A replacement: the record keeps a key, another one.
      current[r] = keyText("R", r);
      steps.push_back({current[r], static_cast<uint32_t>(r + 1), true});
    }
  }
  // The sorted keys after the first `done` steps.
  auto expectedKeys = [&](size_t done) {
    std::multiset<std::string> keys;
    for (int i = 0; i < kKeys; ++i) {
      const std::vector<uint8_t> key = keyText("K", i);
      keys.emplace(key.begin(), key.end());
    }
    for (size_t s = 0; s < done; ++s) {
      const std::string key(steps[s].key.begin(), steps[s].key.end());
      if (steps[s].added) {
        keys.insert(key);
      } else {
        keys.erase(keys.find(key));
      }
    }
    return std::vector<std::string>(keys.begin(), keys.end());
  };
  // Runs the steps with writes cut after `allowed`; the number of writes.
  auto run = [&](int allowed) {
    OrderState& order = Open(layout);
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_EQ(KeyAdd(order, keyText("K", i).data(), i + 1, false), kKeyAdded);
    }
    EXPECT_TRUE(Flush(order));
    EXPECT_TRUE(files::Flush(order.file, false));
    KillAtWrite kill(allowed);
    for (const Step& step : steps) {
      if (step.added) {
        EXPECT_EQ(KeyAdd(order, step.key.data(), step.recno, false), kKeyAdded);
      } else {
        EXPECT_EQ(KeyDelete(order, step.key.data(), step.recno), 0);
      }
      EXPECT_TRUE(Flush(order));
      EXPECT_TRUE(files::Flush(order.file, false));
    }
    EXPECT_EQ(dbfOrderListClear(wa_), 1);
    return KillAtWrite::asked;
  };
  auto storedKeys = [&](std::string* problem) {
    EXPECT_EQ(AddOrder(wa_, path), 1);
    OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
    const TreeReport report = CheckTree(order);
    *problem = report.ok ? "" : report.problem;
    std::vector<std::string> keys;
    for (const IndexEntry& e : report.entries) keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(dbfOrderListClear(wa_), 1);
    return keys;
  };
  const int writes = run(-1);
  ASSERT_GT(writes, static_cast<int>(steps.size()));
  {
    std::string problem;
    EXPECT_EQ(storedKeys(&problem), expectedKeys(steps.size()));
    ASSERT_EQ(problem, "");
  }
  size_t lastDone = 0;
  for (int allowed = 0; allowed < writes; ++allowed) {
    SCOPED_TRACE("killed at write " + std::to_string(allowed + 1) + " of " +
                 std::to_string(writes));
    run(allowed);
    std::string problem;
    const std::vector<std::string> keys = storedKeys(&problem);
    EXPECT_EQ(problem, "");
    // The steps done grow with the writes let through.
    size_t done = lastDone;
    while (done <= steps.size() && keys != expectedKeys(done)) ++done;
    EXPECT_LE(done, steps.size()) << "the keys are those of no first steps";
    lastDone = std::min(done, steps.size());
    if (HasFailure()) break;
  }
  // The kills came between the writes of every step.
  EXPECT_GE(lastDone + 1, steps.size());
}

// Records whose key field changes one after another, each committed: a
// process killed after the commit of some record leaves an index that
// agrees with the table (the keys of each record reach the file with the
// record, not when the table closes).
TEST_F(KeyMaintenance, ChangedRecordsWriteTheirKeysBeforeTheNextRecordChanges) {
  constexpr int kRecords = 30;
  constexpr int kChangedBeforeKill = 10;
  auto name = [](const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02d", prefix, (i * 7) % kRecords);
    return std::string(text);
  };
  auto putName = [&](const std::string& text) {
    std::string copy = text;
    VALUE v{};
    v.type = kValueCharacter;
    v.data.text = copy.data();
    return dbfPutValue(wa_, 1, &v);
  };
  // Changes every record's name; the writes asked for after each commit.
  auto run = [&](int allowed) {
    TearDown();
    SetUp();
    Open(IndexLayout{});
    for (int i = 0; i < kRecords; ++i) {
      dbf::testing::AppendRecord(wa_, name("A", i));
      EXPECT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
    }
    EXPECT_EQ(dbfFlush(wa_), 1);
    std::vector<int> writesAfter;
    {
      KillAtWrite kill(allowed);
      for (int i = 0; i < kRecords; ++i) {
        EXPECT_EQ(dbfGo(wa_, static_cast<uint32_t>(i + 1)), 1);
        EXPECT_EQ(putName(name("Z", i)), 1);
        EXPECT_TRUE(dbf::CommitPending(wa_, *dbf::StateOf(wa_)));
        writesAfter.push_back(KillAtWrite::asked);
      }
      EXPECT_EQ(dbfClose(wa_), 1);
    }
    return writesAfter;
  };
  const std::vector<int> writesAfter = run(-1);
  run(writesAfter[kChangedBeforeKill - 1]);
  wa_ = dbf::testing::OpenTable(engine_, 1, dir_ + "T.DBF");
  ASSERT_NE(wa_, nullptr);
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_EQ(dbfGo(wa_, static_cast<uint32_t>(i + 1)), 1);
    const std::string expected = name(i < kChangedBeforeKill ? "Z" : "A", i);
    EXPECT_EQ(dbf::testing::CurrentRecord(wa_).substr(1, expected.size()), expected) << i + 1;
  }
  ASSERT_EQ(AddOrder(wa_, dir_ + "K.NTX"), 1);
  OrderState& order = *CurrentOrder(*dbf::StateOf(wa_));
  TreeReport report = CheckTree(order);
  CheckEntriesAgainstTable(order, report);
  EXPECT_TRUE(report.ok) << report.problem;
  EXPECT_EQ(report.entries.size(), static_cast<size_t>(kRecords));
}

}  // namespace
}  // namespace qrd::ntx
