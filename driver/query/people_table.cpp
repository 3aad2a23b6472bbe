/*
 * Creates a people table (name, a numeric with one decimal, a date and a logical flag) with five
 * orders, appends rows, and keeps an in-memory model that predicts what the driver should return.
 * The model builds comparable keys, applies scopes and hiding rules, and yields the record numbers
 * an order walk should visit and those that should be visible. Order 0 is record order and order n
 * is the nth entry of kPeopleOrders. PeopleConditions pairs condition texts with predicates over
 * model rows, so the records a condition selects can be checked against the model.
 */
#include "driver/query/people_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "driver/dbf/dates.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"

namespace qrd::query::testing {
namespace {

// Type codes placed in VALUE.type by the Put helpers and used in the table's field list.
constexpr uint16_t kTypeDouble = 8;
constexpr uint16_t kTypeDayNumber = 32;
constexpr uint16_t kTypeLogical = 128;
constexpr uint16_t kTypeCharacter = 1024;

// The non-exact comparison of the expression language: over the shorter
// length, a shorter left side sorting first when both agree that far.
int NonExactCompare(const std::string& a, const std::string& b) {
  // Comparing "SMITH" with "SM" gives 0; "SM" with "SMITH" gives -1.
  const size_t n = std::min(a.size(), b.size());
  const int c = a.compare(0, n, b, 0, n);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : 0;
}

int TenthsOf(const std::string& text) {
  // "20.5" gives 205 and "-0.5" gives -5.
  return static_cast<int>(std::lround(std::strtod(text.c_str(), nullptr) * 10));
}

}  // namespace

std::string Padded(const std::string& text, size_t length) {
  // Truncates or pads with spaces: Padded("AB", 4) is "AB  ".
  std::string s = text.substr(0, length);
  s.resize(length, ' ');
  return s;
}

// Each entry is bag name, key expression, FOR text or null, descending, key type. FLAGGED holds
// only rows whose FLAG is set.
const std::vector<OrderDef> kPeopleOrders = {
    {"BYNAME", "NAME", nullptr, false, 'C'},
    {"BYNUM", "NUM", nullptr, false, 'N'},
    {"NUMDOWN", "NUM", nullptr, true, 'N'},
    {"BYBORN", "BORN", nullptr, false, 'D'},
    {"FLAGGED", "NAME", "FLAG", false, 'C'},
};

std::string ModelKey(const OrderDef& def, const Row& row) {
  switch (def.keyType) {
    case 'N': {
      char text[16];
      // Adding 100000 keeps the key positive, so the keys sort correctly as text: -50 tenths gives
      // "0099950" and 50 gives "0100050".
      std::snprintf(text, sizeof text, "%07d", row.tenths + 100000);
      return text;
    }
    case 'D':
      return row.born;
    default:
      return Padded(row.name, kNameLength);
  }
}

bool ModelScope::Allows(const OrderDef& def, const Row& row) const {
  if (!set) return true;
  switch (def.keyType) {
    case 'N': {
      const int top = TenthsOf(this->top);
      // With no bottom, only an exact top matches. With a bottom, the range is inclusive: top "2"
      // and bottom "5" allow 20 to 50 tenths.
      if (!hasBottom) return row.tenths == top;
      return row.tenths >= top && row.tenths <= TenthsOf(bottom);
    }
    case 'D':
      if (!hasBottom) return row.born == this->top;
      return row.born >= this->top && row.born <= bottom;
    default: {
      const std::string name = Padded(row.name, kNameLength);
      // Character scopes use the non-exact compare, so a top of "SM" admits every name beginning
      // with SM.
      if (!hasBottom) return NonExactCompare(name, this->top) == 0;
      return NonExactCompare(name, this->top) >= 0 && NonExactCompare(name, bottom) <= 0;
    }
  }
}

int32_t PeopleModel::HiddenReason(int order, uint32_t recno) const {
  const Row& row = rows[recno - 1];
  // The first rule that hides the row gives its code: scope 1 (only when scopeConditions is set),
  // filter 3, deleted 4, query 5; 0 means visible.
  if (order > 0 && scopeConditions && !scopes[order].Allows(kPeopleOrders[order - 1], row)) {
    return 1;
  }
  if (filter && !filter(row, recno)) return 3;
  if (hideDeleted && row.deleted) return 4;
  if (query && !query(row, recno)) return 5;
  return 0;
}

std::vector<uint32_t> PeopleModel::Walk(int order) const {
  std::vector<uint32_t> out;
  for (uint32_t recno = 1; recno <= rows.size(); ++recno) {
    // Orders with a FOR text skip rows whose flag is clear.
    if (order > 0 && kPeopleOrders[order - 1].forText != nullptr && !rows[recno - 1].flag) continue;
    out.push_back(recno);
  }
  if (order == 0) return out;
  const OrderDef& def = kPeopleOrders[order - 1];
  // The stable sort keeps equal keys in ascending record order, descending orders included.
  std::stable_sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) {
    const std::string ka = ModelKey(def, rows[a - 1]), kb = ModelKey(def, rows[b - 1]);
    return def.descending ? ka > kb : ka < kb;
  });
  return out;
}

std::vector<uint32_t> PeopleModel::Visible(int order) const {
  std::vector<uint32_t> out;
  for (uint32_t recno : Walk(order)) {
    // The scope applies here whether or not scopeConditions is set.
    if (order > 0 && !scopes[order].Allows(kPeopleOrders[order - 1], rows[recno - 1])) continue;
    if (HiddenReason(order, recno) == 0) out.push_back(recno);
  }
  return out;
}

uint16_t CreatePeopleTable(WORKAREA* wa, const std::string& path, const char* alias) {
  return dbf::testing::CreateTable(wa, path,
                                   {dbf::testing::Char("NAME", kNameLength),
                                    dbf::testing::Numeric("NUM", 6, 1),
                                    {"BORN", kTypeDayNumber, 'D', 8, 0},
                                    {"FLAG", kTypeLogical, 'L', 1, 0}},
                                   alias);
}

uint16_t CreatePeopleOrder(WORKAREA* wa, const std::string& dir, const OrderDef& def) {
  DBORDERCONDINFO condition{};
  condition.forText = def.forText;
  condition.descending = def.descending ? 1 : 0;
  VALUE keyValue{};
  // The key text travels as a pointer in data.ptr; the const_cast only fits the VALUE field.
  keyValue.data.ptr = const_cast<char*>(def.key);
  VALUE result{};
  DBORDERCREATEINFO info{};
  info.condition = &condition;
  // The bag path is dir and the bag name joined without a separator, so dir must end with one.
  const std::string bag = dir + def.bag;
  info.bagName = bag.c_str();
  info.result = &result;
  info.keyExpression = &keyValue;
  return dbfOrderCreate(wa, &info);
}

uint16_t PutName(WORKAREA* wa, const std::string& name) {
  // The copy gives data.text a writable buffer.
  std::string text = name;
  VALUE v{};
  v.type = kTypeCharacter;
  v.data.text = text.data();
  return dbfPutValue(wa, kName, &v);
}

uint16_t PutNum(WORKAREA* wa, int tenths) {
  VALUE v{};
  v.type = kTypeDouble;
  // 205 tenths is stored as 20.5.
  v.data.number = tenths / 10.0;
  return dbfPutValue(wa, kNum, &v);
}

uint16_t PutBorn(WORKAREA* wa, const std::string& ccyymmdd) {
  int32_t day = 0;
  dbf::DayNumberOfText(ccyymmdd.c_str(), &day);
  VALUE v{};
  v.type = kTypeDayNumber;
  v.data.i32 = day;
  return dbfPutValue(wa, kBorn, &v);
}

uint16_t PutFlag(WORKAREA* wa, bool flag) {
  VALUE v{};
  v.type = kTypeLogical;
  v.data.i32 = flag ? 1 : 0;
  return dbfPutValue(wa, kFlag, &v);
}

uint16_t AppendRow(WORKAREA* wa, const Row& row) {
  if (dbfAppend(wa, 0) != 0) return 0;
  if (!PutName(wa, row.name) || !PutNum(wa, row.tenths) || !PutBorn(wa, row.born) ||
      !PutFlag(wa, row.flag)) {
    return 0;
  }
  // Deletion follows the stored values; the first failing step returns 0.
  if (row.deleted && !dbfDelete(wa)) return 0;
  return 1;
}

const std::vector<ModelCondition>& PeopleConditions() {
  // Built once on first call. Each predicate gives the expected result for its condition on a
  // model row and record number: "NUM > 20" is tenths > 200.
  static const std::vector<ModelCondition> kConditions = {
      {"NUM > 20", [](const Row& r, uint32_t) { return r.tenths > 200; }},
      {"FLAG", [](const Row& r, uint32_t) { return r.flag; }},
      {"NAME >= \"C\"",
       [](const Row& r, uint32_t) { return NonExactCompare(Padded(r.name, kNameLength), "C") >= 0; }},
      {".NOT. FLAG .AND. NUM < 50", [](const Row& r, uint32_t) { return !r.flag && r.tenths < 500; }},
      {"SUBSTR(NAME,1,1) = \"A\"", [](const Row& r, uint32_t) { return !r.name.empty() && r.name[0] == 'A'; }},
      {"RECNO() > 100", [](const Row&, uint32_t recno) { return recno > 100; }},
      {"DELETED()", [](const Row& r, uint32_t) { return r.deleted; }},
      {"BORN >= STOD(\"19800101\")", [](const Row& r, uint32_t) { return r.born >= "19800101"; }},
      {".T.", [](const Row&, uint32_t) { return true; }},
      {".F.", [](const Row&, uint32_t) { return false; }},
      {"NUM >= -5 .AND. NUM <= 5",
       [](const Row& r, uint32_t) { return r.tenths >= -50 && r.tenths <= 50; }},
  };
  return kConditions;
}

}  // namespace qrd::query::testing
