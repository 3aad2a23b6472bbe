/*
 * Drives a scratch PEOPLE table for the query tests through the driver's exports. It writes
 * records as fixed-width text bodies, rewrites them, and creates and focuses orders. Matching
 * evaluates a condition record by record as the reference answer, and QueryBits reads each bit
 * through dbfGetQueryBit. The two Visible walks skip with the filter, forward from the top or
 * backward from the bottom, and Count asks dbfQueryCount. Every reader moves the current record,
 * so callers position again afterwards when they depend on it.
 */
#include "driver/query/query_test_table.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "driver/expr/expression.h"

namespace qrd::query::testing {

using dbf::testing::FieldDefinition;

QueryTable::QueryTable(qrd::testing::FakeEngine& engine) : engine_(engine) {
  dir_ = dbf::testing::ScratchDir();
  wa_ = engine.NewWorkArea(1);
  // NAME is six characters wide here; Body's format matches these widths, 6 + 6 + 8 + 1 bytes.
  EXPECT_EQ(dbf::testing::CreateTable(wa_, dir_ + "/people.dbf",
                                      {dbf::testing::Char("NAME", 6),
                                       dbf::testing::Numeric("NUM", 6, 1),
                                       FieldDefinition{"BORN", 32, 'D', 8, 0},
                                       FieldDefinition{"FLAG", 128, 'L', 1, 0}},
                                      "PEOPLE"),
            1);
}

QueryTable::~QueryTable() { dbfClose(wa_); }

std::string QueryTable::Body(const QueryRow& row) {
  char body[64];
  // Example: {"N3", 300, "20200103", 'T'} gives "N3    " "  30.0" "20200103" "T". The name is
  // padded or cut to six, and tenths / 10.0 puts the decimal back.
  std::snprintf(body, sizeof body, "%-6.6s%6.1f%-8.8s%c", row.name.c_str(), row.tenths / 10.0,
                row.born.c_str(), row.flag);
  return body;
}

void QueryTable::Append(const QueryRow& row) {
  dbf::testing::AppendRecord(wa_, Body(row));
  if (row.deleted) {
    EXPECT_EQ(dbfDelete(wa_), 1);
  }
  EXPECT_EQ(dbfFlush(wa_), 1);
}

void QueryTable::Rewrite(uint32_t recno, const QueryRow& row) {
  ASSERT_EQ(dbfGo(wa_, recno), 1);
  // dbfPutRec takes the whole record image, so the body follows the deletion byte: "*" when
  // deleted, a blank otherwise.
  std::string image = (row.deleted ? "*" : " ") + Body(row);
  ASSERT_EQ(dbfPutRec(wa_, reinterpret_cast<uint8_t*>(image.data())), 1);
  ASSERT_EQ(dbfFlush(wa_), 1);
}

uint16_t QueryTable::CreateOrder(const std::string& bag, const char* key, const char* forText,
                                 bool unique, bool descending) {
  DBORDERCONDINFO condition{};
  condition.forText = forText;
  condition.descending = descending ? 1 : 0;
  VALUE keyValue{};
  // The key travels as text through the VALUE's pointer; the cast only fits the non-const field.
  keyValue.data.ptr = const_cast<char*>(key);
  VALUE result{};
  DBORDERCREATEINFO info{};
  info.condition = &condition;
  const std::string path = dir_ + "/" + bag;
  info.bagName = path.c_str();
  info.flags = unique ? 1 : 0;
  info.result = &result;
  info.keyExpression = &keyValue;
  if (dbfOrderCreate(wa_, &info) == 0) return 0;
  // On success, the new order's number comes back in result's i16.
  return static_cast<uint16_t>(result.data.i16);
}

uint16_t QueryTable::Focus(uint16_t order) {
  DBORDERINFO info{};
  VALUE value{};
  value.data.i16 = static_cast<int16_t>(order);
  info.result = &value;
  return dbfOrderListFocus(wa_, &info);
}

std::vector<uint32_t> QueryTable::Matching(const std::string& condition) {
  std::vector<uint32_t> out;
  expr::CompiledExpr* compiled = expr::Compile(wa_, condition.c_str());
  EXPECT_NE(compiled, nullptr) << condition;
  if (compiled == nullptr) return out;
  uint32_t count = 0;
  dbfRecCount(wa_, &count);
  for (uint32_t r = 1; r <= count; ++r) {
    EXPECT_EQ(dbfGo(wa_, r), 1);
    bool failed = false;
    // A failed evaluation is reported through the EXPECT below, not counted as a match.
    if (expr::EvaluateCondition(wa_, compiled, &failed)) out.push_back(r);
    EXPECT_FALSE(failed) << condition;
  }
  expr::FreeCompiled(compiled);
  return out;
}

std::vector<uint32_t> QueryTable::QueryBits() {
  std::vector<uint32_t> out;
  uint32_t count = 0;
  dbfRecCount(wa_, &count);
  for (uint32_t r = 1; r <= count; ++r) {
    if (dbfGetQueryBit(wa_, r) != 0) out.push_back(r);
  }
  return out;
}

std::vector<uint32_t> QueryTable::VisibleForward() {
  std::vector<uint32_t> out;
  EXPECT_EQ(dbfGoTop(wa_), 1);
  // The guard caps the walk at 100000 steps, so a skip that never reaches eof ends the test
  // instead of hanging it.
  for (int guard = 0; guard < 100000 && !dbf::StateOf(wa_)->eof; ++guard) {
    out.push_back(dbf::StateOf(wa_)->recno);
    EXPECT_EQ(dbfSkipFilter(wa_, 1), 1);
  }
  return out;
}

std::vector<uint32_t> QueryTable::VisibleBackward() {
  std::vector<uint32_t> out;
  EXPECT_EQ(dbfGoBottom(wa_), 1);
  for (int guard = 0; guard < 100000 && !dbf::StateOf(wa_)->eof; ++guard) {
    // Inserting at the front turns the backward walk into ascending order, so it compares directly
    // with VisibleForward.
    out.insert(out.begin(), dbf::StateOf(wa_)->recno);
    EXPECT_EQ(dbfSkipFilter(wa_, -1), 1);
    if (dbf::StateOf(wa_)->bof) break;
  }
  return out;
}

uint32_t QueryTable::Count() {
  uint32_t count = 0;
  EXPECT_EQ(dbfQueryCount(wa_, &count), 1);
  return count;
}

}  // namespace qrd::query::testing
