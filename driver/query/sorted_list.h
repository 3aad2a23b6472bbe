// A small list of the query's records in the current order's key order.
//
// dbfQueryCount makes it when the query bitmap alone decides visibility (no
// filter, no partial query, no deleted setting, no scope) and only a few
// records are set: between kSortedListMin and kSortedListMax, and at most a
// fifth of the records. The order must be ascending and hold a key for
// every record. Raw skipping, go top and go bottom in that order then walk
// the list instead of the order's pages; every listed record is visible and
// every other record is hidden, so the visible records met are the same.
//
// The list hangs at OrderState::sortedList. It is dropped whenever it could
// go stale: a change of the query, its bits, the filter or a scope (all of
// them reset the orders' positions), any write to the table or its keys,
// and closing the order. Before each use it is checked once more against
// the rules of visibility and the record count, and dropped when they no
// longer hold.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/ntx/order_state.h"

namespace qrd::query {

constexpr uint32_t kSortedListMin = 2;
constexpr uint32_t kSortedListMax = 128;

// One listed record with the positions of its neighbours in key order
// (kNoEntry at either end).
constexpr int16_t kNoEntry = -1;
struct SortedEntry {
  uint32_t recno = 0;
  int16_t previous = kNoEntry;
  int16_t next = kNoEntry;
};

struct SortedList {
  uint32_t records = 0;  // the table's record count when the list was made
  uint16_t size = 0;
  int16_t first = kNoEntry;
  int16_t last = kNoEntry;
  SortedEntry entries[kSortedListMax];
};

inline const SortedList* SortedListOf(const ntx::OrderState& order) {
  return static_cast<const SortedList*>(order.sortedList);
}

// Makes the list for the current order when the size rules hold and the
// order has none yet; the caller has checked that the query bitmap alone
// decides visibility. setBits: the set bits among records 1 to records.
// The current record and its BOF/EOF state stay. False only after an error
// was raised (reading a record, evaluating a key); a list that cannot be
// made for other reasons is simply not made.
bool MakeSortedList(WORKAREA* wa, dbf::TableState& state, uint32_t setBits, uint32_t records);

// The current order's list when raw skipping may walk it now, else null
// (a list whose conditions no longer hold is dropped).
const SortedList* UsableSortedList(const WORKAREA* wa, dbf::TableState& state);

// Raw skip by n through the list, with the order's rules at the ends. False
// when the current record is not listed (the caller walks the order).
bool SkipInSortedList(WORKAREA* wa, dbf::TableState& state, const SortedList& list, int64_t n,
                      bool* ok);

void DropSortedList(ntx::OrderState& order);
// Drops the lists of every open order of the table.
void DropSortedLists(dbf::TableState& state);

}  // namespace qrd::query
