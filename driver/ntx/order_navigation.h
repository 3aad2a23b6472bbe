// Moving the work area through the current order: raw skip by n keys, and
// go top / go bottom to the first or last visible record. Keys outside the
// order's scope count as beyond its ends; visibility is the work area's
// test (driver/query/visibility.h).
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::ntx {

// Raw skip in index order. At EOF a forward skip stays at EOF and a
// backward skip starts with the last key of the scope (counting as one
// step). Leaving the order or its scope forward goes to the phantom record;
// backward, to the first key of the scope with BOF set. False after an error of the order layer.
bool OrderRawSkip(WORKAREA* wa, dbf::TableState& state, int64_t n);

// Go top (first key) or go bottom (last key), then on to the nearest
// visible record in the same direction; the phantom record when there is
// none or the order is empty. False after an error.
bool OrderGoEdge(WORKAREA* wa, dbf::TableState& state, bool top);

// Raw skips forward until a visible record or the end of file. False after
// an error (also when a damaged order would keep the walk going forever).
bool SkipForwardToVisible(WORKAREA* wa, dbf::TableState& state);

// Whether the current record is visible (loads it when needed).
bool RecordVisible(WORKAREA* wa, dbf::TableState& state);

// Makes recno current and reads it; false after an error.
bool GoToRecordOf(WORKAREA* wa, dbf::TableState& state, uint32_t recno);

}  // namespace qrd::ntx
