// Comparison operators, "$" and LIKE.
#include <algorithm>
#include <cstring>
#include <string>

#include "driver/expr/like_pattern.h"
#include "driver/expr/routines.h"
#include "driver/frame/engine_link.h"

namespace qrd::expr {
namespace {

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// A zero length compares equal. Otherwise the engine's key comparison is used when it is present,
// passing whether the area's text is OEM. memcmp is used when the engine has no comparison.
int CompareBytes(Machine& m, const char* a, const char* b, size_t length) {
  EngineServices* engine = Engine();
  if (length == 0) return 0;
  if (engine != nullptr && engine->compareKeys != nullptr) {
    return engine->compareKeys(a, b, static_cast<uint16_t>(length), EvalAreaOem(m) ? 1 : 0, 1,
                               m.task);
  }
  return std::memcmp(a, b, length);
}

// -1, 0 or 1, decided by the type of the right operand.
int Compare(Machine& m, const StackEntry* left, const StackEntry* right) {
  switch (right->type) {
    case 'C': {
      std::string_view a = TextOf(left), b = TextOf(right);
      int result;
      // Non-exact mode compares only the common prefix, so "ab" against "abc" ties at this step.
      // Exact mode pads the shorter string with blanks to the longer length, so "ab" and "ab "
      // compare equal.
      if (m.task->exactComparison == 0) {
        result = CompareBytes(m, a.data(), b.data(), std::min(a.size(), b.size()));
      } else {
        size_t length = std::max(a.size(), b.size());
        std::string pa(a), pb(b);
        pa.resize(length, ' ');
        pb.resize(length, ' ');
        result = CompareBytes(m, pa.data(), pb.data(), length);
      }
      // A tie with a shorter left string ranks it lower: "ab" versus "abc" gives -1. A longer left
      // string that ties stays 0, so "abc" = "ab" is true in non-exact mode.
      if (result == 0 && a.size() < b.size()) return -1;
      return Sign(result);
    }
    case 'L':
      // Logicals compare as 0 and 1, so .F. is less than .T.
      return static_cast<int>(LogicalOf(left)) - static_cast<int>(LogicalOf(right));
    default: {
      // Every other right type, dates included, compares as numbers.
      double a = NumberOf(left), b = NumberOf(right);
      return a < b ? -1 : a > b ? 1 : 0;
    }
  }
}

}  // namespace

void RoutineEqual(Machine& m, StackEntry* first) {
  SetLogical(m, first, Compare(m, first, first + 1) == 0);
}

void RoutineExactEqual(Machine& m, StackEntry* first) {
  // "==" also requires equal string lengths, so blank-padded or prefix equality is not enough.
  bool differentLength = first[1].type == 'C' && first->length != first[1].length;
  SetLogical(m, first, !differentLength && Compare(m, first, first + 1) == 0);
}

void RoutineNotEqual(Machine& m, StackEntry* first) {
  SetLogical(m, first, Compare(m, first, first + 1) != 0);
}
void RoutineLess(Machine& m, StackEntry* first) {
  SetLogical(m, first, Compare(m, first, first + 1) < 0);
}
void RoutineLessEqual(Machine& m, StackEntry* first) {
  SetLogical(m, first, Compare(m, first, first + 1) <= 0);
}
void RoutineGreater(Machine& m, StackEntry* first) {
  SetLogical(m, first, Compare(m, first, first + 1) > 0);
}
void RoutineGreaterEqual(Machine& m, StackEntry* first) {
  SetLogical(m, first, Compare(m, first, first + 1) >= 0);
}

void RoutineContains(Machine& m, StackEntry* first) {
  std::string_view needle = TextOf(first), haystack = TextOf(first + 1);
  // An empty needle or an empty haystack never matches.
  bool found = !needle.empty() && !haystack.empty() &&
               haystack.find(needle) != std::string_view::npos;
  SetLogical(m, first, found);
}

void RoutineLike(Machine& m, StackEntry* first) {
  // The value -1 means plain LIKE has no escape character.
  SetLogical(m, first, LikeMatch(TextOf(first), TextOf(first + 1), -1, m.task->likeTrims != 0));
}

void RoutineSqlLike(Machine& m, StackEntry* first) {
  std::string_view escape = TextOf(first + 2);
  // Only the first byte of the third argument is used as the escape; an empty argument means none.
  int escapeChar = escape.empty() ? -1 : static_cast<unsigned char>(escape[0]);
  SetLogical(m, first,
             LikeMatch(TextOf(first), TextOf(first + 1), escapeChar, m.task->likeTrims != 0));
}

}  // namespace qrd::expr
