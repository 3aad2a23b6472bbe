#include "driver/ntx/sort_quicksort.h"

#include <utility>

namespace qrd::ntx {
namespace {

constexpr int kRangeStackSize = 32;

struct Range {
  int64_t lo;
  int64_t hi;  // inclusive
};

void OrderPair(uint8_t** items, int64_t a, int64_t b, const SortItemOrder& order) {
  if (order.Before(items[b], items[a])) std::swap(items[a], items[b]);
}

// Puts a range of at most three items in order.
void FinishSmallRange(uint8_t** items, Range r, const SortItemOrder& order) {
  if (r.hi - r.lo == 1) {
    OrderPair(items, r.lo, r.hi, order);
  } else if (r.hi - r.lo == 2) {
    OrderPair(items, r.lo, r.lo + 1, order);
    OrderPair(items, r.lo + 1, r.hi, order);
    OrderPair(items, r.lo, r.lo + 1, order);
  }
}

// Partitions a range of four or more items around the median of its first,
// middle and last items. The first and last items end up on the correct
// sides of the pivot, so they stop the inward scans without a bounds check.
// Returns the pivot's final index.
int64_t Partition(uint8_t** items, Range r, const SortItemOrder& order) {
  const int64_t mid = r.lo + (r.hi - r.lo) / 2;
  OrderPair(items, r.lo, mid, order);
  OrderPair(items, mid, r.hi, order);
  OrderPair(items, r.lo, mid, order);
  std::swap(items[mid], items[r.hi - 1]);
  uint8_t* pivot = items[r.hi - 1];
  int64_t i = r.lo;
  int64_t j = r.hi - 1;
  for (;;) {
    while (order.Before(items[++i], pivot)) {
    }
    while (order.Before(pivot, items[--j])) {
    }
    if (i >= j) break;
    std::swap(items[i], items[j]);
  }
  std::swap(items[i], items[r.hi - 1]);
  return i;
}

}  // namespace

void SortItemPointers(uint8_t** items, uint32_t count, const SortItemOrder& order) {
  if (count < 2) return;
  Range stack[kRangeStackSize];
  int depth = 0;
  Range r{0, static_cast<int64_t>(count) - 1};
  for (;;) {
    while (r.hi - r.lo >= 3) {
      const int64_t p = Partition(items, r, order);
      Range left{r.lo, p - 1};
      Range right{p + 1, r.hi};
      if (left.hi - left.lo > right.hi - right.lo) std::swap(left, right);
      // The larger part waits; halving the range each time keeps the depth
      // below log2(count) < kRangeStackSize.
      stack[depth++] = right;
      r = left;
    }
    FinishSmallRange(items, r, order);
    if (depth == 0) break;
    r = stack[--depth];
  }
}

}  // namespace qrd::ntx
