// A randomised model test of a table with several orders. Random appends,
// field changes (key changes, also of whole runs of keys), deletes, recalls,
// copies, reopenings and packs run through the driver's exports; after every
// batch the table and each order are compared with an in-memory model: the
// records byte by byte, each index file's tree and entries, walks forward and
// backward in index order by one and by several keys (with and without hidden
// deleted records), and seeks of present and missing keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "driver/dbf/dates.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/ntx_header.h"
#include "driver/ntx/ntx_test_support.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {
namespace {

// Scale of the test: batches per seed, operations per batch.
constexpr int kBatches = 24;
constexpr int kBatchSize = 50;

// Field numbers and the VALUE type codes used to put them.
constexpr uint16_t kName = 1;
constexpr uint16_t kNum = 2;
constexpr uint16_t kBorn = 3;
constexpr uint16_t kFlag = 4;
constexpr uint16_t kTypeDouble = 8;
constexpr uint16_t kTypeDayNumber = 32;
constexpr uint16_t kTypeLogical = 128;
constexpr uint16_t kTypeCharacter = 1024;
constexpr int kNameLength = 10;

// One record of the model.
struct Row {
  std::string name;  // up to 10 characters, stored padded with blanks
  int tenths = 0;    // NUM in tenths: -9999 .. 99999 fit N(6,1)
  std::string born;  // "CCYYMMDD" or 8 blanks
  bool flag = false;
  bool deleted = false;
};

std::string Padded(const std::string& text, size_t length) {
  std::string s = text.substr(0, length);
  s.resize(length, ' ');
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string NumberText(int tenths) {
  char text[16];
  std::snprintf(text, sizeof text, "%6.1f", tenths / 10.0);
  return text;
}

// Model keys: texts whose byte order is the order's key order (ascending).
std::string UpperNameKey(const Row& r) { return Upper(Padded(r.name, kNameLength)); }
std::string NameKey(const Row& r) { return Padded(r.name, kNameLength); }
std::string BornKey(const Row& r) { return r.born; }
std::string NumKey(const Row& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%07d", r.tenths + 100000);
  return text;
}

// What dbfSeek is given to find a row's key.
std::string NameSeek(const Row& r) { return NameKey(r); }
std::string UpperNameSeek(const Row& r) { return UpperNameKey(r); }
std::string BornSeek(const Row& r) { return r.born; }
std::string NumSeek(const Row& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", r.tenths / 10.0);
  return text;
}

struct OrderDef {
  const char* bag;
  const char* key;
  const char* forText;  // null: no FOR condition (the model's FOR is always FLAG)
  bool unique;
  bool descending;
  std::string (*modelKey)(const Row&);
  std::string (*seekText)(const Row&);
};

// Order numbers are 1..6 in this sequence, at creation and after reopening.
const OrderDef kOrders[] = {
    {"BYUPPER", "UPPER(NAME)", nullptr, false, false, UpperNameKey, UpperNameSeek},
    {"BYNUM", "NUM", nullptr, false, false, NumKey, NumSeek},
    {"BYBORN", "BORN", nullptr, false, false, BornKey, BornSeek},
    {"UNIQNAME", "NAME", nullptr, true, false, NameKey, NameSeek},
    {"NUMDOWN", "NUM", nullptr, false, true, NumKey, NumSeek},
    {"FLAGGED", "NAME", "FLAG", false, false, NameKey, NameSeek},
};
constexpr int kOrderCount = static_cast<int>(std::size(kOrders));

struct Entry {
  std::string key;
  uint32_t recno;
  bool operator==(const Entry& o) const { return key == o.key && recno == o.recno; }
  friend void PrintTo(const Entry& e, std::ostream* os) { *os << "[" << e.key << "]#" << e.recno; }
};

// Entry order of an order: by key (reversed when descending), equal keys by
// record number. The driver keeps equal keys in arrival order, so walks are
// compared after sorting each run of equal keys this way.
struct EntryLess {
  bool descending;
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
    return a.recno < b.recno;
  }
};

std::string Describe(const std::vector<Entry>& entries) {
  std::string s;
  for (size_t i = 0; i < entries.size() && i < 40; ++i) {
    s += "[" + entries[i].key + "]#" + std::to_string(entries[i].recno) + " ";
  }
  if (entries.size() > 40) s += "... (" + std::to_string(entries.size()) + ")";
  return s;
}

// The table and its orders as the driver should hold them.
class Model {
 public:
  std::vector<Row> rows;  // record n is rows[n - 1]
  // The unique order's entry of each key: a key enters with the first record
  // that brings it and leaves when that record's key changes; other records
  // with the same key stay out until a rebuild.
  std::map<std::string, uint32_t> uniqueHeld;

  void Append(Row row) {
    uniqueHeld.emplace(NameKey(row), static_cast<uint32_t>(rows.size() + 1));
    rows.push_back(std::move(row));
  }

  void ChangeName(uint32_t recno, const std::string& name) {
    Row& row = rows[recno - 1];
    const std::string oldKey = NameKey(row);
    row.name = name;
    const std::string newKey = NameKey(row);
    if (oldKey == newKey) return;
    auto held = uniqueHeld.find(oldKey);
    if (held != uniqueHeld.end() && held->second == recno) uniqueHeld.erase(held);
    uniqueHeld.emplace(newKey, recno);
  }

  // Pack: deleted records go, the others are renumbered and every order is
  // rebuilt, so the unique order holds the first record of each key.
  void Pack() {
    std::vector<Row> kept;
    for (const Row& r : rows) {
      if (!r.deleted) kept.push_back(r);
    }
    rows.clear();
    uniqueHeld.clear();
    for (const Row& r : kept) Append(r);
  }

  // All entries of an order, in entry order.
  std::vector<Entry> Entries(const OrderDef& def) const {
    std::vector<Entry> out;
    for (uint32_t recno = 1; recno <= rows.size(); ++recno) {
      const Row& row = rows[recno - 1];
      if (def.forText != nullptr && !row.flag) continue;
      if (def.unique) {
        auto held = uniqueHeld.find(NameKey(row));
        if (held == uniqueHeld.end() || held->second != recno) continue;
      }
      out.push_back({def.modelKey(row), recno});
    }
    std::sort(out.begin(), out.end(), EntryLess{def.descending});
    return out;
  }

  bool Visible(uint32_t recno, bool hideDeleted) const {
    return !hideDeleted || !rows[recno - 1].deleted;
  }

  std::string RecordImage(uint32_t recno) const {
    const Row& r = rows[recno - 1];
    return std::string(r.deleted ? "*" : " ") + Padded(r.name, kNameLength) + NumberText(r.tenths) +
           r.born + (r.flag ? "T" : "F");
  }
};

// Where a seek should end: the record, or 0 for end of file, and FOUND.
struct SeekOutcome {
  uint32_t recno = 0;
  bool found = false;
};

// entries: the order's entries as the index file holds them, already found
// equal to the model's apart from the order of equal keys.
SeekOutcome ExpectedSeek(const Model& model, const OrderDef& def, const std::vector<Entry>& entries,
                         const std::string& key, bool softSeek, bool hideDeleted) {
  if (model.rows.empty()) return {};
  size_t p = 0;
  while (p < entries.size() && (def.descending ? entries[p].key > key : entries[p].key < key)) {
    ++p;
  }
  const bool exact = p < entries.size() && entries[p].key == key;
  if (!exact && !softSeek) return {};
  if (p == entries.size()) {
    // Past the last key: a soft seek in a descending order stays on its last key.
    if (!def.descending || entries.empty()) return {};
    p = entries.size() - 1;
  }
  size_t q = p;
  while (q < entries.size() && !model.Visible(entries[q].recno, hideDeleted)) ++q;
  if (q == entries.size()) return {};
  if (q == p) return {entries[q].recno, exact};
  if (entries[q].key == key) return {entries[q].recno, true};
  if (softSeek) return {entries[q].recno, false};
  return {};
}

// ---- the table through the driver's exports ----

uint16_t CreatePeopleTable(WORKAREA* wa, const std::string& path) {
  return dbf::testing::CreateTable(wa, path,
                                   {dbf::testing::Char("NAME", kNameLength),
                                    dbf::testing::Numeric("NUM", 6, 1),
                                    {"BORN", kTypeDayNumber, 'D', 8, 0},
                                    {"FLAG", kTypeLogical, 'L', 1, 0}});
}

uint16_t PutName(WORKAREA* wa, const std::string& name) {
  std::string text = name;
  VALUE v{};
  v.type = kTypeCharacter;
  v.data.text = text.data();
  return dbfPutValue(wa, kName, &v);
}

uint16_t PutNum(WORKAREA* wa, int tenths) {
  VALUE v{};
  v.type = kTypeDouble;
  v.data.number = tenths / 10.0;
  return dbfPutValue(wa, kNum, &v);
}

uint16_t PutBorn(WORKAREA* wa, int32_t dayNumber) {
  VALUE v{};
  v.type = kTypeDayNumber;
  v.data.i32 = dayNumber;
  return dbfPutValue(wa, kBorn, &v);
}

uint16_t PutFlag(WORKAREA* wa, bool flag) {
  VALUE v{};
  v.type = kTypeLogical;
  v.data.i32 = flag ? 1 : 0;
  return dbfPutValue(wa, kFlag, &v);
}

// dbfOrderCreate of an order in directory dir.
uint16_t CreateOrder(WORKAREA* wa, const std::string& dir, const OrderDef& def) {
  DBORDERCONDINFO condition{};
  condition.forText = def.forText;
  condition.descending = def.descending ? 1 : 0;
  VALUE keyValue{};
  keyValue.data.ptr = const_cast<char*>(def.key);
  VALUE result{};
  DBORDERCREATEINFO info{};
  info.condition = &condition;
  const std::string bag = dir + def.bag;
  info.bagName = bag.c_str();
  info.flags = def.unique ? 1 : 0;
  info.result = &result;
  info.keyExpression = &keyValue;
  return dbfOrderCreate(wa, &info);
}

// One run: the seed of the random operations and the number of records the
// table has when the orders are built (a large table starts with deeper trees).
struct ModelCase {
  uint32_t seed;
  int initialRecords;
  friend void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.initialRecords << " records";
  }
};

class OrderModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    rng_.seed(GetParam().seed);
    dir_ = dbf::testing::ScratchDir();
    path_ = dir_ + "PEOPLE.DBF";
    wa_ = engine_.NewWorkArea(1);
    ASSERT_EQ(CreatePeopleTable(wa_, path_), 1);
    for (int i = 0; i < GetParam().initialRecords; ++i) AppendRandom();
    ASSERT_EQ(dbfFlush(wa_), 1);
    for (const OrderDef& def : kOrders) ASSERT_EQ(CreateOrder(wa_, dir_, def), 1) << def.bag;
    Focus(0);
  }

  void TearDown() override { dbfClose(wa_); }

  dbf::TableState& Table() { return *dbf::StateOf(wa_); }

  // ---- random values ----

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Random(1, 100) <= percent; }

  std::string RandomName() {
    static const char* const kPool[] = {"Anna", "anna", "ANNA", "Bert",      "bert", "Carla",
                                        "Dora", "dora", "Emil", "Fritz",     "Ida",  "Jan",
                                        "Karl", "Lena", "Zoe",  "Gustavson", "",     "zoe"};
    if (Chance(75)) return kPool[Random(0, static_cast<int>(std::size(kPool)) - 1)];
    std::string s(static_cast<size_t>(Random(1, kNameLength)), ' ');
    for (char& c : s) c = "abcxyzABCXYZ"[Random(0, 11)];
    return s;
  }
  int RandomTenths() {
    if (Chance(10)) return Random(-9999, 99999);
    return Random(-300, 300);
  }
  // A date as "CCYYMMDD" (blank now and then) and its day number (0 = blank).
  std::pair<std::string, int32_t> RandomDate() {
    if (Chance(8)) return {std::string(8, ' '), 0};
    const int year = Random(1998, 2001), month = Random(1, 12), day = Random(1, 28);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return {text, dbf::DayNumber(year, month, day)};
  }
  uint32_t RandomRecord() {
    return static_cast<uint32_t>(Random(1, static_cast<int>(model_.rows.size())));
  }

  // ---- operations ----

  void Log(const std::string& what) { log_.push_back(what); }

  void AppendRandom() {
    ASSERT_EQ(dbfAppend(wa_, 0), 0);
    Row row;
    row.name = RandomName();
    row.tenths = RandomTenths();
    const auto date = RandomDate();
    row.born = date.first;
    row.flag = Chance(50);
    ASSERT_EQ(PutName(wa_, row.name), 1);
    ASSERT_EQ(PutNum(wa_, row.tenths), 1);
    ASSERT_EQ(PutBorn(wa_, date.second), 1);
    ASSERT_EQ(PutFlag(wa_, row.flag), 1);
    model_.Append(row);
    Log("append #" + std::to_string(model_.rows.size()) + " [" + row.name + "] " +
        std::to_string(row.tenths) + " " + row.born + (row.flag ? " T" : " F"));
  }

  void GoTo(uint32_t recno) { ASSERT_EQ(dbfGo(wa_, recno), 1); }

  void ChangeRandom() {
    const uint32_t recno = RandomRecord();
    GoTo(recno);
    Row& row = model_.rows[recno - 1];
    const int fields = Random(1, 2);
    for (int i = 0; i < fields; ++i) {
      switch (Random(1, 4)) {
        case kName: {
          const std::string name = RandomName();
          ASSERT_EQ(PutName(wa_, name), 1);
          model_.ChangeName(recno, name);
          Log("#" + std::to_string(recno) + " NAME=[" + name + "]");
          break;
        }
        case kNum:
          row.tenths = RandomTenths();
          ASSERT_EQ(PutNum(wa_, row.tenths), 1);
          Log("#" + std::to_string(recno) + " NUM=" + std::to_string(row.tenths));
          break;
        case kBorn: {
          const auto date = RandomDate();
          row.born = date.first;
          ASSERT_EQ(PutBorn(wa_, date.second), 1);
          Log("#" + std::to_string(recno) + " BORN=" + row.born);
          break;
        }
        default:
          row.flag = !row.flag;
          ASSERT_EQ(PutFlag(wa_, row.flag), 1);
          Log("#" + std::to_string(recno) + " FLAG=" + (row.flag ? "T" : "F"));
          break;
      }
    }
  }

  // Changes every record whose name is one of the names with the upper-case
  // form of a random record's name: a run of equal keys leaves its leaves.
  void RenameAll() {
    const std::string upper = UpperNameKey(model_.rows[RandomRecord() - 1]);
    const std::string name = RandomName();
    Log("rename all [" + upper + "] to [" + name + "]");
    for (uint32_t recno = 1; recno <= model_.rows.size(); ++recno) {
      if (UpperNameKey(model_.rows[recno - 1]) != upper) continue;
      GoTo(recno);
      ASSERT_EQ(PutName(wa_, name), 1);
      model_.ChangeName(recno, name);
    }
  }

  // Gives every record whose NUM lies in a range new random numbers, so that
  // whole leaves of the numeric orders empty out. Now and then the range
  // starts at the lowest number and all of them move above it: the keys
  // leave one side of the tree and its root may lose its only separator.
  void RenumberRange() {
    int from = model_.rows[RandomRecord() - 1].tenths;
    if (Chance(25)) {
      for (const Row& row : model_.rows) from = std::min(from, row.tenths);
    }
    const int to = from + Random(0, Chance(30) ? 600 : 150);
    const bool upwards = Chance(50);
    Log("renumber " + std::to_string(from) + ".." + std::to_string(to) +
        (upwards ? " upwards" : ""));
    for (uint32_t recno = 1; recno <= model_.rows.size(); ++recno) {
      Row& row = model_.rows[recno - 1];
      if (row.tenths < from || row.tenths > to) continue;
      GoTo(recno);
      row.tenths = upwards ? std::min(to + Random(1, 300), 99999) : RandomTenths();
      ASSERT_EQ(PutNum(wa_, row.tenths), 1);
    }
  }

  // Sets FLAG of every record whose name sorts at or below (or above) a
  // random record's name: a run of keys enters or leaves the FOR order.
  void FlagRange() {
    const std::string bound = NameKey(model_.rows[RandomRecord() - 1]);
    const bool below = Chance(70);
    const bool flag = Chance(40);
    Log(std::string("flag ") + (flag ? "T" : "F") + (below ? " up to [" : " from [") + bound + "]");
    for (uint32_t recno = 1; recno <= model_.rows.size(); ++recno) {
      Row& row = model_.rows[recno - 1];
      if (below ? NameKey(row) > bound : NameKey(row) < bound) continue;
      GoTo(recno);
      row.flag = flag;
      ASSERT_EQ(PutFlag(wa_, flag), 1);
    }
  }

  void DeleteOrRecall(bool del) {
    const uint32_t recno = RandomRecord();
    GoTo(recno);
    ASSERT_EQ(del ? dbfDelete(wa_) : dbfRecall(wa_), 1);
    model_.rows[recno - 1].deleted = del;
    Log(std::string(del ? "delete #" : "recall #") + std::to_string(recno));
  }

  // Appends a copy of a record (status byte included); its keys go into the
  // orders at once.
  void AppendCopy() {
    const uint32_t recno = RandomRecord();
    GoTo(recno);
    ASSERT_EQ(dbfAppend(wa_, 1), 0);
    model_.Append(model_.rows[recno - 1]);
    Log("copy #" + std::to_string(recno) + " to #" + std::to_string(model_.rows.size()));
  }

  void Focus(uint16_t number) {
    VALUE result{};
    result.data.i16 = static_cast<int16_t>(number);
    DBORDERINFO info{};
    info.result = &result;
    ASSERT_EQ(dbfOrderListFocus(wa_, &info), 1) << "order " << number;
  }

  void Reopen() {
    Log("reopen");
    ASSERT_EQ(dbfClose(wa_), 1);
    DBOPENINFO info{};
    info.fileName = path_.c_str();
    info.alias = "T";
    ASSERT_EQ(dbfOpen(wa_, &info), 1);
    for (int i = 0; i < kOrderCount; ++i) {
      ASSERT_EQ(testing::AddOrder(wa_, dir_ + kOrders[i].bag), i + 1) << kOrders[i].bag;
    }
    Focus(0);
  }

  void Pack() {
    Log("pack");
    ASSERT_EQ(dbfPack(wa_), 1);
    model_.Pack();
  }

  void RandomOperation() {
    if (Chance(10)) {
      const int order = Random(0, kOrderCount);
      Log("focus " + std::to_string(order));
      Focus(static_cast<uint16_t>(order));
    }
    const int pick = Random(1, 1000);
    if (model_.rows.empty() || pick <= 350) {
      AppendRandom();
    } else if (pick <= 700) {
      ChangeRandom();
    } else if (pick <= 820) {
      DeleteOrRecall(true);
    } else if (pick <= 920) {
      DeleteOrRecall(false);
    } else if (pick <= 960) {
      AppendCopy();
    } else if (pick <= 966) {
      RenameAll();
    } else if (pick <= 972) {
      RenumberRange();
    } else if (pick <= 978) {
      FlagRange();
    } else if (pick <= 990) {
      ASSERT_EQ(dbfFlush(wa_), 1);
      Log("commit");
    } else if (pick <= 996) {
      Reopen();
    } else {
      Pack();
    }
  }

  // ---- checks ----

  uint32_t Recno() {
    VALUE v{};
    EXPECT_EQ(dbfRecno(wa_, &v), 1);
    return static_cast<uint32_t>(v.data.i32);
  }
  bool Flag(uint16_t (*read)(WORKAREA*, int32_t*)) {
    int32_t flag = 0;
    EXPECT_EQ(read(wa_, &flag), 1);
    return flag != 0;
  }

  // Entries for the record numbers of a walk or of the index file, in the
  // order given.
  std::vector<Entry> EntriesOf(const OrderDef& def, const std::vector<uint32_t>& recnos) {
    std::vector<Entry> out;
    for (uint32_t recno : recnos) {
      if (recno == 0 || recno > model_.rows.size()) {
        ADD_FAILURE() << def.bag << ": record " << recno << " does not exist";
        return out;
      }
      out.push_back({def.modelKey(model_.rows[recno - 1]), recno});
    }
    return out;
  }

  // The same with each run of equal keys in record order; fails when the
  // keys are out of order.
  std::vector<Entry> Normalised(const OrderDef& def, const std::vector<uint32_t>& recnos) {
    std::vector<Entry> out = EntriesOf(def, recnos);
    const EntryLess less{def.descending};
    for (size_t i = 1; i < out.size(); ++i) {
      if (out[i].key != out[i - 1].key && less(out[i], out[i - 1])) {
        ADD_FAILURE() << def.bag << ": key [" << out[i].key << "] of record " << out[i].recno
                      << " comes after [" << out[i - 1].key << "]";
        break;
      }
    }
    std::stable_sort(out.begin(), out.end(), less);
    return out;
  }

  void CheckRecords() {
    uint32_t count = 0;
    ASSERT_EQ(dbfRecCount(wa_, &count), 1);
    ASSERT_EQ(count, model_.rows.size());
    std::string image(Table().recordLength, '\0');
    for (uint32_t recno = 1; recno <= count; ++recno) {
      GoTo(recno);
      VALUE v{};
      v.data.ptr = image.data();
      ASSERT_EQ(dbfGetValue(wa_, 0, &v, 0), 1);
      ASSERT_EQ(image, model_.RecordImage(recno)) << "record " << recno;
    }
  }

  // The index file itself: a sound tree whose entries are the model's.
  void CheckIndexFile(int index) {
    const OrderDef& def = kOrders[index];
    OrderState* order = FindOrder(Table(), static_cast<uint16_t>(index + 1));
    ASSERT_NE(order, nullptr) << def.bag;
    ASSERT_TRUE(Flush(*order)) << def.bag;
    TreeReport report = CheckTree(*order);
    ASSERT_TRUE(report.ok) << def.bag << ": " << report.problem;
    CheckEntriesAgainstTable(*order, report);
    ASSERT_TRUE(report.ok) << def.bag << ": " << report.problem;
    std::vector<uint32_t> recnos;
    for (const IndexEntry& e : report.entries) recnos.push_back(e.recno);
    const std::vector<Entry> expected = model_.Entries(def);
    const std::vector<Entry> actual = Normalised(def, recnos);
    indexed_[index] = EntriesOf(def, recnos);
    ASSERT_EQ(actual, expected) << def.bag << " holds " << Describe(actual) << "\nexpected "
                                << Describe(expected);
    if (def.forText != nullptr) {
      EXPECT_EQ(HeaderForKeyCount(order->header), expected.size()) << def.bag << ": FOR key count";
    }
  }

  // The record numbers of an order's visible entries, in the order of its
  // index file (whose contents CheckIndexFile has compared with the model).
  std::vector<uint32_t> VisibleRecnos(int index, bool hideDeleted) {
    std::vector<uint32_t> out;
    for (const Entry& e : indexed_[index]) {
      if (model_.Visible(e.recno, hideDeleted)) out.push_back(e.recno);
    }
    return out;
  }

  // Walks the order with skips of stride records from the top down to the
  // end of file (or from the bottom up to the beginning when stride < 0).
  std::vector<uint32_t> Walk(int32_t stride, bool hideDeleted) {
    // The engine's skip over hidden records is the filtered skip.
    auto skip = hideDeleted ? dbfSkipFilter : dbfSkip;
    const size_t limit = model_.rows.size() + 2;
    std::vector<uint32_t> seen;
    EXPECT_EQ(stride > 0 ? dbfGoTop(wa_) : dbfGoBottom(wa_), 1);
    while (!Flag(dbfEof) && seen.size() < limit) {
      seen.push_back(Recno());
      EXPECT_EQ(skip(wa_, stride), 1);
      if (stride < 0 && Flag(dbfBof)) break;
    }
    return seen;
  }

  void CheckWalks(int index, bool hideDeleted) {
    const std::string what =
        std::string(kOrders[index].bag) + (hideDeleted ? " hiding deleted" : "");
    const std::vector<uint32_t> expected = VisibleRecnos(index, hideDeleted);
    ASSERT_EQ(Walk(1, hideDeleted), expected) << what << " forward";

    // From the end of file one step back reaches the last entry.
    auto skip = hideDeleted ? dbfSkipFilter : dbfSkip;
    if (!expected.empty()) {
      ASSERT_EQ(skip(wa_, -1), 1);
      ASSERT_FALSE(Flag(dbfEof)) << what << " back from the end";
      ASSERT_EQ(Recno(), expected.back()) << what << " back from the end";
    }

    std::vector<uint32_t> backward = Walk(-1, hideDeleted);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(backward, expected) << what << " backward";

    const int32_t stride = Random(2, 7);
    std::vector<uint32_t> strided;
    for (size_t i = 0; i < expected.size(); i += static_cast<size_t>(stride)) {
      strided.push_back(expected[i]);
    }
    ASSERT_EQ(Walk(stride, hideDeleted), strided) << what << " forward by " << stride;
    strided.clear();
    for (size_t i = expected.size(); i > 0; i -= std::min(i, static_cast<size_t>(stride))) {
      strided.push_back(expected[i - 1]);
    }
    ASSERT_EQ(Walk(-stride, hideDeleted), strided) << what << " backward by " << stride;
  }

  void CheckSeek(int index, const Row& probe, bool softSeek, bool hideDeleted) {
    const OrderDef& def = kOrders[index];
    const std::string text = def.seekText(probe);
    const SeekOutcome want =
        ExpectedSeek(model_, def, indexed_[index], def.modelKey(probe), softSeek, hideDeleted);
    engine_.task().softSeek = softSeek ? 1 : 0;
    VALUE key{};
    key.type = kTypeCharacter;
    std::string buffer = text;
    key.data.text = buffer.data();
    key.length = static_cast<uint16_t>(buffer.size());
    const uint16_t r = dbfSeek(wa_, 0, &key);
    engine_.task().softSeek = 0;
    ASSERT_EQ(r, 1) << def.bag << " seek [" << text << "]";
    const bool eof = Flag(dbfEof);
    const std::string what = std::string(def.bag) + " seek [" + text + "]" +
                             (softSeek ? " soft" : "") + (hideDeleted ? " hiding deleted" : "");
    ASSERT_EQ(Flag(dbfFound), want.found) << what;
    ASSERT_EQ(eof, want.recno == 0) << what;
    if (!eof) {
      ASSERT_EQ(Recno(), want.recno) << what;
    }
  }

  void CheckSeeks(int index, bool hideDeleted) {
    const OrderDef& def = kOrders[index];
    for (int i = 0; i < 3 && !model_.rows.empty(); ++i) {
      CheckSeek(index, model_.rows[RandomRecord() - 1], false, hideDeleted);
    }
    for (int i = 0; i < 3; ++i) {
      Row probe;
      probe.name = RandomName();
      probe.tenths = RandomTenths();
      probe.born = RandomDate().first;
      const std::string key = def.modelKey(probe);
      const bool present = std::any_of(model_.rows.begin(), model_.rows.end(),
                                       [&](const Row& r) { return def.modelKey(r) == key; });
      if (!present) CheckSeek(index, probe, Chance(50), hideDeleted);
    }
  }

  void CheckAll() {
    ASSERT_EQ(dbfFlush(wa_), 1);
    CheckRecords();
    for (int i = 0; i < kOrderCount; ++i) CheckIndexFile(i);
    const bool hideDeleted = Chance(40);
    engine_.task().deleted = hideDeleted ? 1 : 0;
    for (int i = 0; i < kOrderCount && !HasFatalFailure(); ++i) {
      Focus(static_cast<uint16_t>(i + 1));
      CheckWalks(i, hideDeleted);
      if (!HasFatalFailure()) CheckSeeks(i, hideDeleted);
    }
    engine_.task().deleted = 0;
    Focus(0);
    EXPECT_TRUE(engine_.errors().empty()) << "error " << engine_.LastErrorCode() << " raised";
  }

  std::string RecentOperations() const {
    std::string s;
    const size_t from = log_.size() > 60 ? log_.size() - 60 : 0;
    for (size_t i = from; i < log_.size(); ++i) s += "  " + log_[i] + "\n";
    return s;
  }

  qrd::testing::FakeEngine engine_;
  std::mt19937 rng_;
  std::string dir_;
  std::string path_;
  WORKAREA* wa_ = nullptr;
  Model model_;
  std::vector<std::string> log_;
  // Each order's entries in the order of its index file, from the last check.
  std::vector<Entry> indexed_[kOrderCount];
};

TEST_P(OrderModelTest, OrdersFollowRandomChangesOfTheTable) {
  CheckAll();
  ASSERT_FALSE(HasFailure()) << "after the orders were created";
  for (int batch = 1; batch <= kBatches; ++batch) {
    for (int op = 0; op < kBatchSize && !HasFatalFailure(); ++op) RandomOperation();
    if (!HasFatalFailure()) CheckAll();
    ASSERT_FALSE(HasFailure()) << "batch " << batch << " of seed " << GetParam().seed
                               << ", last operations:\n"
                               << RecentOperations();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OrderModelTest,
                         ::testing::Values(ModelCase{1, 30}, ModelCase{2, 30}, ModelCase{3, 0},
                                           ModelCase{4, 51}, ModelCase{5, 400}, ModelCase{6, 2700}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           return "Seed" + std::to_string(info.param.seed) + "From" +
                                  std::to_string(info.param.initialRecords) + "Records";
                         });

// A record whose key stays the same enters and leaves an order with a FOR
// condition when only the condition's answer changes, and the FOR key count
// follows.
TEST(ForConditionOrder, FollowsAChangeOfTheConditionAlone) {
  qrd::testing::FakeEngine engine;
  const std::string dir = dbf::testing::ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  ASSERT_EQ(CreatePeopleTable(wa, dir + "PEOPLE.DBF"), 1);
  const std::pair<const char*, bool> people[] = {{"Anna", true}, {"Bert", false}, {"Carl", true}};
  for (const auto& [name, flag] : people) {
    ASSERT_EQ(dbfAppend(wa, 0), 0);
    ASSERT_EQ(PutName(wa, name), 1);
    ASSERT_EQ(PutFlag(wa, flag), 1);
  }
  const OrderDef& flagged = kOrders[kOrderCount - 1];
  ASSERT_NE(flagged.forText, nullptr);
  ASSERT_EQ(CreateOrder(wa, dir, flagged), 1);
  using Names = std::vector<std::string>;
  EXPECT_EQ(testing::WalkForward(wa, kNameLength), (Names{"Anna      ", "Carl      "}));

  ASSERT_EQ(dbfGo(wa, 2), 1);
  ASSERT_EQ(PutFlag(wa, true), 1);
  ASSERT_EQ(dbfGo(wa, 1), 1);
  ASSERT_EQ(PutFlag(wa, false), 1);
  ASSERT_EQ(dbfFlush(wa), 1);
  EXPECT_EQ(testing::WalkForward(wa, kNameLength), (Names{"Bert      ", "Carl      "}));

  OrderState& order = *CurrentOrder(*dbf::StateOf(wa));
  ASSERT_TRUE(Flush(order));
  TreeReport report = CheckTree(order);
  CheckEntriesAgainstTable(order, report);
  EXPECT_TRUE(report.ok) << report.problem;
  EXPECT_EQ(HeaderForKeyCount(order.header), 2u);
  EXPECT_TRUE(engine.errors().empty());
  dbfClose(wa);
}

}  // namespace
}  // namespace qrd::ntx
