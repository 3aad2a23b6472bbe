// Moving through the table: dbfSkip, dbfSkipFilter, dbfGoTop and
// dbfGoBottom, in the current order's key order when one is selected and in
// natural record order otherwise; only visible records count for the
// filtered moves (driver/query/visibility.h).
#include "driver/query/skipping.h"

#include <algorithm>
#include <cstdint>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/order_navigation.h"
#include "driver/query/sorted_list.h"
#include "driver/query/visibility.h"

namespace qrd::query {

using dbf::BlankRecord;
using dbf::FlushTable;
using dbf::GoPhantom;
using dbf::QueryBitmapActive;
using dbf::QueryKnownEmpty;
using dbf::ReadRecord;
using dbf::RecordCount;
using dbf::RecordCountReaching;
using dbf::TableState;

namespace {

bool IsVisible(WORKAREA* wa, TableState& state) { return RecordVisible(wa, state); }

bool InIndexOrder(const TableState& state) { return state.currentOrder != nullptr; }

// Makes recno current and reads it (and finds its key in the current order).
bool GoToRecord(WORKAREA* wa, TableState& state, uint32_t recno) {
  if (InIndexOrder(state)) return ntx::GoToRecordOf(wa, state, recno);
  if (!FlushTable(wa, state)) return false;
  state.bof = false;
  state.eof = false;
  return ReadRecord(wa, state, recno);
}

// Moves n records in natural order without looking at visibility. With a
// query bitmap only records whose bit is set are counted.
void NaturalSkip(TableState& state, int64_t n) {
  // Without a query bitmap only the record aimed at matters: a shared
  // table's size is looked at again when the move goes past the count seen.
  const int64_t aim = std::clamp<int64_t>(static_cast<int64_t>(state.recno) + n, 1, UINT32_MAX);
  uint32_t count = QueryBitmapActive(state) && n != 0
                       ? RecordCount(state)
                       : RecordCountReaching(state, static_cast<uint32_t>(aim));
  if (count == 0) {
    BlankRecord(state);
    state.recno = 1;
    state.bof = n <= 0;
    state.eof = n >= 0;
    state.loaded = true;
    state.hot = false;
    return;
  }
  state.bof = false;
  state.eof = false;
  int64_t target = static_cast<int64_t>(state.recno) + n;
  if (QueryBitmapActive(state) && n != 0) {
    const int dir = n < 0 ? -1 : 1;
    int64_t remaining = n < 0 ? -n : n;
    target = state.recno;
    while (remaining > 0) {
      target += dir;
      if (target < 1 || target > count) break;
      if (QueryBitSet(state, static_cast<uint32_t>(target))) --remaining;
    }
  }
  if (target < 1) {
    state.recno = 1;
    state.bof = true;
    state.loaded = false;
  } else if (target <= count) {
    state.readOnward = target == static_cast<int64_t>(state.recno) + 1;
    state.recno = static_cast<uint32_t>(target);
    state.loaded = false;
  } else {
    GoPhantom(state);
  }
}

// One raw move of n records (or keys); false after an error of the order.
// In index order a query's sorted list, while it holds, stands for the
// order's keys; from a record it does not list the order itself is walked.
bool Step(WORKAREA* wa, TableState& state, int64_t n) {
  if (InIndexOrder(state)) {
    if (const SortedList* list = UsableSortedList(wa, state)) {
      bool ok = true;
      if (SkipInSortedList(wa, state, *list, n, &ok)) return ok;
    }
    return ntx::OrderRawSkip(wa, state, n);
  }
  NaturalSkip(state, n);
  return true;
}

// Skips |n| visible records in the direction of n.
bool SkipVisible(WORKAREA* wa, TableState& state, int32_t n) {
  uint32_t remembered = state.recno;
  bool startedAtEof = state.eof;
  int dir = n < 0 ? -1 : 1;
  int64_t steps = n < 0 ? -static_cast<int64_t>(n) : n;
  // Leaves the table where a skip stops at the beginning: on the first
  // visible record it came from, or on the phantom record.
  auto stopAtBeginning = [&]() {
    if (startedAtEof) {
      GoPhantom(state);
      state.bof = true;
      return true;
    }
    bool ok = GoToRecord(wa, state, remembered);
    state.bof = true;
    return ok;
  };
  for (int64_t i = 0; i < steps; ++i) {
    if (!Step(wa, state, dir)) return false;
    if (state.eof) return true;
    if (state.bof) return IsVisible(wa, state) || stopAtBeginning();
    while (!IsVisible(wa, state)) {
      if (!Step(wa, state, dir)) return false;
      if (state.eof) return true;
      if (state.bof) return stopAtBeginning();
    }
    remembered = state.recno;
  }
  return true;
}

// Go top and go bottom: the first or last visible record, or the phantom record.
uint16_t GoEdge(WORKAREA* wa, TableState& state, bool top) {
  TaskContext* task = wa->task;
  if (task->positioningMark != 0) {
    // A go top or go bottom started while another one runs (from a filter
    // expression) leaves its table nowhere.
    BlankRecord(state);
    state.recno = 1;
    state.bof = true;
    state.eof = true;
    state.loaded = true;
    state.hot = false;
    task->positioningMark = 0;
    return 1;
  }
  task->positioningMark = 1;
  state.bof = false;
  state.eof = false;
  uint32_t count = top ? RecordCountReaching(state, 1) : RecordCount(state);
  bool ok = true;
  const SortedList* list = InIndexOrder(state) ? UsableSortedList(wa, state) : nullptr;
  if (list != nullptr) {
    // Every listed record is visible and no other is.
    ntx::CurrentOrder(state)->keyNumber = 0;
    ok = GoToRecord(wa, state, list->entries[top ? list->first : list->last].recno);
  } else if (InIndexOrder(state) && !QueryKnownEmpty(state)) {
    ok = ntx::OrderGoEdge(wa, state, top);
  } else if (count == 0 || QueryKnownEmpty(state)) {
    GoPhantom(state);
  } else if (!GoToRecord(wa, state, top ? 1 : count)) {
    ok = false;
  } else if (VisibilityRulesActive(wa, state) && !IsVisible(wa, state)) {
    ok = SkipVisible(wa, state, top ? 1 : -1);
    // Going backward stops on the record it started from; with no visible
    // record at all the table belongs at the end.
    if (ok && !state.eof && !IsVisible(wa, state)) GoPhantom(state);
  }
  task->positioningMark = 0;
  return ok ? 1 : 0;
}

}  // namespace

bool RawSkip(WORKAREA* wa, TableState& state, int64_t n) { return Step(wa, state, n); }

// The moves look at the record count where they need it: natural order when
// it goes past the count seen, index order when the table may be empty.
bool SkipFiltered(WORKAREA* wa, TableState& state, int32_t n) { return SkipVisible(wa, state, n); }

bool GoTop(WORKAREA* wa, TableState& state) { return GoEdge(wa, state, true) != 0; }
bool GoBottom(WORKAREA* wa, TableState& state) { return GoEdge(wa, state, false) != 0; }

}  // namespace qrd::query

using namespace qrd::dbf;
using namespace qrd::query;

QRD_EXPORT uint16_t QRD_CALL dbfSkip(WORKAREA* wa, int32_t count) {
  if (!qrd::Prepare(wa, "RC")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (QueryKnownEmpty(*state)) {
    state->cachedCount = -1;
    GoPhantom(*state);
    return 1;
  }
  return Step(wa, *state, count) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfSkipFilter(WORKAREA* wa, int32_t count) {
  if (!qrd::Prepare(wa, "RC")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  return SkipFiltered(wa, *state, count) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfGoTop(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "LC")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  return GoTop(wa, *state) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfGoBottom(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "LC")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  return GoBottom(wa, *state) ? 1 : 0;
}
