// Walking an order's tree: search for a key, first and last key, skip by n
// keys and find the entry of a record. Each works on the order's page stack
// and starts with a refresh; the caller flushes.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// Results of a search.
constexpr int kSearchExact = 0;     // the key, at full key size
constexpr int kSearchPrefix = 1;    // a key that starts with the shorter search key
constexpr int kSearchGreater = 2;   // positioned on the next greater key
constexpr int kSearchPastEnd = 3;   // the key is greater than every key

// Binary search in the top page for the leftmost key not below the search
// key; sets the page position. Results as for Search.
int SearchInPage(OrderState& order, const uint8_t* key, int length);

// Positions on the leftmost key equal to or greater than key over length
// bytes (cut to the key size). 0..3 as above, -1 after an error.
int Search(OrderState& order, const uint8_t* key, int length);

// 0 positioned on the first (last) key, 2 when the order is empty, -1 error.
int FirstKey(OrderState& order);
int LastKey(OrderState& order);

// Moves n keys in index order; returns the number of keys moved (fewer than
// |n| at either end), or -n after an error.
int64_t Skip(OrderState& order, int64_t n);

// The most entries a sound file of the order's size can hold. A walk that
// takes more steps has met a damaged file whose pages are shared between
// branches, and stops.
uint64_t EntryLimit(const OrderState& order);

// Positions on the entry of record recno: 0 found; 1 the record's key is not
// in the order with this record number; -1 after an error. When recno is
// not the table's current record, that record becomes current and is read.
int LocateRecord(OrderState& order, uint32_t recno);

}  // namespace qrd::ntx
