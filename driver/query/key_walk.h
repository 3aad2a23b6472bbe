// Answering one comparison between an order's key expression and a constant
// by walking the order's keys: every record whose key satisfies the
// comparison gets its bit set, no other. The walk starts at the first key
// that can satisfy the comparison and stops after the last one, and tests
// each key it meets with the evaluator's own comparison rules (the exact
// setting, the length rule of "=", "==" on lengths, "$", LIKE), so the bits
// equal what evaluating the comparison on every record would give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/ntx/order_state.h"
#include "driver/query/bitmap.h"

namespace qrd::query {

enum class CompareOp { kEqual, kExactEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual,
                       kContains, kLike };

// The operator of a comparison row name ("=", "==", "<>", "#", "!=", "<",
// "<=", ">", ">=", "$", "LIKE"); false for any other name.
bool CompareOpOfName(const char* name, CompareOp* op);

// The constant side, as the evaluator hands it out: text for C, a double
// for N, a day number for dates, a truth value for L.
struct Constant {
  char type = 0;      // 'C', 'N', 'd' or 'L'
  std::string text;   // C
  double number = 0;  // N, d
  bool logical = false;
};

struct Comparison {
  CompareOp op = CompareOp::kEqual;
  bool keyOnLeft = true;  // the order's key expression is the left operand
  Constant constant;
};

// Whether the order's keys can stand for the values of its key expression:
// no FOR condition, not unique (both leave records without a key).
bool OrderHoldsEveryRecord(const ntx::OrderState& order);

enum class WalkResult {
  kDone,        // bits hold the answer
  kUnreadable,  // a key did not read back as a value: leave it to the evaluator
  kFailed,      // the order layer or memory failed (error raised)
};

// Walks the order and sets in bits the records whose keys satisfy the
// comparison. Unless kDone, bits may hold part of the answer only.
WalkResult WalkComparison(WORKAREA* wa, ntx::OrderState& order, const Comparison& comparison,
                          Bitmap& bits);

// The same for several comparisons on one order joined by .AND.: one walk
// over the keys that can satisfy all of them (a range condition such as
// NAME >= "M" .AND. NAME < "N" walks only the range), setting the bits of
// the records whose keys satisfy every one.
WalkResult WalkComparisons(WORKAREA* wa, ntx::OrderState& order,
                           const std::vector<Comparison>& comparisons, Bitmap& bits);

}  // namespace qrd::query
