// The table layer's side of query bitmaps: whether a bitmap restricts the
// table, and keeping a changed record's bit in step with the query.
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"
#include "driver/expr/expression.h"
#include "driver/query/query_state.h"
#include "driver/query/sorted_list.h"

namespace qrd::dbf {

bool QueryBitmapActive(const TableState& state) { return query::QueryActive(state); }

bool QueryKnownEmpty(const TableState& state) { return query::QueryKnownEmpty(state); }

// A record that is being changed gets the bit its buffer earns: a record
// edited out of the query's range leaves the visible set at once, one
// edited into it joins. A query without expression (manual bits, a saved
// bitmap) has nothing to evaluate.
void RefreshQueryBit(WORKAREA* wa, TableState& state) {
  // The record may leave or join the query's sorted list, or move in it.
  query::DropSortedLists(state);
  query::QueryState* q = query::QueryOf(state);
  if (q == nullptr || !q->hasBits || q->expr == nullptr) return;
  bool failed = false;
  bool match = expr::EvaluateCondition(wa, q->expr, &failed);
  if (match && !failed) {
    query::SetBit(q->bits, state.recno);
  } else {
    query::ClearBit(q->bits, state.recno);
  }
}

void ReleaseQueryState(TableState& state) { query::ReleaseQuery(state); }

bool RebuildQuery(WORKAREA* wa, TableState& state) {
  query::DropSortedLists(state);
  query::QueryState* q = query::QueryOf(state);
  if (q == nullptr || !q->hasBits) return true;
  if (q->expr == nullptr) {
    query::ClearQuery(state);
    return true;
  }
  query::FreeBitmap(q->manual);
  q->hasManual = false;
  const uint32_t count = RecordCount(state);
  query::Bitmap bits;
  if (!query::MakeBitmap(bits, count)) return RaiseError(kErrAllocation);
  const uint32_t recno = state.recno;
  const bool bof = state.bof, eof = state.eof;
  state.bof = false;
  state.eof = false;
  bool ok = true;
  for (uint32_t r = 1; ok && r <= count; ++r) {
    ok = ReadRecord(wa, state, r);
    bool failed = false;
    if (ok && expr::EvaluateCondition(wa, q->expr, &failed) && !failed) ok = query::SetBit(bits, r);
  }
  state.recno = recno;
  state.bof = bof;
  state.eof = eof;
  state.loaded = false;
  query::MoveBitmap(q->bits, bits);
  q->partial = false;
  query::TestAllZero(q->bits);
  return ok;
}

}  // namespace qrd::dbf
