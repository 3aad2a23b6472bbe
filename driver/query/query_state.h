// The query of a table: a record bitmap that decides which records are
// visible, built from the table's orders as far as they can answer the
// query expression. It hangs off the table state's `query` field, made on
// first use and freed when the table closes.
//
// The visibility test's questions (QueryBitSet, QueryAllowsCurrent,
// QueryText) are declared in visibility.h and answered here; the rest of the
// query layer works on the state below.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/query/bitmap.h"
#include "driver/query/visibility.h"

namespace qrd::expr {
struct CompiledExpr;
}

namespace qrd::query {

// A bitmap kept aside through dbfOrderInfo item 91 and worked on with 92.
struct SavedBitmap {
  SavedBitmap* next = nullptr;
  uint16_t handle = 0;
  Bitmap bits;
  uint32_t word = 0;
};

struct QueryState {
  Bitmap bits;                 // the query bitmap, valid when hasBits
  bool hasBits = false;
  Bitmap manual;               // bits set and cleared by dbfSetQueryBit
  bool hasManual = false;
  expr::CompiledExpr* expr = nullptr;  // the query expression, or null
  bool partial = false;        // records whose bit is set still need the expression
  SavedBitmap* saved = nullptr;
};

// The table's query state, or null when it has none.
inline QueryState* QueryOf(const dbf::TableState& state) {
  return static_cast<QueryState*>(state.query);
}
// The table's query state, made when missing; null when memory is short.
QueryState* EnsureQuery(dbf::TableState& state);

bool QueryActive(const dbf::TableState& state);
bool QueryKnownEmpty(const dbf::TableState& state);
bool QueryPartial(const dbf::TableState& state);

// Drops the query bitmap, the manual bits, the expression and the partial
// mark (dbfClearQuery); saved bitmaps stay.
void ClearQuery(dbf::TableState& state);
// Frees everything, saved bitmaps included (closing the table).
void ReleaseQuery(dbf::TableState& state);

}  // namespace qrd::query
