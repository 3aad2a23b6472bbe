// The query exports: dbfSetQuery, dbfTestQuery, dbfQueryCount,
// dbfSetQueryBit, dbfGetQueryBit and dbfClearQuery.
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/order_state.h"
#include "driver/query/conditions.h"
#include "driver/query/key_walk.h"
#include "driver/query/optimiser.h"
#include "driver/query/query_state.h"
#include "driver/query/sorted_list.h"
#include "driver/query/visibility.h"

namespace qrd::query {
namespace {

dbf::TableState* OpenTable(WORKAREA* wa) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr || state->file == nullptr) {
    RaiseError(kErrWorkArea);
    return nullptr;
  }
  return state;
}

// Gives a query that no order can answer to the engine, which makes it the
// area's filter. The table's OEM flag is off during the call.
void HandOver(dbf::TableState& state, const char* text) {
  EngineServices* engine = Engine();
  if (engine == nullptr || engine->queryHandOver == nullptr) return;
  const bool oem = state.oem;
  state.oem = false;
  engine->queryHandOver(text);
  state.oem = oem;
}

bool Accumulating(const WORKAREA* wa) {
  return wa->task != nullptr && wa->task->queryAccumulation != 0;
}

uint16_t SetQuery(WORKAREA* wa, dbf::TableState& state, const char* text) {
  expr::CompiledExpr* compiled = CompileCondition(wa, state, text);
  if (compiled == nullptr) return 0;
  const bool accumulate = Accumulating(wa);
  if (!accumulate) {
    ClearQuery(state);
    ClearFilter(state);
  }
  const uint32_t count = dbf::RecordCount(state);
  if (!dbf::OrdersOpen(state) || count == 0) {
    expr::FreeCompiled(compiled);
    HandOver(state, text);
    return 1;
  }
  dbf::ResetOrderPositions(state);
  QueryState* q = EnsureQuery(state);
  if (q == nullptr) {
    expr::FreeCompiled(compiled);
    return RaiseError(kErrAllocation);
  }
  expr::FreeCompiled(q->expr);
  q->expr = compiled;
  FreeBitmap(q->manual);
  q->hasManual = false;

  Optimised result;
  if (!Optimise(wa, state, compiled, count, &result)) {
    ClearQuery(state);
    return 0;
  }
  if (result.level == kNotOptimised) {
    const bool hadBits = q->hasBits;
    expr::FreeCompiled(q->expr);
    q->expr = nullptr;
    if (!hadBits) ClearQuery(state);
    HandOver(state, text);
    // An accumulated bitmap now also needs the condition the engine holds.
    if (q->hasBits) q->partial = true;
    return 1;
  }
  if (accumulate && q->hasBits) {
    OrInto(q->bits, result.bits);
    q->partial = q->partial || result.level == kPartlyOptimised;
    FreeBitmap(result.bits);
  } else {
    MoveBitmap(q->bits, result.bits);
    q->hasBits = true;
    q->partial = result.level == kPartlyOptimised;
  }
  TestAllZero(q->bits);
  return 1;
}

bool HidesDeleted(const WORKAREA* wa) { return wa->task != nullptr && wa->task->deleted != 0; }

// Whether walking the current order meets the same records as record order:
// no order, or one that holds a key for every record and has no scope.
bool WalkMeetsEveryRecord(const dbf::TableState& state) {
  const ntx::OrderState* order = ntx::CurrentOrder(state);
  return order == nullptr || (order->scope == nullptr && OrderHoldsEveryRecord(*order));
}

// Counts the visible records by testing each, and comes back to the record
// it started from. When the current order meets every record, they are
// read in record order, the cheapest way through the file; otherwise the
// order is walked.
bool CountByWalking(WORKAREA* wa, dbf::TableState& state, uint32_t records, uint32_t* count) {
  const uint32_t remembered = state.recno;
  const bool wasEof = state.eof;
  uint32_t visible = 0;
  bool ok = true;
  if (!WalkMeetsEveryRecord(state)) {
    ok = dbfGoTop(wa) != 0;
    while (ok && !state.eof) {
      ++visible;
      ok = dbfSkipFilter(wa, 1) != 0;
    }
  } else {
    state.bof = false;
    state.eof = false;
    for (uint32_t recno = 1; ok && recno <= records; ++recno) {
      // Each record after the first is the next one, read on as a skip
      // to the next record reads it.
      state.readOnward = recno > 1;
      ok = dbf::ReadRecord(wa, state, recno);
      if (ok && RecordVisible(wa, state)) ++visible;
    }
  }
  if (wasEof || remembered > dbf::RecordCount(state)) {
    dbf::GoPhantom(state);
  } else if (dbfGo(wa, remembered) == 0) {
    ok = false;
  }
  *count = visible;
  return ok;
}

}  // namespace
}  // namespace qrd::query

using namespace qrd::query;

QRD_EXPORT uint16_t QRD_CALL dbfSetQuery(WORKAREA* wa, const char* text) {
  if (!qrd::Prepare(wa, "RC")) return 0;
  qrd::dbf::TableState* state = OpenTable(wa);
  if (state == nullptr) return 0;
  return SetQuery(wa, *state, text);
}

QRD_EXPORT uint16_t QRD_CALL dbfTestQuery(WORKAREA* wa, const char* text) {
  if (!qrd::Prepare(wa, "RC")) return 0;
  qrd::dbf::TableState* state = OpenTable(wa);
  if (state == nullptr) return 0;
  qrd::expr::CompiledExpr* compiled = CompileCondition(wa, *state, text);
  if (compiled == nullptr) return 0;
  uint16_t level = kNotOptimised;
  if (qrd::dbf::OrdersOpen(*state)) {
    Optimised result;
    if (Optimise(wa, *state, compiled, qrd::dbf::RecordCount(*state), &result)) {
      level = result.level;
    }
    FreeBitmap(result.bits);
    qrd::dbf::ResetOrderPositions(*state);
  }
  qrd::expr::FreeCompiled(compiled);
  return level;
}

QRD_EXPORT uint16_t QRD_CALL dbfQueryCount(WORKAREA* wa, uint32_t* count) {
  if (!qrd::Prepare(wa, "C")) return 0;
  qrd::dbf::TableState* state = OpenTable(wa);
  if (state == nullptr) return 0;
  if (count == nullptr) return qrd::RaiseError(qrd::kErrInvalidAddress);
  const uint32_t records = qrd::dbf::RecordCount(*state);
  if (records == 0) {
    *count = 0;
    return 1;
  }
  QueryState* q = QueryOf(*state);
  if (q != nullptr && q->hasBits && !q->partial && state->filter == nullptr &&
      !HidesDeleted(wa) && WalkMeetsEveryRecord(*state)) {
    *count = CountBits(q->bits, records);
    // A few records: list them in the current order's key order, so that
    // skipping through them needs no walk over the hidden keys.
    return MakeSortedList(wa, *state, *count, records) ? 1 : 0;
  }
  return CountByWalking(wa, *state, records, count) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfSetQueryBit(WORKAREA* wa, uint16_t set, VALUE* value) {
  qrd::dbf::TableState* state = OpenTable(wa);
  if (state == nullptr) return 0;
  if (value == nullptr) return qrd::RaiseError(qrd::kErrInvalidAddress);
  const uint32_t records = qrd::dbf::RecordCount(*state);
  const int32_t recno = value->data.i32;
  if (recno < 1 || static_cast<uint32_t>(recno) > records) {
    return qrd::RaiseError(qrd::kErrRecordNumber);
  }
  qrd::dbf::ResetOrderPositions(*state);
  QueryState* q = EnsureQuery(*state);
  if (q == nullptr) return qrd::RaiseError(qrd::kErrAllocation);
  if (!q->hasManual) {
    if (!MakeBitmap(q->manual, records)) return qrd::RaiseError(qrd::kErrAllocation);
    q->hasManual = true;
  }
  if (set != 0) {
    if (!SetBit(q->manual, static_cast<uint32_t>(recno))) return qrd::RaiseError(qrd::kErrAllocation);
  } else {
    ClearBit(q->manual, static_cast<uint32_t>(recno));
  }
  if (!CopyBitmap(q->bits, q->manual)) {
    q->hasBits = false;
    return qrd::RaiseError(qrd::kErrAllocation);
  }
  q->hasBits = true;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfGetQueryBit(WORKAREA* wa, uint32_t recno) {
  qrd::dbf::TableState* state = OpenTable(wa);
  if (state == nullptr) return 0;
  const uint32_t records = qrd::dbf::RecordCount(*state);
  if (recno < 1 || recno > records) return qrd::RaiseError(qrd::kErrRecordNumber);
  const QueryState* q = QueryOf(*state);
  return q != nullptr && q->hasBits && TestBit(q->bits, recno) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfClearQuery(WORKAREA* wa) {
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  if (state != nullptr) ClearQuery(*state);
  return 1;
}
