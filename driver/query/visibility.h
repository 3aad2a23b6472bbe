// Which records of a table the user sees. The visibility test checks, in
// this order, the scope condition of the current order, the filter, the
// task's deleted setting and the query bitmap; the first rule that hides the
// record leaves its reason in the work area's hidden-reason field.
//
// The query bitmaps answer for the last rule through the three functions
// at the end (their state hangs at TableState::query); a table without a
// query lets every record through.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::query {

// Why the last tested record is hidden (WORKAREA hiddenReason).
enum HiddenReason : int32_t {
  kVisible = 0,
  kHiddenByScope = 1,
  kHiddenByFilter = 3,
  kHiddenDeleted = 4,
  kHiddenByQuery = 5,
};

// The visibility test of the current record. Loads the record when a rule
// needs it; a record that cannot be read, or a condition that cannot be
// evaluated, counts as hidden.
bool RecordVisible(WORKAREA* wa, dbf::TableState& state);

// Whether any rule can hide a record: a scope condition on the current
// order, a filter, the deleted setting or a query bitmap.
bool VisibilityRulesActive(const WORKAREA* wa, const dbf::TableState& state);

// ---- Answered by the query bitmaps ----

// Whether record recno's bit is set in the query bitmap (true without one).
// Used to step over records in natural order without reading them.
bool QueryBitSet(const dbf::TableState& state, uint32_t recno);

// The query's verdict on the current record (already loaded): its bit, and
// for a query that is only partly optimised, the query expression evaluated
// on the record. True without a query.
bool QueryAllowsCurrent(WORKAREA* wa, dbf::TableState& state);

// The text of the active query expression, or null without one.
const char* QueryText(const dbf::TableState& state);

}  // namespace qrd::query
