/*
 * Keeps a table's query state behind the table state's `query` pointer. The state is built on
 * first use in engine-allocated memory with placement new, then read by the visibility questions.
 * A record passes when there is no bitmap, or when its bit is set and, for a partial bitmap with
 * an expression, the loaded current record also satisfies the expression. ClearQuery empties the
 * bitmap, manual bits and expression but keeps the block and its saved bitmaps. ReleaseQuery
 * destroys every part and nulls the pointer, so a later EnsureQuery starts afresh.
 */
#include "driver/query/query_state.h"

#include <new>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/expr/expression.h"
#include "driver/frame/engine_link.h"

namespace qrd::query {

// An existing state is returned unchanged; when Allocate fails, state.query stays null and the
// caller gets null.
QueryState* EnsureQuery(dbf::TableState& state) {
  if (state.query != nullptr) return QueryOf(state);
  void* block = Allocate(sizeof(QueryState));
  if (block == nullptr) return nullptr;
  state.query = new (block) QueryState();
  return QueryOf(state);
}

bool QueryActive(const dbf::TableState& state) {
  const QueryState* q = QueryOf(state);
  return q != nullptr && q->hasBits;
}

bool QueryKnownEmpty(const dbf::TableState& state) {
  const QueryState* q = QueryOf(state);
  return q != nullptr && q->hasBits && q->bits.allZero;
}

bool QueryPartial(const dbf::TableState& state) {
  const QueryState* q = QueryOf(state);
  return q != nullptr && q->hasBits && q->partial;
}

// Also true when no bitmap restricts the table, so callers need not check QueryActive first.
bool QueryBitSet(const dbf::TableState& state, uint32_t recno) {
  const QueryState* q = QueryOf(state);
  return q == nullptr || !q->hasBits || TestBit(q->bits, recno);
}

bool QueryAllowsCurrent(WORKAREA* wa, dbf::TableState& state) {
  QueryState* q = QueryOf(state);
  if (q == nullptr || !q->hasBits) return true;
  if (!TestBit(q->bits, state.recno)) return false;
  // A bitmap that is not partial, or has no expression left to evaluate, is final; only partial
  // bits make the record load.
  if (!q->partial || q->expr == nullptr) return true;
  if (!dbf::LoadCurrent(wa, state)) return false;
  return expr::EvaluateCondition(wa, q->expr);
}

const char* QueryText(const dbf::TableState& state) {
  const QueryState* q = QueryOf(state);
  return q != nullptr && q->expr != nullptr ? expr::SourceText(q->expr) : nullptr;
}

void ClearQuery(dbf::TableState& state) {
  QueryState* q = QueryOf(state);
  if (q == nullptr) return;
  FreeBitmap(q->manual);
  q->hasManual = false;
  expr::FreeCompiled(q->expr);
  q->expr = nullptr;
  q->partial = false;
  dbf::ResetOrderPositions(state);
  FreeBitmap(q->bits);
  q->hasBits = false;
}

void ReleaseQuery(dbf::TableState& state) {
  QueryState* q = QueryOf(state);
  if (q == nullptr) return;
  FreeBitmap(q->manual);
  FreeBitmap(q->bits);
  expr::FreeCompiled(q->expr);
  // Each node's next link is read before the node is destroyed and released.
  for (SavedBitmap* s = q->saved; s != nullptr;) {
    SavedBitmap* next = s->next;
    FreeBitmap(s->bits);
    s->~SavedBitmap();
    Release(s);
    s = next;
  }
  // The destructor is called by hand because the block was constructed with placement new; Release
  // then returns the raw block.
  q->~QueryState();
  Release(q);
  state.query = nullptr;
}

}  // namespace qrd::query
