// Where the current record stands in its order: key number, relative
// position as a fraction, and going to a fraction.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// The 1-based position of the current record's key (cached until the next
// seek, focus change or refresh); 0 when the table has no records or is at
// its end.
uint32_t KeyNumber(OrderState& order);

// The current key's position as a fraction 0..1 of the order.
double RelativePosition(OrderState& order);

// Goes to the key at fraction f (f <= 0: top, f >= 1: bottom) and on to the
// next visible record. False after an error.
bool GoToRelativePosition(OrderState& order, double f);

}  // namespace qrd::ntx
