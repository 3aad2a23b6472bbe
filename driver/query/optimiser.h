// The query optimiser: turns a compiled condition into a record bitmap as
// far as the table's orders can answer it. Each comparison whose one side
// is an order's key expression and whose other side is a constant is
// answered by walking that order's keys (the current order first, then the
// task's evaluation order, then any open order); .AND., .OR. and .NOT.
// combine the answers. What no order answers counts as "every record may
// match", so the bitmap is always a superset of the matching records, and
// exact when every part was answered.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/expr/expression.h"
#include "driver/query/bitmap.h"

namespace qrd::query {

enum OptimisationLevel : uint16_t { kNotOptimised = 0, kPartlyOptimised = 1, kFullyOptimised = 2 };

struct Optimised {
  OptimisationLevel level = kNotOptimised;
  Bitmap bits;  // for records 1 to the record count; the caller frees it
};

// Optimises the condition for a table of `records` records. False after an
// error was raised (an order walk or memory failed); the result then holds
// nothing.
bool Optimise(WORKAREA* wa, dbf::TableState& state, const expr::CompiledExpr* condition,
              uint32_t records, Optimised* result);

}  // namespace qrd::query
