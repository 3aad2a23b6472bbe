// The in-memory sort of one run: a non-recursive quicksort over an array of
// item addresses. Ranges wait on a stack of 32 entries; each partition takes
// the median of the first, middle and last items as its pivot, pushes the
// larger part and goes on with the smaller one, so the stack never holds
// more ranges than the logarithm of the item count. Ranges of two or three
// items are put in order directly. Equal keys keep their buffer order.
#pragma once

#include <cstdint>

#include "driver/ntx/sort_item_order.h"

namespace qrd::ntx {

void SortItemPointers(uint8_t** items, uint32_t count, const SortItemOrder& order);

}  // namespace qrd::ntx
