/*
 * Exercises dbfOrderCreate and dbfOrderListRebuild on a four-field table in a scratch directory.
 * Each test appends records and creates orders through the fixture's Create helper. It then reads
 * the index file back from disk after flushing the block cache, checks header fields and page
 * counts, and runs CheckTree and CheckEntriesAgainstTable on the current order. TearDown closes
 * all orders and requires the engine's live block count to match the count taken after the table
 * was created. Progress messages sent to a registered message window serve as hooks for inspecting
 * run files and locks partway through a build.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/dbf/table_test_support.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/build_rebuild.h"
#include "driver/ntx/invariant_check.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_state.h"
#include "platform/byte_range_lock.h"
#include "platform/message_window.h"

namespace qrd::ntx {
namespace {

using dbf::testing::AppendRecord;
using dbf::testing::Char;
using dbf::testing::CreateTable;
using dbf::testing::Numeric;
using dbf::testing::ReadFileBytes;

// Each field is passed straight through by Create: forText and descending go into the condition,
// and unique becomes bit 1 of the create flags.
struct Options {
  const char* forText = nullptr;
  bool unique = false;
  bool descending = false;
};

// Lists the names in TMPDIR, or in /tmp when TMPDIR is unset or empty, that are 8 characters long
// and begin with "66". The tests treat these as the sort's run files.
std::vector<std::string> RunFilesInTemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp")) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 8 && name.rfind("66", 0) == 0) names.push_back(name);
  }
  return names;
}

// A table NAME C(10), AGE N(5), CITY C(8), FLAG C(1) and the orders created on it.
class OrderCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreateTable(wa_, dir_ + "PEOPLE.DBF",
                          {Char("NAME", 10), Numeric("AGE", 5, 0), Char("CITY", 8), Char("FLAG", 1)}),
              1);
    // This baseline counts only the table's blocks. TearDown compares against it, so any order
    // memory left unreleased by a test fails that test.
    tableBlocks_ = engine_.LiveBlocks();
  }

  void TearDown() override {
    EXPECT_TRUE(CloseAllOrders(Table()));
    EXPECT_EQ(engine_.LiveBlocks(), tableBlocks_) << "engine memory of the orders not released";
    dbfClose(wa_);
  }

  dbf::TableState& Table() { return *dbf::StateOf(wa_); }
  OrderState* Current() { return CurrentOrder(Table()); }

  void Add(const std::string& name, int age, const std::string& city = "") {
    char body[32];
    // Builds 23 characters: NAME left-justified in 10, AGE right-aligned in 5, CITY left-justified
    // in 8. Add("A", 1) gives "A", nine blanks, "    1" and eight blanks. Longer text is cut to
    // the field width.
    std::snprintf(body, sizeof body, "%-10.10s%5d%-8.8s", name.c_str(), age, city.c_str());
    AppendRecord(wa_, body);
  }

  // dbfOrderCreate; returns its result and leaves the new order number in *number.
  uint16_t Create(const std::string& bag, const char* key, Options options = {},
                  int16_t* number = nullptr) {
    // The condition is always attached, even when it is empty. CreateOrder reads a null forText as
    // no FOR clause and a zero descending value as ascending.
    DBORDERCONDINFO condition{};
    condition.forText = options.forText;
    condition.descending = options.descending ? 1 : 0;
    VALUE keyValue{};
    keyValue.data.ptr = const_cast<char*>(key);
    VALUE result{};
    DBORDERCREATEINFO info{};
    info.condition = &condition;
    const std::string path = dir_ + bag;
    info.bagName = path.c_str();
    info.flags = options.unique ? 1 : 0;
    info.result = &result;
    info.keyExpression = &keyValue;
    const uint16_t r = dbfOrderCreate(wa_, &info);
    // On success CreateOrder stores the new order number here. On failure it clears
    // result.data.ptr, which the refused-key test reads back through i16 as 0.
    if (number != nullptr) *number = result.data.i16;
    return r;
  }

  // The current order's tree, checked, and its entries checked against the table.
  TreeReport Check() {
    OrderState* order = Current();
    EXPECT_NE(order, nullptr);
    if (order == nullptr) return {};
    TreeReport report = CheckTree(*order);
    EXPECT_TRUE(report.ok) << report.problem;
    // Entries are compared with the table only when the tree itself is sound, the same order
    // CheckCurrentOrder follows.
    if (report.ok) {
      CheckEntriesAgainstTable(*order, report);
      EXPECT_TRUE(report.ok) << report.problem;
    }
    return report;
  }

  // Looks the name up case-insensitively because a creation renames over an existing file of
  // another letter case. If no file matches, it falls back to dir_ + bag.
  std::string FullPath(const std::string& bag) {
    std::string path = dir_ + bag;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (strcasecmp(entry.path().filename().c_str(), bag.c_str()) == 0) {
        path = entry.path().string();
      }
    }
    return path;
  }

  static std::vector<uint32_t> Recnos(const TreeReport& report) {
    std::vector<uint32_t> recnos;
    for (const IndexEntry& e : report.entries) recnos.push_back(e.recno);
    return recnos;
  }
  static std::vector<std::string> Keys(const TreeReport& report) {
    std::vector<std::string> keys;
    for (const IndexEntry& e : report.entries) keys.push_back(e.key);
    return keys;
  }

  // Index files as on disk: what the orders keep in the block cache is
  // written first.
  std::vector<uint8_t> IndexFile(const std::string& bag) {
    // Every open order is flushed, not only the current one, so bytes still held in the block
    // cache reach the file before it is read.
    for (OrderState* o = FirstOrder(Table()); o != nullptr; o = o->next) {
      files::Flush(o->file, false);
    }
    return ReadFileBytes(FullPath(bag));
  }

  qrd::testing::FakeEngine engine_;
  size_t tableBlocks_ = 0;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(OrderCreateTest, EmptyTableGivesOneEmptyLeafAtTheFirstPage) {
  int16_t number = 0;
  ASSERT_EQ(Create("NAMES", "NAME", {}, &number), 1);
  EXPECT_EQ(number, 1);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->number, 1);
  const std::vector<uint8_t> file = IndexFile("NAMES.NTX");
  // 2048 bytes means a 1024-byte header page plus one 1024-byte leaf. The item size of 18 is the
  // key size of 10 plus 8 bytes, and half of the 50 items per page is 25.
  ASSERT_EQ(file.size(), 2048u);
  EXPECT_EQ(HeaderSignature(file.data()), kSignaturePlain);
  EXPECT_EQ(HeaderRoot(file.data()), 1024u);
  EXPECT_EQ(HeaderFreePage(file.data()), 0u);
  EXPECT_EQ(HeaderKeySize(file.data()), 10);
  EXPECT_EQ(HeaderItemSize(file.data()), 18);
  EXPECT_EQ(HeaderMaxItems(file.data()), 50);
  EXPECT_EQ(HeaderHalfPage(file.data()), 25);
  EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + header_offset::kKeyExpression), "NAME");
  EXPECT_EQ(PageCount(file.data() + 1024), 0);
  // Every header-page byte after the header fields must be zero.
  for (size_t i = kHeaderSize; i < 1024; ++i) ASSERT_EQ(file[i], 0) << "header page byte " << i;
  EXPECT_TRUE(Check().entries.empty());
}

TEST_F(OrderCreateTest, FullLeafPlusOneSplitsWhenTheHeldBackKeyIsAdded) {
  // Fifty keys exactly fill the one leaf allowed by the maximum of 50 items.
  for (int i = 1; i <= 50; ++i) Add("N" + std::to_string(1000 + i), i);
  ASSERT_EQ(Create("FULL", "NAME"), 1);
  std::vector<uint8_t> file = IndexFile("FULL.NTX");
  ASSERT_EQ(file.size(), 2048u);
  EXPECT_EQ(HeaderRoot(file.data()), 1024u);
  EXPECT_EQ(PageCount(file.data() + 1024), 50);
  EXPECT_EQ(Check().entries.size(), 50u);

  Add("N1051", 51);
  ASSERT_EQ(Create("PLUS", "NAME"), 1);
  file = IndexFile("PLUS.NTX");
  // The full leaf at 1024, split by the held-back key into two new leaves
  // under a new root holding one key; the old leaf stays behind unused.
  ASSERT_EQ(file.size(), 5120u);
  const uint32_t root = HeaderRoot(file.data());
  EXPECT_NE(root, 1024u);
  EXPECT_EQ(PageCount(file.data() + 1024), 50);
  ASSERT_EQ(PageCount(file.data() + root), 1);
  const uint8_t* rootPage = file.data() + root;
  const uint32_t left = ItemLeftPage(ItemAt(rootPage, 0));
  // A root holding one key has two children. The left page of item 1, one past the count, is the
  // right child.
  const uint32_t right = ItemLeftPage(ItemAt(rootPage, 1));
  ASSERT_TRUE(left != 0 && right != 0 && left + 1024 <= file.size() && right + 1024 <= file.size());
  EXPECT_EQ(PageCount(file.data() + left), 25);
  EXPECT_EQ(PageCount(file.data() + right), 25);
  const TreeReport report = Check();
  ASSERT_EQ(report.entries.size(), 51u);
  // The names N1001 to N1051 rise with the record number, so index order equals record order.
  for (uint32_t i = 0; i < 51; ++i) EXPECT_EQ(report.entries[i].recno, i + 1);
}

TEST_F(OrderCreateTest, UniqueKeepsTheLowestRecordOfEachKey) {
  const char* names[] = {"PEAR", "APPLE", "PEAR", "FIG", "APPLE", "FIG", "PEAR"};
  for (int i = 0; i < 7; ++i) Add(names[i], i);
  ASSERT_EQ(Create("UNIQ", "NAME", {.unique = true}), 1);
  const TreeReport report = Check();
  // PEAR is in records 1, 3 and 7, APPLE in 2 and 5, FIG in 4 and 6. Keeping the lowest record of
  // each key and sorting by key gives APPLE 2, FIG 4, PEAR 1.
  EXPECT_EQ(Recnos(report), (std::vector<uint32_t>{2, 4, 1}));
  const std::vector<uint8_t> file = IndexFile("UNIQ.NTX");
  EXPECT_EQ(HeaderUniqueFlag(file.data()), 1);
  EXPECT_EQ(HeaderSignature(file.data()), kSignaturePlain);
}

TEST_F(OrderCreateTest, DescendingListsHighToLowWithEqualKeysInRecordOrder) {
  const int ages[] = {30, 70, 30, 5, 70, 30};
  for (int i = 0; i < 6; ++i) Add("X" + std::to_string(i), ages[i]);
  ASSERT_EQ(Create("AGES", "AGE", {.descending = true}), 1);
  const TreeReport report = Check();
  // Ages by record are 30, 70, 30, 5, 70, 30. High to low, with equal ages in record order, this
  // gives 70 (2, 5), then 30 (1, 3, 6), then 5 (4).
  EXPECT_EQ(Recnos(report), (std::vector<uint32_t>{2, 5, 1, 3, 6, 4}));
  const std::vector<uint8_t> file = IndexFile("AGES.NTX");
  EXPECT_EQ(HeaderDescendingFlag(file.data()), 1);
  // One numeric field: its length and decimals.
  EXPECT_EQ(HeaderKeySize(file.data()), 5);
  EXPECT_EQ(HeaderKeyDecimals(file.data()), 0);
}

TEST_F(OrderCreateTest, ForConditionTakesMatchingRecordsAndCountsThem) {
  // Every third record of the 120 is in BERLIN, giving 40 matches. Names run from P199 down to
  // P80.
  for (int i = 1; i <= 120; ++i) Add("P" + std::to_string(200 - i), i, i % 3 == 0 ? "BERLIN" : "BONN");
  ASSERT_EQ(Create("BERLIN", "NAME", {.forText = "CITY = \"BERLIN\""}), 1);
  const TreeReport report = Check();
  ASSERT_EQ(report.entries.size(), 40u);
  for (const IndexEntry& e : report.entries) EXPECT_EQ(e.recno % 3, 0u);
  std::vector<uint8_t> file = IndexFile("BERLIN.NTX");
  EXPECT_EQ(HeaderSignature(file.data()), kSignatureFor);
  EXPECT_EQ(HeaderForKeyCount(file.data()), 40u);
  EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + header_offset::kForExpression),
               "CITY = \"BERLIN\"");

  // 51 keys through a FOR condition: the held-back key is counted once.
  ASSERT_EQ(Create("MOST", "NAME", {.forText = "AGE <= 51"}), 1);
  EXPECT_EQ(Check().entries.size(), 51u);
  file = IndexFile("MOST.NTX");
  EXPECT_EQ(HeaderForKeyCount(file.data()), 51u);

  ASSERT_EQ(Create("NONE", "NAME", {.forText = "AGE > 1000"}), 1);
  EXPECT_TRUE(Check().entries.empty());
  file = IndexFile("NONE.NTX");
  EXPECT_EQ(HeaderForKeyCount(file.data()), 0u);
  // With no key passing the condition, the file is the same size as for an empty table: the header
  // page and one empty leaf.
  EXPECT_EQ(file.size(), 2048u);
}

TEST_F(OrderCreateTest, RefusedKeysAndConditions) {
  Add("A", 1);
  // 331 characters fit the key length limit but leave no room for two keys
  // in a page; 339 exceed the limit.
  std::string names = "NAME";
  for (int i = 1; i < 33; ++i) names += "+NAME";  // 330 characters
  // The text is only 169 characters, well under the header limit. The lengths that matter are
  // those of the key values: 33 NAME fields of 10 plus FLAG of 1 gives 331, and adding CITY of 8
  // gives 339.
  const std::string key331 = names + "+FLAG";
  const std::string key339 = names + "+CITY+FLAG";
  std::string longText = "AGE";
  while (longText.size() < 256) longText += "+AGE";  // fits no header
  const struct {
    std::string key;
    const char* forText;
    int32_t error;
  } refused[] = {
      {"NAME", "CITY", kErrForNotLogical},
      {key339, nullptr, kErrKeyLength},
      {key331, nullptr, kErrIndexFormat},
      {"NAME+(", nullptr, kErrEvaluation},
      {longText, nullptr, kErrEvaluation},
      {"NAME", longText.c_str(), kErrEvaluation},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.key);
    // Errors are cleared for each case and the whole list is searched, because a refusal may raise
    // more than one error and only one of them has to match.
    engine_.ClearErrors();
    int16_t number = -1;
    EXPECT_EQ(Create("BAD", c.key.c_str(), {.forText = c.forText}, &number), 0);
    EXPECT_EQ(number, 0);
    bool seen = false;
    for (const auto& e : engine_.errors()) seen = seen || e.code == c.error;
    EXPECT_TRUE(seen) << "expected error " << c.error << ", last " << engine_.LastErrorCode();
    // A refused creation must leave no order open and none current.
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(FirstOrder(Table()), nullptr);
  }
}

TEST_F(OrderCreateTest, KeySizesFollowTheKeyType) {
  Add("A", 1, "X");
  const struct {
    const char* key;
    uint16_t size;
    uint16_t decimals;
  } cases[] = {
      {"NAME", 10, 0},
      {"AGE", 5, 0},
      {"AGE*2", 17, 2},    // not a single field: the default numeric key
      {"CITY+NAME", 18, 0},
      {"AGE > 3", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Each round creates SIZE again over the order the previous round left open, so that order is
    // closed and replaced rather than added.
    ASSERT_EQ(Create("SIZE", c.key), 1);
    const std::vector<uint8_t> file = IndexFile("SIZE.NTX");
    EXPECT_EQ(HeaderKeySize(file.data()), c.size);
    EXPECT_EQ(HeaderKeyDecimals(file.data()), c.decimals);
    EXPECT_EQ(Check().entries.size(), 1u);
  }
}

TEST_F(OrderCreateTest, CreatingOverAnOpenOrderReplacesItAndKeepsItsNumber) {
  Add("B", 2);
  Add("A", 1);
  int16_t first = 0, second = 0, again = 0;
  ASSERT_EQ(Create("ONE", "NAME", {}, &first), 1);
  ASSERT_EQ(Create("TWO", "AGE", {}, &second), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // The lower-case name matches the open ONE order through CreateOrder's case-insensitive path
  // compare. The new order takes number 1 and the count stays at 2.
  ASSERT_EQ(Create("one.ntx", "CITY", {}, &again), 1);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(OrderCount(Table()), 2);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->number, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(Current()->header + header_offset::kKeyExpression),
               "CITY");
  // CreateOrder still bumps lastOrderNumber after giving the replaced order's number back, so the
  // counter ends past 2.
  EXPECT_GT(Table().lastOrderNumber, 2);
}

TEST_F(OrderCreateTest, TooLargeForOneRunGivesTheSameOrderAndLeavesNoRunFile) {
  // 3000 keys of 18 bytes (22 with the record number) need about 66,000
  // bytes: more than the arena holds.
  for (int i = 0; i < 3000; ++i) {
    // Keys repeat because the name cycles over 1000 values and the city over 13. Equal keys are
    // then ordered by record number, as the final loop checks.
    Add("K" + std::to_string((i * 7919) % 1000), i % 97, "C" + std::to_string(i % 13));
  }
  // Whether the run file exists is looked at while the tree is written.
  bool runFileWhileWriting = false;
  void* window = platform::RegisterMessageWindow(
      [](void* context, int, intptr_t wParam, intptr_t) {
        // Progress arrives as negative percentages, as the progress test shows, so -60 is sent at
        // 60 per cent.
        if (wParam == -60) {
          *static_cast<bool*>(context) = !RunFilesInTemporaryDirectory().empty();
        }
      },
      &runFileWhileWriting);
  wa_->progressWindow = window;
  ASSERT_EQ(Create("BIG", "CITY+NAME"), 1);
  platform::UnregisterMessageWindow(window);
  wa_->progressWindow = nullptr;
  std::vector<uint8_t> spilled = IndexFile("BIG.NTX");
  EXPECT_TRUE(runFileWhileWriting) << "the keys should not have fitted one run";
  EXPECT_EQ(Check().entries.size(), 3000u);
  EXPECT_TRUE(RunFilesInTemporaryDirectory().empty());

  // The same order sorted wholly in memory, and once more through a
  // much smaller arena: after the five level pages there is room for runs
  // of about 130 keys, too small to share for the merge.
  ASSERT_TRUE(Rebuild(wa_, Table(), nullptr, 1 << 20));
  std::vector<uint8_t> inMemory = IndexFile("BIG.NTX");
  ASSERT_TRUE(Rebuild(wa_, Table(), nullptr, 8192));
  std::vector<uint8_t> manyRuns = IndexFile("BIG.NTX");
  // An arena that cannot even hold the level pages.
  EXPECT_FALSE(Rebuild(wa_, Table(), nullptr, 4096));
  EXPECT_EQ(engine_.LastErrorCode(), kErrSortMemory);
  ASSERT_TRUE(Rebuild(wa_, Table(), nullptr));
  EXPECT_TRUE(RunFilesInTemporaryDirectory().empty());
  ASSERT_EQ(spilled.size(), inMemory.size());
  ASSERT_EQ(manyRuns.size(), inMemory.size());
  // Apart from the version counter the files are identical.
  for (auto* bytes : {&spilled, &manyRuns}) {
    (*bytes)[2] = inMemory[2];
    (*bytes)[3] = inMemory[3];
    EXPECT_TRUE(*bytes == inMemory);
  }
  const TreeReport report = Check();
  ASSERT_EQ(report.entries.size(), 3000u);
  for (size_t i = 1; i < report.entries.size(); ++i) {
    const IndexEntry& a = report.entries[i - 1];
    const IndexEntry& b = report.entries[i];
    // Ascending by key, then by record number for equal keys.
    ASSERT_TRUE(a.key < b.key || (a.key == b.key && a.recno < b.recno)) << "at " << i;
  }
}

TEST_F(OrderCreateTest, ProgressGoesThroughEvenPercentagesToOneHundred) {
  for (int i = 0; i < 300; ++i) Add("N" + std::to_string(i), i);
  std::vector<intptr_t> seen;
  void* window = platform::RegisterMessageWindow(
      [](void* context, int message, intptr_t wParam, intptr_t) {
        if (message == platform::kWmKeyDown) static_cast<std::vector<intptr_t>*>(context)->push_back(wParam);
      },
      &seen);
  wa_->progressWindow = window;
  ASSERT_EQ(Create("PROG", "NAME"), 1);
  platform::UnregisterMessageWindow(window);
  ASSERT_FALSE(seen.empty());
  std::vector<intptr_t> expected;
  // Fifty messages are expected: -2, -4 and so on to -100, with no odd percentage and none
  // repeated.
  for (int p = 2; p <= 100; p += 2) expected.push_back(-p);
  EXPECT_EQ(seen, expected);

  // A window that is gone is forgotten.
  ASSERT_EQ(Create("PROG", "NAME"), 1);
  const void* windowAfter = wa_->progressWindow;  // a packed field: no reference to it
  EXPECT_EQ(windowAfter, nullptr);
}

TEST_F(OrderCreateTest, ListRebuildRewritesEveryOrderAndKeepsThePosition) {
  // 37 and 200 share no factor, so i * 37 % 200 names each of the 200 records differently.
  for (int i = 0; i < 200; ++i) Add("N" + std::to_string(i * 37 % 200), i, "C" + std::to_string(i % 5));
  ASSERT_EQ(Create("BYNAME", "NAME"), 1);
  ASSERT_EQ(Create("BYCITY", "CITY", {.descending = true}), 1);
  const std::vector<uint8_t> byName = IndexFile("BYNAME.NTX");
  const std::vector<uint8_t> byCity = IndexFile("BYCITY.NTX");
  ASSERT_EQ(dbfGo(wa_, 17), 1);
  ASSERT_EQ(dbfOrderListRebuild(wa_), 1);
  // The rebuild must return the table to record 17, not leave it at the top. The most recently
  // created order, BYCITY, stays current.
  EXPECT_EQ(Table().recno, 17u);
  EXPECT_FALSE(Table().eof);
  ASSERT_NE(Current(), nullptr);
  EXPECT_STREQ(Current()->tagName, "BYCITY.NTX");
  for (const auto& [bag, before] : {std::pair{"BYNAME.NTX", &byName}, {"BYCITY.NTX", &byCity}}) {
    std::vector<uint8_t> after = IndexFile(bag);
    ASSERT_EQ(after.size(), before->size()) << bag;
    // The version must change on a rebuild while every other byte stays the same.
    EXPECT_NE(HeaderVersion(after.data()), HeaderVersion(before->data())) << bag;
    after[2] = (*before)[2];
    after[3] = (*before)[3];
    EXPECT_TRUE(after == *before) << bag;
  }
  EXPECT_EQ(Check().entries.size(), 200u);
}

TEST_F(OrderCreateTest, SharedTableIsLockedForTheWholeBuild) {
  dbfClose(wa_);
  wa_ = dbf::testing::OpenTable(engine_, 2, dir_ + "PEOPLE.DBF", /*shared=*/true);
  ASSERT_NE(wa_, nullptr);
  tableBlocks_ = engine_.LiveBlocks();
  for (int i = 0; i < 100; ++i) Add("S" + std::to_string(99 - i), i);
  // A second, read-only descriptor on the table file lets the lock probe see the build's locks as
  // held by another holder.
  const int otherView = open(FullPath("PEOPLE.DBF").c_str(), O_RDONLY);
  ASSERT_GE(otherView, 0);
  struct Probe {
    int fd;
    bool lockedWhileBuilding = false;
  } probe{otherView};
  void* window = platform::RegisterMessageWindow(
      [](void* context, int, intptr_t wParam, intptr_t) {
        auto* p = static_cast<Probe*>(context);
        // At 40 per cent the probe checks whether the region at offset 1000000000, one billion
        // bytes long, is locked. This region is the one the test treats as the table lock.
        if (wParam == -40) {
          p->lockedWhileBuilding =
              platform::IsRegionLockedByOthers(p->fd, 1000000000, 1000000000);
        }
      },
      &probe);
  wa_->progressWindow = window;
  ASSERT_EQ(Create("SHARED", "NAME"), 1);
  platform::UnregisterMessageWindow(window);
  wa_->progressWindow = nullptr;
  EXPECT_TRUE(probe.lockedWhileBuilding);
  EXPECT_FALSE(platform::IsRegionLockedByOthers(otherView, 1000000000, 1000000000));
  close(otherView);
  const int indexView = open(FullPath("SHARED.NTX").c_str(), O_RDONLY);
  ASSERT_GE(indexView, 0);
  // After creation the index file's order-lock byte must be free as well.
  EXPECT_FALSE(platform::IsRegionLockedByOthers(indexView, kOrderLockOffset, 1));
  close(indexView);
  const TreeReport report = Check();
  ASSERT_EQ(report.entries.size(), 100u);
  // Names run from S99 down to S0 as records are added, so the lowest key belongs to the last
  // record.
  EXPECT_EQ(report.entries.front().recno, 100u);
}

TEST_F(OrderCreateTest, ListRebuildRefusesAReadOnlyTable) {
  Add("A", 1);
  ASSERT_EQ(Create("RO", "NAME"), 1);
  EXPECT_TRUE(CloseAllOrders(Table()));
  dbfClose(wa_);
  wa_ = dbf::testing::OpenTable(engine_, 2, dir_ + "PEOPLE.DBF", false, /*readOnly=*/true);
  ASSERT_NE(wa_, nullptr);
  tableBlocks_ = engine_.LiveBlocks();
  DBORDERINFO info{};
  // The bag name has no extension, yet the file read back is RO.NTX.
  const std::string bag = dir_ + "RO";
  info.bagName = bag.c_str();
  VALUE result{};
  info.result = &result;
  ASSERT_EQ(dbfOrderListAdd(wa_, &info), 1);
  const std::vector<uint8_t> before = IndexFile("RO.NTX");
  EXPECT_EQ(dbfOrderListRebuild(wa_), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrReadOnly);
  // The refused rebuild must leave the index bytes untouched.
  EXPECT_TRUE(IndexFile("RO.NTX") == before);
}

TEST_F(OrderCreateTest, ListRebuildOfManyOrdersGivesEachTheWholeArena) {
  for (int i = 0; i < 3000; ++i) Add("N" + std::to_string(i * 37 % 3000), i);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Create("BY" + std::to_string(i), "NAME"), 1);
  // All 16 orders must rebuild over 3000 records without a sort-memory error, since each one is
  // given the whole arena.
  EXPECT_EQ(dbfOrderListRebuild(wa_), 1);
  EXPECT_EQ(engine_.LastErrorCode(), 0);
  for (OrderState* o = FirstOrder(Table()); o != nullptr; o = o->next) {
    const TreeReport report = CheckTree(*o);
    EXPECT_TRUE(report.ok) << o->tagName << ": " << report.problem;
    EXPECT_EQ(report.entries.size(), 3000u) << o->tagName;
  }
}

TEST_F(OrderCreateTest, ListRebuildWithoutOrdersDoesNothing) {
  Add("A", 1);
  // With no orders the rebuild returns 0 but raises no error.
  EXPECT_EQ(dbfOrderListRebuild(wa_), 0);
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
}  // namespace qrd::ntx
