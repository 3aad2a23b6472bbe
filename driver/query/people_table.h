// A table for the tests of the query layer, made through the driver's
// exports: NAME C(10), NUM N(6,1), BORN D, FLAG L, with orders by name, by
// number (ascending and descending), by date and by name for flagged
// records only; and a row model of it that answers which records a filter,
// a scope and the deleted setting leave visible, in which order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/frame/records.h"

namespace qrd::query::testing {

constexpr int kNameLength = 10;

// Field numbers.
constexpr uint16_t kName = 1;
constexpr uint16_t kNum = 2;
constexpr uint16_t kBorn = 3;
constexpr uint16_t kFlag = 4;

struct Row {
  std::string name;       // stored padded with blanks to 10 characters
  int tenths = 0;         // NUM in tenths
  std::string born;       // "CCYYMMDD"
  bool flag = false;
  bool deleted = false;
};

std::string Padded(const std::string& text, size_t length);

// Orders of the table, numbered 1.. in this sequence.
struct OrderDef {
  const char* bag;
  const char* key;
  const char* forText;  // null: none (the model's FOR condition is FLAG)
  bool descending;
  char keyType;
};
extern const std::vector<OrderDef> kPeopleOrders;

// The model key of a row in an order: a text whose byte order is the
// order's ascending key order (numbers shifted to fixed-width digits).
std::string ModelKey(const OrderDef& def, const Row& row);

// What the scope condition and key range of an order allow, in model terms.
struct ModelScope {
  bool set = false;
  std::string top;      // value text as given
  std::string bottom;
  bool hasBottom = false;
  bool Allows(const OrderDef& def, const Row& row) const;
};

class PeopleModel {
 public:
  std::vector<Row> rows;  // record n is rows[n - 1]

  // The filter, or none.
  std::function<bool(const Row&, uint32_t recno)> filter;
  // Extension point for queries: records this rejects are hidden by the
  // query bitmap (reason 5). Unset: no query.
  std::function<bool(const Row&, uint32_t recno)> query;
  bool hideDeleted = false;
  // False when the engine names no order text: scopes then bound the walks
  // through the order but build no condition, so they give no reason 1.
  bool scopeConditions = true;
  std::vector<ModelScope> scopes = std::vector<ModelScope>(8);  // by order number

  // The reason the record is hidden with the given current order (0 natural).
  int32_t HiddenReason(int order, uint32_t recno) const;
  // The visible records in walking order.
  std::vector<uint32_t> Visible(int order) const;
  // Every record of the order (natural: all), in walking order.
  std::vector<uint32_t> Walk(int order) const;
};

// Table operations through the exports.
uint16_t CreatePeopleTable(WORKAREA* wa, const std::string& path, const char* alias = "PEOPLE");
uint16_t CreatePeopleOrder(WORKAREA* wa, const std::string& dir, const OrderDef& def);
uint16_t AppendRow(WORKAREA* wa, const Row& row);
uint16_t PutName(WORKAREA* wa, const std::string& name);
uint16_t PutNum(WORKAREA* wa, int tenths);
uint16_t PutBorn(WORKAREA* wa, const std::string& ccyymmdd);
uint16_t PutFlag(WORKAREA* wa, bool flag);

// Filters and locate conditions with the same meaning in xBase and in C++.
struct ModelCondition {
  const char* text;
  std::function<bool(const Row&, uint32_t recno)> holds;
};
const std::vector<ModelCondition>& PeopleConditions();

}  // namespace qrd::query::testing
