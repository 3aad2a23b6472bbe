// Moving through the visible records: raw skip (through the current order,
// or through record numbers in natural order), filtered skip, go top and go
// bottom. The exports dbfSkip, dbfSkipFilter, dbfGoTop and dbfGoBottom are
// these after their preparation; locate, relations and query counts use
// them directly.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::query {

// Moves n records (keys) without looking at visibility. False after an
// error of the order layer.
bool RawSkip(WORKAREA* wa, dbf::TableState& state, int64_t n);

// Moves |n| visible records in the direction of n, with the rules for
// reaching either end: forward past the last visible record to the phantom
// record (EOF); backward past the first one back onto it with BOF set.
bool SkipFiltered(WORKAREA* wa, dbf::TableState& state, int32_t n);

// The first or last visible record, or the phantom record when there is none.
bool GoTop(WORKAREA* wa, dbf::TableState& state);
bool GoBottom(WORKAREA* wa, dbf::TableState& state);

}  // namespace qrd::query
