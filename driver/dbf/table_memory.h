// Engine-allocated memory of a table: the TableState itself, its field
// array and its record buffers.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// A new TableState in engine memory with its initial values, or null after
// raising 4000.
TableState* NewTableState();
// The first step of opening or creating a table: a new TableState hung on
// the work area under the alias of info (or the file's name). Null after a
// failure, with info's area number 0, no state left on the work area and the
// error raised (4000, or 200 for an alias another work area uses).
TableState* AttachTableState(WORKAREA* wa, DBOPENINFO* info);

// Allocates the field array for count fields (count 0 allowed). Any old
// array is freed. Returns false after raising 4000.
bool AllocateFields(TableState& state, uint16_t count);

// Allocates the old-image, current and last-read buffers (one block of
// 3 x record length + 1 bytes, spaces) and the write image for the state's
// record length. Returns false after raising 4000.
bool AllocateRecordBuffers(TableState& state);

}  // namespace qrd::dbf
