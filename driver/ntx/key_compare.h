// Comparing a search key with a stored key through the engine's key
// comparison, in the order's direction: a descending order reverses the
// sign, so its pages hold keys from high to low and every walk is the same.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

int CompareKeys(const OrderState& order, const uint8_t* searchKey, const uint8_t* storedKey,
                int length);

}  // namespace qrd::ntx
