// A table for the query tests: NAME C(6), NUM N(6,1), BORN D, FLAG L, with
// orders made through dbfOrderCreate, and the plain model every query
// answer is held against: the condition evaluated on every record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace qrd::query::testing {

struct QueryRow {
  std::string name;  // up to 6 characters
  int tenths = 0;    // NUM in tenths
  std::string born;  // CCYYMMDD or blanks
  char flag = 'F';
  bool deleted = false;
};

class QueryTable {
 public:
  explicit QueryTable(qrd::testing::FakeEngine& engine);
  ~QueryTable();

  WORKAREA* wa() { return wa_; }
  dbf::TableState& state() { return *dbf::StateOf(wa_); }

  void Append(const QueryRow& row);
  // Replaces the record's fields through dbfPutRec.
  void Rewrite(uint32_t recno, const QueryRow& row);
  // dbfOrderCreate; the new order number (0 on failure).
  uint16_t CreateOrder(const std::string& bag, const char* key, const char* forText = nullptr,
                       bool unique = false, bool descending = false);
  uint16_t Focus(uint16_t order);

  // The records for which the condition is true, by evaluating it on each.
  std::vector<uint32_t> Matching(const std::string& condition);
  // The records whose query bit is set (dbfGetQueryBit on each).
  std::vector<uint32_t> QueryBits();
  // The visible records: go top, then filtered skips to the end.
  std::vector<uint32_t> VisibleForward();
  std::vector<uint32_t> VisibleBackward();
  uint32_t Count();

  static std::string Body(const QueryRow& row);

 private:
  qrd::testing::FakeEngine& engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

}  // namespace qrd::query::testing
