#include "driver/query/key_walk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "driver/dbf/dates.h"
#include "driver/expr/like_pattern.h"
#include "driver/frame/engine_link.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"

namespace qrd::query {
namespace {

using ntx::OrderState;

// The evaluator's text comparison: over the shorter length (the longer one,
// both padded with blanks, under the exact setting); equal texts where the
// left one is shorter count as less.
int CompareTexts(const WORKAREA* wa, const dbf::TableState& table, std::string_view a,
                 std::string_view b) {
  const TaskContext* task = wa->task;
  auto bytes = [&](const char* x, const char* y, size_t n) {
    if (n == 0) return 0;
    EngineServices* engine = Engine();
    if (engine != nullptr && engine->compareKeys != nullptr) {
      return static_cast<int>(engine->compareKeys(x, y, static_cast<uint16_t>(n), table.oem ? 1 : 0,
                                                  1, const_cast<TaskContext*>(task)));
    }
    return std::memcmp(x, y, n);
  };
  int result;
  if (task == nullptr || task->exactComparison == 0) {
    result = bytes(a.data(), b.data(), std::min(a.size(), b.size()));
  } else {
    size_t length = std::max(a.size(), b.size());
    std::string pa(a), pb(b);
    pa.resize(length, ' ');
    pb.resize(length, ' ');
    result = bytes(pa.data(), pb.data(), length);
  }
  if (result == 0 && a.size() < b.size()) return -1;
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int CompareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

bool Decide(CompareOp op, int c) {
  switch (op) {
    case CompareOp::kEqual:
    case CompareOp::kExactEqual: return c == 0;
    case CompareOp::kNotEqual: return c != 0;
    case CompareOp::kLess: return c < 0;
    case CompareOp::kLessEqual: return c <= 0;
    case CompareOp::kGreater: return c > 0;
    case CompareOp::kGreaterEqual: return c >= 0;
    default: return false;
  }
}

// The value a stored key stands for, by the order's key type.
struct KeyValue {
  std::string_view text;  // C
  double number = 0;      // N, D
  bool logical = false;   // L
};

class KeyTest {
 public:
  KeyTest(WORKAREA* wa, const OrderState& order, const Comparison& cmp)
      : wa_(wa), order_(order), cmp_(cmp), keySize_(order.geometry.keySize) {
    blankDate_ = wa->task != nullptr ? dbf::BlankDateValue(*wa->task, wa->areaNumber) : 0.0;
  }

  // False in *ok when the key cannot be read back as a value.
  bool Matches(const uint8_t* key, bool* ok) {
    KeyValue v;
    if (!Decode(key, &v)) {
      *ok = false;
      return false;
    }
    const Constant& k = cmp_.constant;
    switch (order_.keyType) {
      case 'C': {
        std::string_view left = v.text, right = k.text;
        if (!cmp_.keyOnLeft) std::swap(left, right);
        if (cmp_.op == CompareOp::kContains) {
          return !left.empty() && !right.empty() && right.find(left) != std::string_view::npos;
        }
        if (cmp_.op == CompareOp::kLike) {
          return expr::LikeMatch(left, right, -1, wa_->task != nullptr && wa_->task->likeTrims != 0);
        }
        if (cmp_.op == CompareOp::kExactEqual && left.size() != right.size()) return false;
        return Decide(cmp_.op, CompareTexts(wa_, *order_.table, left, right));
      }
      case 'L': {
        int c = static_cast<int>(v.logical) - static_cast<int>(k.logical);
        return Decide(cmp_.op, cmp_.keyOnLeft ? c : -c);
      }
      default: {
        int c = CompareNumbers(v.number, k.number);
        return Decide(cmp_.op, cmp_.keyOnLeft ? c : -c);
      }
    }
  }

 private:
  bool Decode(const uint8_t* key, KeyValue* v) {
    switch (order_.keyType) {
      case 'C':
        v->text = std::string_view(reinterpret_cast<const char*>(key), keySize_);
        return true;
      case 'L':
        v->logical = key[0] == 'T';
        return true;
      case 'D': {
        char text[dbf::kDateTextLength + 1] = {};
        std::memcpy(text, key, std::min<size_t>(keySize_, dbf::kDateTextLength));
        v->number = dbf::DateValueOfText(text, blankDate_);
        return true;
      }
      default: {
        std::string text(reinterpret_cast<const char*>(key), keySize_);
        ntx::NumericKeyToText(reinterpret_cast<uint8_t*>(text.data()), keySize_);
        char* end = nullptr;
        v->number = std::strtod(text.c_str(), &end);
        return end != text.c_str() && *end == 0;
      }
    }
  }

  WORKAREA* wa_;
  const OrderState& order_;
  const Comparison& cmp_;
  int keySize_;
  double blankDate_ = 0;
};

// Bounds of the walk in the order's byte order, over `length` bytes: keys
// below `low` or above `high` cannot satisfy the comparison.
struct Bounds {
  std::string low, high;
  bool hasLow = false, hasHigh = false;
  // Keys equal to the bound over its length are outside too.
  bool lowStrict = false, highStrict = false;
  int length = 0;
};

bool CapturedExactly(const WORKAREA* wa, const OrderState& order, const Comparison& cmp);

// Which side of the constant the key must be on (after turning the
// comparison around when the key is the right operand).
enum class Side { kAny, kEqual, kNotAbove, kNotBelow };

Side SideOf(const Comparison& cmp) {
  switch (cmp.op) {
    case CompareOp::kEqual:
    case CompareOp::kExactEqual: return Side::kEqual;
    case CompareOp::kLess:
    case CompareOp::kLessEqual: return cmp.keyOnLeft ? Side::kNotAbove : Side::kNotBelow;
    case CompareOp::kGreater:
    case CompareOp::kGreaterEqual: return cmp.keyOnLeft ? Side::kNotBelow : Side::kNotAbove;
    default: return Side::kAny;
  }
}

Bounds BoundsOf(const WORKAREA* wa, const OrderState& order, const Comparison& cmp) {
  Bounds b;
  Side side = SideOf(cmp);
  if (side == Side::kAny) return b;
  const int keySize = order.geometry.keySize;
  std::string bound;
  switch (order.keyType) {
    case 'C':
      // Texts that compare equal agree over the shorter length, and a text
      // below (above) the constant is not above (below) it there.
      b.length = static_cast<int>(std::min<size_t>(cmp.constant.text.size(), keySize));
      bound = cmp.constant.text.substr(0, b.length);
      break;
    case 'N': {
      std::string key(keySize, ' ');
      ntx::NumericKey(cmp.constant.number, keySize, order.keyDecimals,
                      reinterpret_cast<uint8_t*>(key.data()));
      // An overflowing constant has no key form that sorts with the others.
      if (key.find('*') != std::string::npos) return b;
      // Rounding is monotonic, so a value on one side of the constant has a
      // key on the same side of (or equal to) the constant's key.
      bound = key;
      b.length = keySize;
      break;
    }
    default:
      // Dates: a blank date's value does not sort with its key (blanks sort
      // first); logical keys are too few to bound.
      return b;
  }
  if (b.length == 0) return b;
  bound.resize(b.length);
  if (side == Side::kEqual || side == Side::kNotBelow) {
    b.low = bound;
    b.hasLow = true;
  }
  if (side == Side::kEqual || side == Side::kNotAbove) {
    b.high = bound;
    b.hasHigh = true;
  }
  // "<" and ">" with the key on the left exclude the keys equal to the
  // bound when comparing over its length decides the comparison.
  if (cmp.keyOnLeft && CapturedExactly(wa, order, cmp)) {
    b.highStrict = cmp.op == CompareOp::kLess;
    b.lowStrict = cmp.op == CompareOp::kGreater;
  }
  return b;
}

// Whether every key inside the comparison's own bounds satisfies it, so
// that a walk within them need not test it: "=", ">=" and "<=" with the
// key on the left, on character keys compared over the constant's length
// (exact setting off, constant not longer than the key) and on numeric
// keys whose constant has an exact key form.
bool ImpliedByBounds(const WORKAREA* wa, const OrderState& order, const Comparison& cmp,
                     const Bounds& walked) {
  if (!cmp.keyOnLeft || !CapturedExactly(wa, order, cmp)) return false;
  switch (cmp.op) {
    case CompareOp::kEqual:
    case CompareOp::kGreaterEqual:
    case CompareOp::kLessEqual:
      return true;
    case CompareOp::kLess:
    case CompareOp::kGreater: {
      // Only when the walk's own bound is this comparison's, strict.
      const Bounds own = BoundsOf(wa, order, cmp);
      return cmp.op == CompareOp::kLess
                 ? walked.hasHigh && walked.highStrict && walked.high == own.high
                 : walked.hasLow && walked.lowStrict && walked.low == own.low;
    }
    default:
      return false;
  }
}

// Whether the comparison's value test agrees with comparing the key and
// the constant's key form over the constant's length (see ImpliedByBounds).
bool CapturedExactly(const WORKAREA* wa, const OrderState& order, const Comparison& cmp) {
  const int keySize = order.geometry.keySize;
  switch (order.keyType) {
    case 'C':
      return (wa->task == nullptr || wa->task->exactComparison == 0) &&
             !cmp.constant.text.empty() && cmp.constant.text.size() <= static_cast<size_t>(keySize);
    case 'N': {
      std::string key(keySize, ' ');
      ntx::NumericKey(cmp.constant.number, keySize, order.keyDecimals,
                      reinterpret_cast<uint8_t*>(key.data()));
      if (key.find('*') != std::string::npos) return false;
      ntx::NumericKeyToText(reinterpret_cast<uint8_t*>(key.data()), keySize);
      char* end = nullptr;
      const double back = std::strtod(key.c_str(), &end);
      return end != key.c_str() && *end == 0 && back == cmp.constant.number;
    }
    default:
      return false;
  }
}

int CompareRaw(const OrderState& order, const uint8_t* a, const uint8_t* b, int length) {
  EngineServices* engine = Engine();
  if (engine != nullptr && engine->compareKeys != nullptr) {
    return engine->compareKeys(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b),
                               static_cast<uint16_t>(length),
                               order.table != nullptr && order.table->oem ? 1 : 0,
                               order.keyType == 'C' ? 1 : 0, nullptr);
  }
  return std::memcmp(a, b, length);
}

}  // namespace

bool CompareOpOfName(const char* name, CompareOp* op) {
  struct Entry {
    const char* name;
    CompareOp op;
  };
  static const Entry kOps[] = {
      {"=", CompareOp::kEqual},      {"==", CompareOp::kExactEqual}, {"<>", CompareOp::kNotEqual},
      {"#", CompareOp::kNotEqual},   {"!=", CompareOp::kNotEqual},   {"<", CompareOp::kLess},
      {"<=", CompareOp::kLessEqual}, {">", CompareOp::kGreater},     {">=", CompareOp::kGreaterEqual},
      {"$", CompareOp::kContains},   {"LIKE", CompareOp::kLike},
  };
  for (const Entry& e : kOps) {
    if (std::strcmp(e.name, name) == 0) {
      *op = e.op;
      return true;
    }
  }
  return false;
}

bool OrderHoldsEveryRecord(const ntx::OrderState& order) { return !order.hasFor && !order.unique; }

namespace {

// Narrows bounds by another comparison's: the later low bound and the
// earlier high bound, where a bound that extends another one is the
// narrower (keys agreeing with it over its length agree with the shorter
// one too).
void Narrow(const OrderState& order, Bounds& into, const Bounds& other) {
  // 1 when bound a (strict or not) keeps fewer keys than bound b, -1 when
  // more; wantHigher: these are low bounds.
  auto tighter = [&](const std::string& a, bool aStrict, const std::string& b, bool bStrict,
                     bool wantHigher) {
    const size_t common = std::min(a.size(), b.size());
    int c = common == 0 ? 0
                        : CompareRaw(order, reinterpret_cast<const uint8_t*>(a.data()),
                                     reinterpret_cast<const uint8_t*>(b.data()),
                                     static_cast<int>(common));
    if (c != 0) return (c > 0) == wantHigher;
    if (a.size() == b.size()) return aStrict || !bStrict;
    // One extends the other: a strict shorter bound excludes every key
    // that starts with it, else the longer one is the narrower.
    const bool aShorter = a.size() < b.size();
    return aShorter ? aStrict : !bStrict;
  };
  if (other.hasLow) {
    if (!into.hasLow) {
      into.low = other.low;
      into.lowStrict = other.lowStrict;
    } else if (!tighter(into.low, into.lowStrict, other.low, other.lowStrict, true)) {
      into.low = other.low;
      into.lowStrict = other.lowStrict;
    } else if (into.low == other.low) {
      into.lowStrict = into.lowStrict || other.lowStrict;
    }
    into.hasLow = true;
  }
  if (other.hasHigh) {
    if (!into.hasHigh) {
      into.high = other.high;
      into.highStrict = other.highStrict;
    } else if (!tighter(into.high, into.highStrict, other.high, other.highStrict, false)) {
      into.high = other.high;
      into.highStrict = other.highStrict;
    } else if (into.high == other.high) {
      into.highStrict = into.highStrict || other.highStrict;
    }
    into.hasHigh = true;
  }
}

}  // namespace

WalkResult WalkComparison(WORKAREA* wa, ntx::OrderState& order, const Comparison& comparison,
                          Bitmap& bits) {
  return WalkComparisons(wa, order, {comparison}, bits);
}

WalkResult WalkComparisons(WORKAREA* wa, ntx::OrderState& order,
                           const std::vector<Comparison>& comparisons, Bitmap& bits) {
  Bounds bounds;
  for (const Comparison& comparison : comparisons) {
    Narrow(order, bounds, BoundsOf(wa, order, comparison));
  }
  // The walk stays within every comparison's bounds; those the bounds
  // capture exactly need no test of their own.
  std::vector<KeyTest> tests;
  tests.reserve(comparisons.size());
  for (const Comparison& comparison : comparisons) {
    if (!ImpliedByBounds(wa, order, comparison, bounds)) tests.emplace_back(wa, order, comparison);
  }
  // In a descending order the walk meets the high bound first.
  const bool descending = order.descending;
  const bool hasStart = descending ? bounds.hasHigh : bounds.hasLow;
  const std::string& start = descending ? bounds.high : bounds.low;
  bool skipStart = descending ? bounds.highStrict : bounds.lowStrict;
  const bool hasStop = descending ? bounds.hasLow : bounds.hasHigh;
  const std::string& stop = descending ? bounds.low : bounds.high;
  const bool stopStrict = descending ? bounds.lowStrict : bounds.highStrict;

  int r = hasStart ? ntx::Search(order, reinterpret_cast<const uint8_t*>(start.data()),
                                 static_cast<int>(start.size()))
                   : ntx::FirstKey(order);
  bool ok = r >= 0;
  bool readable = true;
  EngineServices* engine = Engine();
  auto* compareKeys = engine != nullptr ? engine->compareKeys : nullptr;
  const int32_t oem = order.table != nullptr && order.table->oem ? 1 : 0;
  const int32_t characterKey = order.keyType == 'C' ? 1 : 0;
  auto compare = [&](const uint8_t* key, const std::string& bound) {
    const auto length = static_cast<uint16_t>(bound.size());
    return compareKeys != nullptr
               ? compareKeys(reinterpret_cast<const char*>(key), bound.data(), length, oem,
                             characterKey, nullptr)
               : std::memcmp(key, bound.data(), length);
  };
  // Handles one entry: 0 go on, 1 the walk is over.
  auto beyondStop = [&](const uint8_t* key) {
    const int c = compare(key, stop);
    return (descending ? c < 0 : c > 0) || (stopStrict && c == 0);
  };
  auto visit = [&](const uint8_t* entry, bool checkStop) {
    const uint8_t* key = ntx::ItemKey(entry);
    if (checkStop && beyondStop(key)) return 1;
    // A strict start bound: the keys equal to it come first.
    if (skipStart) {
      skipStart = compare(key, start) == 0;
      if (skipStart) return 0;
    }
    for (KeyTest& test : tests) {
      if (!test.Matches(key, &readable)) return readable ? 0 : 1;
    }
    if (!SetBit(bits, ntx::ItemRecno(entry))) {
      ok = false;
      return 1;
    }
    return 0;
  };
  if (ok && r != ntx::kSearchPastEnd && !(r == 2 && !hasStart)) {
    uint64_t steps = ntx::EntryLimit(order);
    while (steps-- > 0) {
      const uint8_t* entry = ntx::CurrentEntry(order);
      if (entry == nullptr || visit(entry, hasStop) != 0) break;
      // The rest of a leaf needs no tree walk, and when its last key is
      // within the stop bound, no key of it needs the stop test.
      ntx::PageBuffer* top = order.stack;
      bool over = false;
      if (top != nullptr && ntx::PageIsLeaf(top->page)) {
        const uint8_t* page = top->page;
        const int count = ntx::PageCount(page);
        const bool checkStop =
            hasStop && count > 0 && beyondStop(ntx::ItemKey(ntx::ItemAt(page, count - 1)));
        while (top->position + 1 < count && steps > 0) {
          ++top->position;
          --steps;
          if (visit(ntx::ItemAt(page, top->position), checkStop) != 0) {
            over = true;
            break;
          }
        }
      }
      if (over) break;
      const int64_t moved = ntx::Skip(order, 1);
      if (moved < 0) {
        ok = false;
        break;
      }
      if (moved == 0) break;
    }
  }
  if (!ntx::Flush(order)) ok = false;
  order.keyNumber = 0;
  if (!ok) return WalkResult::kFailed;
  return readable ? WalkResult::kDone : WalkResult::kUnreadable;
}

}  // namespace qrd::query
