// Seeking a key in the current order (the index side of dbfSeek).
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// The search key for a seek value: text is copied as zero-terminated text;
// a numeric value on an N order becomes its numeric key; other values are
// taken byte for byte. Character values are adapted to the order (expansion
// table for C, numeric key form for N, "T"/"F" for L). key receives at
// least key size + 1 bytes, zero-filled after the key; returns the length.
int SeekKeyFromValue(const OrderState& order, const TaskContext* task, const VALUE& value,
                     uint8_t* key, int capacity);

// Positions the work area on the first record whose key matches: sets
// FOUND, EOF and the value's result flag (its `empty` field). Returns 1
// for a completed seek (found or not), 0 after an error (the work area is
// then at its end).
uint16_t SeekInOrder(OrderState& order, VALUE* value);

}  // namespace qrd::ntx
