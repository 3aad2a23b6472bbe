// Orders on a real table: opening and selecting orders, seek, go top /
// bottom, skip, key numbers and positions, and the keys kept up to date by
// record writes and appends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/key_search.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_position.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"

namespace qrd::ntx {
namespace {

using dbf::testing::AppendRecord;
using namespace ::qrd::ntx::testing;

// Each test gets a fresh scratch directory and work area 1 on table T.DBF, with NAME as 10
// characters and NUM as 3 digits and no decimals. A record image is the deletion flag byte, then
// NAME at offset 1, then NUM at offset 11.
class NtxOrders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(dbf::testing::CreateTable(wa_, dir_ + "T.DBF",
                                        {dbf::testing::Char("NAME", 10),
                                         dbf::testing::Numeric("NUM", 3, 0)}),
              1);
    // The live block count is taken once the table exists, so TearDown can compare against it
    // after the orders are cleared. Any block an order failed to free shows up as a difference.
    tableBlocks_ = engine_.LiveBlocks();
  }

  // An empty index on expression, opened on the table.
  uint16_t Index(const std::string& name, IndexLayout layout) {
    // The index file starts with no keys. Records already in the table are not keyed by this step,
    // except where opening the order mends the last record's key.
    WriteEmptyIndex(dir_ + name, layout);
    // Returns the new order's number, or 0 when dbfOrderListAdd refuses the file.
    return AddOrder(wa_, dir_ + name);
  }

  void Append(const std::string& name, int num = 0) {
    char body[32];
    // The body is NAME left-justified, padded or cut to 10 characters, then NUM right-justified in
    // 3. For example, "PEAR" with 7 gives "PEAR      " followed by "  7", which is 13 bytes and
    // matches the two field widths.
    std::snprintf(body, sizeof body, "%-10.10s%3d", name.c_str(), num);
    AppendRecord(wa_, body);
    // The append is committed before the test goes on, and the tests then expect every open order
    // to hold the new record's key.
    ASSERT_TRUE(dbf::CommitPending(wa_, State()));
  }

  // The orders are cleared before the block count is checked and before the table is closed, so
  // only the orders' own memory is measured.
  void TearDown() override {
    // Closing the orders frees everything they hold.
    EXPECT_EQ(dbfOrderListClear(wa_), 1);
    EXPECT_EQ(engine_.LiveBlocks(), tableBlocks_);
    EXPECT_EQ(dbfClose(wa_), 1);
  }

  dbf::TableState& State() { return *dbf::StateOf(wa_); }
  // This dereferences the current order without a check, so it may only be called while some order
  // has the focus.
  OrderState& Order() { return *CurrentOrder(State()); }

  // Seeks text; returns found, leaves the table positioned.
  bool Seek(const std::string& text) {
    VALUE v{};
    v.type = kValueCharacter;
    // The copy keeps the text alive for the call and gives the non-const char pointer the VALUE
    // needs.
    std::string copy = text;
    v.data.text = copy.data();
    EXPECT_EQ(dbfSeek(wa_, 0, &v), 1);
    int32_t found = 0;
    dbfFound(wa_, &found);
    return found != 0;
  }

  // Reads the 10 NAME bytes of the current record buffer, so a record must be loaded or positioned
  // first.
  std::string Name() { return CurrentKeyField(wa_, 10); }

  void ExpectSoundTree() {
    // Modified pages are flushed first so the tree check and the entry-against-table check see the
    // pages as the file holds them.
    ASSERT_TRUE(Flush(Order()));
    TreeReport report = CheckTree(Order());
    CheckEntriesAgainstTable(Order(), report);
    EXPECT_TRUE(report.ok) << report.problem;
  }

  qrd::testing::FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
  size_t tableBlocks_ = 0;
};

// Pads each name to the stored NAME form: 10 characters, space-filled, with longer names cut.
std::vector<std::string> Padded(std::vector<std::string> names) {
  for (std::string& n : names) n.resize(10, ' ');
  return names;
}

// For an empty order the tests expect 2 from both FirstKey and LastKey. The damaged-file test
// expects -1 when the read fails. Order info item 4, the key number, is refused, and a seek or a
// go top ends at end of file.
TEST_F(NtxOrders, EmptyIndexEndsAtEndOfFile) {
  ASSERT_EQ(Index("E.NTX", {}), 1);
  EXPECT_EQ(FirstKey(Order()), 2);
  EXPECT_EQ(LastKey(Order()), 2);
  uint32_t keyNumber = 99;
  EXPECT_EQ(dbfOrderInfo(wa_, 4, &keyNumber), 0);
  EXPECT_FALSE(Seek("A"));
  EXPECT_TRUE(State().eof);
  EXPECT_TRUE(OrderGoEdge(wa_, State(), true));
  EXPECT_TRUE(State().eof);
  // Records without keys (the FOR condition takes none): the order is
  // still empty.
  Order();
  Append("ZED");
  dbf::TableState& s = State();
  // After every order is closed, the next order added is numbered 1 again.
  CloseAllOrders(s);
  IndexLayout none;
  none.signature = kSignatureFor;
  // Opening an order mends the last record's key, as IndexAllRecords notes. ZED fails this FOR
  // condition, so the order stays empty even then.
  none.forExpression = "NAME = \"NONE\"";
  ASSERT_EQ(Index("E2.NTX", none), 1);
  EXPECT_EQ(FirstKey(Order()), 2);
  EXPECT_TRUE(OrderGoEdge(wa_, State(), false));
  EXPECT_TRUE(State().eof);
}

// All six records are appended after the order is open, so every key comes from append
// maintenance. Both walks compare against the padded sort.
TEST_F(NtxOrders, AppendedRecordsAreWalkedInKeyOrder) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  const std::vector<std::string> names = {"PEAR", "APPLE", "MANGO", "BANANA", "KIWI", "APRICOT"};
  for (const std::string& n : names) Append(n);
  std::vector<std::string> sorted = Padded(names);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(WalkForward(wa_, 10), sorted);
  std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
  EXPECT_EQ(WalkBackward(wa_, 10), reversed);
  ExpectSoundTree();
}

TEST_F(NtxOrders, PrefixSeekFollowsExactAndSoftSeek) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  for (const char* n : {"BANANA", "APRICOT", "APPLE", "CHERRY"}) Append(n);
  TaskContext& task = engine_.task();
  // Each case gives the seek text, the exact and soft-seek settings, whether the seek must report
  // found, and the NAME it must stop on.
  struct Case {
    const char* key;
    int exact, soft;
    bool found;
    const char* at;  // null: end of file
  };
  // With exact off, a prefix finds the first key that starts with it, so "AP" finds APPLE ahead of
  // APRICOT. With exact on, "APPLE" fails and the padded 10-byte "APPLE     " succeeds. A soft
  // seek for "AX" lands on the next key, BANANA, while "ZZ" runs past the end. Texts longer than
  // the key size are never found.
  const Case cases[] = {
      {"AP", 0, 0, true, "APPLE"},       {"AP", 1, 0, false, nullptr},
      {"AP", 1, 1, true, "APPLE"},       {"APR", 0, 0, true, "APRICOT"},
      {"APPLE", 1, 0, false, nullptr},   {"APPLE     ", 1, 0, true, "APPLE"},
      {"AX", 0, 0, false, nullptr},      {"AX", 0, 1, false, "BANANA"},
      {"ZZ", 0, 1, false, nullptr},      {"BANANAS AND MORE", 0, 0, false, nullptr},
      {"CHERRYPIE_LONGER", 0, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    // Exact and soft seek are task settings that dbfSeek reads. Each case sets both, because a
    // value left over from the previous case would change its result.
    task.exact = c.exact;
    task.softSeek = c.soft;
    EXPECT_EQ(Seek(c.key), c.found) << c.key << " exact " << c.exact << " soft " << c.soft;
    if (c.at == nullptr) {
      EXPECT_TRUE(State().eof) << c.key;
    } else {
      EXPECT_FALSE(State().eof) << c.key;
      EXPECT_EQ(Name(), Padded({c.at})[0]) << c.key;
    }
  }
}

TEST_F(NtxOrders, ExpansionTableAndExtendedCompare) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  // The table is 1024 bytes, all zero except the entries for 0xC4, so no other byte expands.
  for (const char* n : {"AEPFEL", "BIRNE", "AFFE"}) Append(n);
  // 256 16-bit entries, then the 512-byte second table: 0xC4 expands to "AE".
  std::vector<uint8_t> table(1024, 0);
  qrd::PutLe16(table.data() + 2 * 0xC4, static_cast<uint16_t>('E' << 8 | 1));
  table[512 + 2 * 0xC4] = 'A';
  TaskContext& task = engine_.task();
  task.expansionTable = table.data();
  task.exact = 1;
  task.charExpansion = 1;
  // "\xC4PFEL" plus four spaces is 9 bytes. After the expansion the existing comment describes, it
  // becomes AEPFEL plus four spaces, the full 10-byte key that exact matching needs.
  EXPECT_TRUE(Seek("\xC4PFEL    "));
  EXPECT_EQ(Name(), Padded({"AEPFEL"})[0]);
  task.charExpansion = 0;
  EXPECT_FALSE(Seek("\xC4PFEL    "));
  // A prefix is not found with exact on, unless the extended compare
  // accepts the entry it stops on.
  EXPECT_FALSE(Seek("AEPF"));
  task.extendedSeekCompare = 1;
  EXPECT_TRUE(Seek("AEPF"));
  EXPECT_EQ(Name(), Padded({"AEPFEL"})[0]);
  EXPECT_FALSE(Seek("AEPX"));
  // The task belongs to the fixture's engine and outlives this test's local table. The pointer is
  // cleared so TearDown never reads freed memory through it.
  task.expansionTable = nullptr;
}

TEST_F(NtxOrders, SoftSeekPastTheEndDependsOnDirection) {
  engine_.task().softSeek = 1;
  IndexLayout descending;
  descending.descending = true;
  // A is ascending and D is descending, and both stay open, so each append keys both orders.
  ASSERT_EQ(Index("A.NTX", {}), 1);
  ASSERT_EQ(Index("D.NTX", descending), 2);
  for (const char* n : {"BETA", "ALPHA", "GAMMA"}) Append(n);
  uint16_t previous;
  ASSERT_TRUE(FocusOrder(State(), 1, &previous));
  // Even with soft seek on, a text above the highest ascending key leaves the table at end of
  // file.
  EXPECT_FALSE(Seek("ZULU"));
  EXPECT_TRUE(State().eof);
  ASSERT_TRUE(FocusOrder(State(), 2, &previous));
  EXPECT_EQ(WalkForward(wa_, 10), Padded({"GAMMA", "BETA", "ALPHA"}));
  // In a descending order "past the end" is below the lowest key.
  EXPECT_FALSE(Seek("AARDVARK"));
  // In the descending order a soft seek below every key stays off end of file and rests on the
  // last key in walk order, ALPHA.
  EXPECT_FALSE(State().eof);
  EXPECT_EQ(Name(), Padded({"ALPHA"})[0]);
  EXPECT_TRUE(Seek("BETA"));
  ExpectSoundTree();
}

TEST_F(NtxOrders, DuplicatesSeekToTheFirstAndLocateFindsEachRecord) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  // Records with i divisible by 3 are SAME, 40 of the 120 (i = 0, 3, ..., 117). Every other name
  // is distinct ("OTHER1", "OTHER2", "OTHER4", ...).
  for (int i = 0; i < 120; ++i) Append(i % 3 == 0 ? "SAME" : "OTHER" + std::to_string(i));
  ASSERT_TRUE(Seek("SAME"));
  const uint32_t first = State().recno;
  EXPECT_TRUE(OrderRawSkip(wa_, State(), -1));
  // A step back from the first SAME reaches beginning of file or an OTHER key, since all OTHER
  // names sort before SAME. This proves the seek stopped on the first duplicate.
  EXPECT_TRUE(State().bof || Name() != Padded({"SAME"})[0]);
  // Every record, duplicate or not, is found by locate.
  for (uint32_t recno = 1; recno <= 120; ++recno) {
    // Each record is positioned by number, and LocateRecord must find its exact entry among the
    // duplicates, with the entry's record number equal to the record.
    ASSERT_TRUE(GoToRecordOf(wa_, State(), recno));
    ASSERT_EQ(LocateRecord(Order(), recno), 0) << recno;
    const uint8_t* entry = CurrentEntry(Order());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ItemRecno(entry), recno);
  }
  ASSERT_TRUE(Seek("SAME"));
  EXPECT_EQ(State().recno, first);
  int run = 0;
  while (!State().eof && Name() == Padded({"SAME"})[0]) {
    ++run;
    ASSERT_TRUE(OrderRawSkip(wa_, State(), 1));
  }
  // The walk from the first SAME counts exactly the 40 duplicates before a different key or end of
  // file.
  EXPECT_EQ(run, 40);
  ExpectSoundTree();
}

TEST_F(NtxOrders, NumericKeysSortNegativesFirst) {
  IndexLayout layout;
  layout.keyExpression = "NUM";
  // The key size of 3 matches the NUM field width, so each key is the field's 3 characters.
  layout.keySize = 3;
  ASSERT_EQ(Index("NUM.NTX", layout), 1);
  const int values[] = {5, -5, 0, -6, 12, -99, 7};
  for (int v : values) Append("X", v);
  std::vector<int> seen;
  ASSERT_TRUE(OrderGoEdge(wa_, State(), true));
  while (!State().eof) {
    ASSERT_TRUE(dbf::LoadCurrent(wa_, State()));
    // NUM is read straight from the record image at offset 11, its 3 characters parsed with atoi.
    seen.push_back(std::atoi(std::string(reinterpret_cast<char*>(State().record) + 11, 3).c_str()));
    ASSERT_TRUE(OrderRawSkip(wa_, State(), 1));
  }
  // The expected order is numeric, so -99 sorts before -6 and -6 before -5, even though the field
  // text alone would not sort that way.
  EXPECT_EQ(seen, (std::vector<int>{-99, -6, -5, 0, 5, 7, 12}));
  // Item 14 gives the stored key back as text.
  ASSERT_TRUE(GoToRecordOf(wa_, State(), 2));
  char key[8] = {};
  EXPECT_EQ(dbfOrderInfo(wa_, 14, key), 3);
  // Record 2 holds -5, and item 14 returns its stored key "-05", 3 characters.
  EXPECT_STREQ(key, "-05");
  // Seeking a number given as text.
  EXPECT_TRUE(Seek("-6"));
  // The text "-6" finds record 4, the fourth value appended.
  EXPECT_EQ(State().recno, 4u);
  ExpectSoundTree();
}

TEST_F(NtxOrders, SkipAcrossManyPagesMatchesSortedOrder) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  std::vector<std::string> names;
  for (int i = 0; i < 700; ++i) {
    char name[16];
    // 7919 shares no factor with 1000, so i*7919 mod 1000 is distinct for all 700 values of i. For
    // example, i = 1 gives K00919 and i = 2 gives K00838. The keys are unique and arrive unsorted,
    // spreading inserts over many pages.
    std::snprintf(name, sizeof name, "K%05d", (i * 7919) % 1000);
    names.push_back(name);
    Append(name);
  }
  std::vector<std::string> sorted = Padded(names);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(WalkForward(wa_, 10), sorted);
  // Jumps of n keys from the top, forward and back.
  for (int n : {1, 13, 50, 51, 349, 699}) {
    ASSERT_TRUE(OrderGoEdge(wa_, State(), true));
    ASSERT_TRUE(OrderRawSkip(wa_, State(), n));
    ASSERT_TRUE(dbf::LoadCurrent(wa_, State()));
    EXPECT_EQ(Name(), sorted[n]) << n;
    ASSERT_TRUE(OrderRawSkip(wa_, State(), -n));
    ASSERT_TRUE(dbf::LoadCurrent(wa_, State()));
    EXPECT_EQ(Name(), sorted[0]) << n;
    EXPECT_FALSE(State().bof) << n;
  }
  ASSERT_TRUE(OrderGoEdge(wa_, State(), true));
  // Skipping 700 from the first key, whose index is 0, passes the last index, 699, and so ends at
  // end of file.
  ASSERT_TRUE(OrderRawSkip(wa_, State(), 700));
  EXPECT_TRUE(State().eof);
  // From end of file a backward skip starts at the last key.
  ASSERT_TRUE(OrderRawSkip(wa_, State(), -1));
  EXPECT_EQ(Name(), sorted.back());
  // A backward skip longer than the order stops at the first key with beginning of file set.
  ASSERT_TRUE(OrderRawSkip(wa_, State(), -1000));
  EXPECT_TRUE(State().bof);
  EXPECT_EQ(Name(), sorted[0]);
  // Key numbers count from the top; relative positions grow with them.
  double last = -1;
  for (int k : {0, 1, 100, 350, 698, 699}) {
    ASSERT_TRUE(OrderGoEdge(wa_, State(), true));
    ASSERT_TRUE(OrderRawSkip(wa_, State(), k));
    uint32_t number = 0;
    ASSERT_EQ(dbfOrderInfo(wa_, 4, &number), 1);
    // Item 4 numbers keys from 1, so k keys past the top is key number k + 1.
    EXPECT_EQ(number, static_cast<uint32_t>(k + 1));
    double f = -1;
    ASSERT_EQ(dbfOrderInfo(wa_, 6, &f), 1);
    EXPECT_GT(f, last) << k;
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
    last = f;
  }
  // Going to a relative position lands near that fraction of the keys.
  double half = 0.5;
  // Item 7 moves to relative position 0.5. The test allows 60 keys either side of the 350th.
  ASSERT_EQ(dbfOrderInfo(wa_, 7, &half), 1);
  uint32_t number = 0;
  ASSERT_EQ(dbfOrderInfo(wa_, 4, &number), 1);
  EXPECT_NEAR(static_cast<double>(number), 350.0, 60.0);
  ExpectSoundTree();
}

TEST_F(NtxOrders, HiddenDeletedRecordsAreSkipped) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  for (const char* n : {"A", "B", "C", "D"}) Append(n);
  // Records 1, 3 and 4 are deleted. Once the task's deleted setting is on, B (record 2) is the
  // only visible record.
  for (uint32_t recno : {1u, 3u, 4u}) {
    ASSERT_EQ(dbfGo(wa_, recno), 1);
    ASSERT_EQ(dbfDelete(wa_), 1);
  }
  engine_.task().deleted = 1;
  // Go top and go bottom stop on the only visible record.
  ASSERT_TRUE(OrderGoEdge(wa_, State(), true));
  EXPECT_EQ(Name(), Padded({"B"})[0]);
  ASSERT_TRUE(OrderGoEdge(wa_, State(), false));
  EXPECT_EQ(Name(), Padded({"B"})[0]);
  EXPECT_FALSE(State().bof);
  // C is deleted, so a plain seek for it fails and ends at end of file.
  EXPECT_TRUE(Seek("C") == false);
  EXPECT_TRUE(State().eof);
  engine_.task().softSeek = 1;
  // A soft seek for the hidden A moves on to the next visible record, B, but does not count as
  // found.
  EXPECT_FALSE(Seek("A"));
  EXPECT_EQ(Name(), Padded({"B"})[0]);
  ASSERT_EQ(dbfGo(wa_, 2), 1);
  ASSERT_EQ(dbfDelete(wa_), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  // With every record deleted and hidden, both go top and go bottom end at end of file.
  EXPECT_TRUE(OrderGoEdge(wa_, State(), true));
  EXPECT_TRUE(State().eof);
  EXPECT_TRUE(OrderGoEdge(wa_, State(), false));
  EXPECT_TRUE(State().eof);
}

TEST_F(NtxOrders, ChangedRecordsMoveInTheOrder) {
  ASSERT_EQ(Index("N.NTX", {}), 1);
  for (const char* n : {"DOG", "CAT", "EMU"}) Append(n);
  ASSERT_EQ(dbfGo(wa_, 1), 1);
  std::string image(State().recordLength, ' ');
  std::memcpy(image.data(), State().record, image.size());
  // Bytes 1 to 3 are the start of NAME, so DOG becomes ANT. After the write and flush, record 1
  // must move from between CAT and EMU to the top.
  image.replace(1, 3, "ANT");
  ASSERT_EQ(dbfPutRec(wa_, reinterpret_cast<const uint8_t*>(image.data())), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  EXPECT_EQ(WalkForward(wa_, 10), Padded({"ANT", "CAT", "EMU"}));
  ExpectSoundTree();
}

TEST_F(NtxOrders, UniqueOrderKeepsTheFirstRecordOfEachKey) {
  IndexLayout layout;
  layout.signature = kSignatureUnique;
  ASSERT_EQ(Index("U.NTX", layout), 1);
  for (const char* n : {"RED", "BLUE", "RED", "GREEN", "BLUE"}) Append(n);
  std::vector<uint32_t> recnos;
  ASSERT_TRUE(OrderGoEdge(wa_, State(), true));
  while (!State().eof) {
    recnos.push_back(State().recno);
    ASSERT_TRUE(OrderRawSkip(wa_, State(), 1));
  }
  // Of RED (1, 3), BLUE (2, 5) and GREEN (4), only the first record of each key is held. The walk
  // in key order therefore gives BLUE 2, GREEN 4, RED 1.
  EXPECT_EQ(recnos, (std::vector<uint32_t>{2, 4, 1}));
  std::vector<uint8_t> red = PaddedKey("RED", 10);
  // The tests expect 2 for record 1, whose RED entry is already there, and 1 for record 3, which
  // the unique order left out.
  EXPECT_EQ(KeyAdd(Order(), red.data(), 1, false), 2);
  EXPECT_EQ(KeyAdd(Order(), red.data(), 3, false), 1);
  // Record 3 gets a key of its own: now it enters the order.
  ASSERT_EQ(dbfGo(wa_, 3), 1);
  std::string image(State().recordLength, ' ');
  std::memcpy(image.data(), State().record, image.size());
  image.replace(1, 10, "WHITE     ");
  ASSERT_EQ(dbfPutRec(wa_, reinterpret_cast<const uint8_t*>(image.data())), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
  // Record 3 now has the unique key WHITE and enters the order. Record 5 stays out behind record
  // 2's BLUE.
  EXPECT_EQ(WalkForward(wa_, 10), Padded({"BLUE", "GREEN", "RED", "WHITE"}));
  ASSERT_TRUE(Flush(Order()));
  EXPECT_TRUE(CheckTree(Order()).ok);
}

TEST_F(NtxOrders, OrderListAddFocusDeleteAndClear) {
  WriteEmptyIndex(dir_ + "ONE.NTX", {});
  IndexLayout byNum;
  byNum.keyExpression = "NUM";
  byNum.keySize = 3;
  WriteEmptyIndex(dir_ + "TWO.NTX", byNum);
  EXPECT_EQ(AddOrder(wa_, dir_ + "ONE"), 1);
  EXPECT_EQ(AddOrder(wa_, dir_ + "TWO.NTX"), 2);
  // The same file again, by its name or in another spelling: no new order.
  EXPECT_EQ(AddOrder(wa_, dir_ + "one.ntx"), 1);
  EXPECT_EQ(CurrentOrder(State())->number, 1);
  EXPECT_EQ(AddOrder(wa_, dir_ + "TWO"), 2);
  EXPECT_EQ(OrderCount(State()), 2);

  char text[300] = {};
  EXPECT_EQ(dbfOrderInfo(wa_, 1, text), 1);
  // The tests read only the first 16 bits of item 1's result here.
  EXPECT_EQ(qrd::GetLe16(reinterpret_cast<uint8_t*>(text)), 2);
  EXPECT_EQ(dbfOrderInfo(wa_, 2, text), 1);
  EXPECT_STREQ(text, "NUM");
  EXPECT_EQ(dbfOrderInfo(wa_, 10, text), 1);
  EXPECT_STREQ(text, "NUM");
  EXPECT_EQ(dbfOrderInfo(wa_, 8, text), 1);
  EXPECT_STREQ(text, "TWO.NTX");
  EXPECT_EQ(dbfOrderInfo(wa_, 17, text), 2);
  EXPECT_EQ(dbfOrderInfo(wa_, 19, text), 3);
  EXPECT_EQ(dbfOrderInfo(wa_, 16, text), 0);
  uint16_t kind = 0;
  EXPECT_EQ(dbfOrderInfo(wa_, 5, &kind), 1);
  EXPECT_EQ(kind, 1);
  // Items 3 and 8 pick an order by the number at the start of the result item.
  VALUE resultItem{};
  // Items 3 and 8 read the order number from the result item. Its type field is 0 again once item
  // 8 has answered.
  wa_->resultItem = &resultItem;
  resultItem.type = 1;
  EXPECT_EQ(dbfOrderInfo(wa_, 8, text), 1);
  EXPECT_STREQ(text, "ONE.NTX");
  EXPECT_EQ(resultItem.type, 0);

  VALUE value{};
  DBORDERINFO info{};
  info.result = &value;
  value.data.i32 = 0;
  // Focus 0 leaves no current order, and the result holds 2. Item 1 then fails, while item 8 still
  // answers.
  EXPECT_EQ(dbfOrderListFocus(wa_, &info), 1);
  EXPECT_EQ(value.data.i16, 2);
  EXPECT_EQ(CurrentOrder(State()), nullptr);
  EXPECT_EQ(dbfOrderInfo(wa_, 1, text), 0);
  EXPECT_EQ(dbfOrderInfo(wa_, 8, text), 1);  // answered without a current order
  value.data.i32 = 7;
  engine_.ClearErrors();
  // Order 7 does not exist, so the focus is refused with kErrOrderSelect.
  EXPECT_EQ(dbfOrderListFocus(wa_, &info), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrOrderSelect);
  value.data.i32 = 1;
  EXPECT_EQ(dbfOrderListFocus(wa_, &info), 1);
  EXPECT_EQ(CurrentOrder(State())->number, 1);

  // Deleting the current order leaves one order and no current order. A second delete then has
  // nothing to delete and fails with kErrOrderSelect, just as a seek with no order does.
  EXPECT_EQ(dbfOrderListDelete(wa_, &info), 1);
  EXPECT_EQ(OrderCount(State()), 1);
  EXPECT_EQ(CurrentOrder(State()), nullptr);
  engine_.ClearErrors();
  EXPECT_EQ(dbfOrderListDelete(wa_, &info), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrOrderSelect);
  VALUE key{};
  key.type = kValueCharacter;
  key.data.text = const_cast<char*>("A");
  EXPECT_EQ(dbfSeek(wa_, 0, &key), 0);
  // After a delete, numbering keeps counting up, and the re-added ONE becomes 3. Only clearing the
  // list restarts numbering at 1.
  EXPECT_EQ(AddOrder(wa_, dir_ + "ONE"), 3);  // numbers are not reused
  EXPECT_EQ(dbfOrderListClear(wa_), 1);
  EXPECT_EQ(OrderCount(State()), 0);
  EXPECT_EQ(AddOrder(wa_, dir_ + "TWO"), 1);
}

TEST_F(NtxOrders, DamagedIndexFilesAreRefused) {
  engine_.ClearErrors();
  // A 100-byte file cannot hold the header, so the open fails with kErrOrderHeadRead.
  dbf::testing::WriteFileBytes(dir_ + "SHORT.NTX", std::vector<uint8_t>(100, 0));
  EXPECT_EQ(AddOrder(wa_, dir_ + "SHORT.NTX"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrOrderHeadRead);

  IndexLayout layout;
  WriteEmptyIndex(dir_ + "BAD.NTX", layout);
  std::vector<uint8_t> bytes = dbf::testing::ReadFileBytes(dir_ + "BAD.NTX");
  // The header's max items field is overwritten with 48, so the file is refused as a bad format
  // and no order is added.
  qrd::PutLe16(bytes.data() + header_offset::kMaxItems, 48);
  dbf::testing::WriteFileBytes(dir_ + "BAD.NTX", bytes);
  EXPECT_EQ(AddOrder(wa_, dir_ + "BAD.NTX"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), kErrIndexFormat);
  EXPECT_EQ(OrderCount(State()), 0);

  // A root page whose count lies: reading it fails with 5100, never a crash.
  WriteEmptyIndex(dir_ + "PAGE.NTX", layout);
  bytes = dbf::testing::ReadFileBytes(dir_ + "PAGE.NTX");
  // The root page starts at kPageSize with its count. A count of 200 lies outside the page, so
  // ReadPage refuses the page.
  qrd::PutLe16(bytes.data() + kPageSize, 200);
  dbf::testing::WriteFileBytes(dir_ + "PAGE.NTX", bytes);
  ASSERT_EQ(AddOrder(wa_, dir_ + "PAGE.NTX"), 1);
  engine_.ClearErrors();
  EXPECT_EQ(FirstKey(Order()), -1);
  EXPECT_EQ(engine_.LastErrorCode(), kErrOrderPageRead);

  // A child pointer back to the root: the descent stops.
  WriteEmptyIndex(dir_ + "LOOP.NTX", layout);
  bytes = dbf::testing::ReadFileBytes(dir_ + "LOOP.NTX");
  uint8_t* root = bytes.data() + kPageSize;
  // With count 1, item 1 holds the rightmost child. Both children point back at the root page
  // itself.
  SetPageCount(root, 1);
  SetItemLeftPage(ItemAt(root, 0), kPageSize);
  SetItemLeftPage(ItemAt(root, 1), kPageSize);
  dbf::testing::WriteFileBytes(dir_ + "LOOP.NTX", bytes);
  // The refused-count order from PAGE.NTX is still open, so this file becomes order 2.
  ASSERT_EQ(AddOrder(wa_, dir_ + "LOOP.NTX"), 2);
  engine_.ClearErrors();
  EXPECT_EQ(FirstKey(Order()), -1);
  EXPECT_EQ(engine_.LastErrorCode(), kErrOrderPageRead);
  EXPECT_FALSE(CheckTree(Order()).ok);

  // An inner page without a right child: a search that goes there fails
  // with 5100 raised, not quietly.
  WriteEmptyIndex(dir_ + "HOLE.NTX", layout);
  bytes = dbf::testing::ReadFileBytes(dir_ + "HOLE.NTX");
  // A third page is added as an empty leaf. The root gets one key of 'M's whose left child is that
  // leaf, and right child offset 0.
  bytes.resize(3 * kPageSize);
  FormatPage(bytes.data() + 2 * kPageSize, GeometryFor(layout.keySize));  // an empty leaf
  root = bytes.data() + kPageSize;
  SetPageCount(root, 1);
  SetItemLeftPage(ItemAt(root, 0), 2 * kPageSize);
  SetItemRecno(ItemAt(root, 0), 1);
  std::memset(ItemKey(ItemAt(root, 0)), 'M', layout.keySize);
  SetItemLeftPage(ItemAt(root, 1), 0);
  dbf::testing::WriteFileBytes(dir_ + "HOLE.NTX", bytes);
  ASSERT_EQ(AddOrder(wa_, dir_ + "HOLE.NTX"), 3);
  engine_.ClearErrors();
  OrderState* hole = FirstOrder(State());
  while (hole != nullptr && hole->number != 3) hole = hole->next;
  ASSERT_NE(hole, nullptr);
  const std::string key(layout.keySize, 'Z');
  // All 'Z's sort above the 'M' key, so the search goes to the right child at offset 0. ReadPage
  // refuses that offset, and the search returns -1 with 5100 raised.
  EXPECT_EQ(Search(*hole, reinterpret_cast<const uint8_t*>(key.data()), layout.keySize), -1);
  EXPECT_EQ(engine_.LastErrorCode(), kErrOrderPageRead);
}

}  // namespace
}  // namespace qrd::ntx

namespace qrd::ntx {
namespace {

// Evaluates text on the current record through dbfCompile and dbfEvalBlock;
// character results as text, numbers in *number.
std::string EvalOn(WORKAREA* wa, const char* text, double* number = nullptr) {
  EXPECT_EQ(dbfCompile(wa, text), 1) << text;
  VALUE block{};
  // dbfCompile leaves the compiled block in the result item. It is taken out before the
  // evaluation, which puts the result into that same item.
  block.data.ptr = wa->resultItem->data.ptr;
  EXPECT_EQ(dbfEvalBlock(wa, &block), 1) << text;
  std::string result;
  if (wa->resultItem->type == kValueDouble) {
    // A double result is copied out through its pointer, and any other result is taken as text of
    // the item's length.
    if (number != nullptr) std::memcpy(number, wa->resultItem->data.ptr, sizeof(double));
  } else {
    result.assign(static_cast<const char*>(wa->resultItem->data.ptr), wa->resultItem->length);
  }
  // The compiled block belongs to the caller and is released after each evaluation.
  qrd::Release(block.data.ptr);
  return result;
}

TEST_F(NtxOrders, ExpressionsSeeTheCurrentOrderAndTheRecordsKeys) {
  IndexLayout byNum;
  byNum.keyExpression = "NUM";
  byNum.keySize = 3;
  ASSERT_EQ(Index("BYNAME.NTX", {}), 1);
  ASSERT_EQ(Index("BYNUM.NTX", byNum), 2);
  Append("PEAR", 7);
  Append("APPLE", -3);
  ASSERT_EQ(dbfGoTop(wa_), 1);
  // The order added last has the focus, so go top follows NUM and finds APPLE with -3.
  EXPECT_EQ(Name(), "APPLE     ");  // the numeric order is current: -3 first

  double number = 0;
  EvalOn(wa_, "ORDER()", &number);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(EvalOn(wa_, "INDEXKEY()"), "NUM");
  EvalOn(wa_, "QKEYVAL('BYNUM')", &number);
  EXPECT_EQ(number, -3);
  // QKEYVAL names a bag whatever its case or extension. It gives a character key as padded text, a
  // numeric key as a number, and an empty string for an unknown bag.
  EXPECT_EQ(EvalOn(wa_, "QKEYVAL('byname.ntx')"), "APPLE     ");
  EXPECT_EQ(EvalOn(wa_, "QKEYVAL('NOSUCH')"), "");

  DBORDERINFO info{};
  VALUE which{};
  info.result = &which;
  which.data.i16 = 0;
  ASSERT_EQ(dbfOrderListFocus(wa_, &info), 1);
  EvalOn(wa_, "ORDER()", &number);
  // With no current order, ORDER() gives 0 and INDEXKEY() gives an empty string.
  EXPECT_EQ(number, 0);
  EXPECT_EQ(EvalOn(wa_, "INDEXKEY()"), "");
}

}  // namespace
}  // namespace qrd::ntx
