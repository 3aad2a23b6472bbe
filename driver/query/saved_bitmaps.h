// Bitmaps kept aside (dbfOrderInfo items 91 and 92). The result buffer
// holds a 16-bit handle followed by a 16-bit operation.
//
// Item 91 makes a saved bitmap, empty for the table's record count, and
// writes its handle (1 for the first, then the lowest free one).
// Item 92 works on the saved bitmap of the given handle:
//   1  it becomes the query (the current query is dropped first)
//   2  query = query AND saved      3  query = query OR saved
//   4  query = query XOR saved      5  saved = NOT saved
//   6  saved = copy of the query    7  query = copy of the saved bitmap
// Operations 2 to 7 need a query bitmap. Unknown handles or operations and
// missing bitmaps give 0.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::query {

constexpr uint16_t kItemNewSavedBitmap = 91;
constexpr uint16_t kItemSavedBitmapOperation = 92;

uint16_t SavedBitmapInfo(dbf::TableState& state, uint16_t item, void* result);

}  // namespace qrd::query
