// The scope of an order: the range of keys (top to bottom value) that the
// work area sees while the order is current, and the condition text built
// from it. The scope data hangs at OrderState::scope.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"
#include "driver/query/conditions.h"

namespace qrd::query {

struct ScopeData {
  // The values as given (cut to the key length); bottomText is null when
  // only a top value was given (the top value then bounds both ends).
  char* topText = nullptr;
  char* bottomText = nullptr;
  // Key forms bounding the walk, in the order's own direction: the first
  // and the last key that belong to the scope compare with these over
  // their lengths. A descending order has the values swapped.
  uint8_t* firstKey = nullptr;
  uint16_t firstLength = 0;
  uint8_t* lastKey = nullptr;
  uint16_t lastLength = 0;
  // The scope condition; null when the engine gave no order text.
  Condition* condition = nullptr;
  // Relative positions (0..1 in the whole order) of the scope's first and
  // last visible records, found on first use.
  bool fractionsKnown = false;
  double firstFraction = 0.0;
  double lastFraction = 1.0;
};

inline ScopeData* ScopeOf(const ntx::OrderState& order) {
  return static_cast<ScopeData*>(order.scope);
}
inline ScopeData* CurrentScope(const dbf::TableState& state) {
  ntx::OrderState* order = ntx::CurrentOrder(state);
  return order != nullptr ? ScopeOf(*order) : nullptr;
}

// Frees the order's scope data (nothing when none is set).
void FreeScope(ntx::OrderState& order);

// Where a key stands against the order's scope: -1 before the first
// scoped key, 0 inside, 1 after the last. 0 without a scope.
int KeyAgainstScope(const ntx::OrderState& order, const uint8_t* key);

}  // namespace qrd::query
