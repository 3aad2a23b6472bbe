// Rewriting the memo file after pack: only the memos that the kept records
// still refer to are copied, in record order, into a fresh file that then
// takes the old one's place.
#pragma once

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// For a table with M fields whose records have just been packed. A table
// with no records gets an empty memo file. When the memo file is larger than
// the free space of its disk, it is left as it is. Ends on the first record.
// False after a raised error; the old memo file then stays in place and the
// records keep their references.
bool PackMemoBlocks(WORKAREA* wa, TableState& state);

}  // namespace qrd::dbf
