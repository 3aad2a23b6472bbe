// Adding and removing single keys of an order as records change. A new key
// always goes into a leaf; a full page splits around its middle key into two
// new pages. A key removed from an inner page takes its predecessor's place;
// an emptied leaf leaves the tree and the separator beside it goes into the
// neighbouring subtree. Each change writes the pages below the highest page
// it changes as new pages and that page (or the header) last, in place, so
// a process killed at any write leaves the tree before or after the change.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// Results of KeyAdd.
constexpr int kKeyAdded = 0;
constexpr int kKeyDuplicateValue = 1;   // unique order: the key exists for another record
constexpr int kKeyDuplicateEntry = 2;   // unique order: this key and record exist
constexpr int kKeyForFalse = 3;         // the FOR condition is false

// Results of FindEntry.
constexpr int kEntryFound = 0;
constexpr int kEntryOtherRecord = 1;    // the key exists, not for this record
constexpr int kEntryAbsent = 2;         // positioned on the next greater key
constexpr int kEntryPastEnd = 3;        // the key is greater than every key
constexpr int kEntryOtherToEnd = 4;     // equal keys of other records run to the end

int FindEntry(OrderState& order, const uint8_t* key, uint32_t recno);

// Adds (key, recno) to the order. checkFor: evaluate the FOR condition on
// the record buffer first. Returns the results above or -1 after an error.
int KeyAdd(OrderState& order, const uint8_t* key, uint32_t recno, bool checkFor);

// Removes (key, recno): 0 removed, 1 no such entry, -1 after an error.
int KeyDelete(OrderState& order, const uint8_t* key, uint32_t recno);

}  // namespace qrd::ntx
