#include "driver/ntx/order_navigation.h"

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/ntx/ntx_errors.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/query_state.h"

namespace qrd::ntx {
namespace {

constexpr int32_t kHiddenVisible = 0;
constexpr int32_t kHiddenDeleted = 4;
constexpr int32_t kHiddenQuery = 5;

// An empty table: record 1 with a blank buffer, BOF unless moving forward,
// EOF unless moving backward.
void EmptyTablePosition(dbf::TableState& state, int64_t n) {
  dbf::BlankRecord(state);
  state.recno = 1;
  state.bof = n <= 0;
  state.eof = n >= 0;
  state.loaded = true;
  state.hot = false;
}

// Moves the work area onto the record of the order's current entry.
bool FollowEntry(WORKAREA* wa, dbf::TableState& state, OrderState& order) {
  const uint8_t* entry = CurrentEntry(order);
  if (entry == nullptr) {
    dbf::GoPhantom(state);
    return true;
  }
  return GoToRecordOf(wa, state, ItemRecno(entry));
}

// Puts the order's position on the current record when it is not there.
bool AlignOrder(dbf::TableState& state, OrderState& order) {
  const uint8_t* entry = CurrentEntry(order);
  if (entry != nullptr && ItemRecno(entry) == state.recno) return true;
  return LocateRecord(order, state.recno) >= 0;
}

bool SkipInOrder(WORKAREA* wa, dbf::TableState& state, OrderState& order, int64_t n) {
  if (dbf::RecordCount(state) == 0) {
    EmptyTablePosition(state, n);
    return true;
  }
  if (state.eof) {
    if (n >= 0) {
      dbf::GoPhantom(state);
      state.bof = false;
      return true;
    }
    const int r = LastKey(order);
    if (r < 0) return false;
    if (r == 2) {
      dbf::GoPhantom(state);
      state.bof = true;
      return true;
    }
    if (!FollowEntry(wa, state, order)) return false;
    ++n;
    if (n == 0) return true;
  } else if (!AlignOrder(state, order)) {
    return false;
  }
  if (n == 0) return FollowEntry(wa, state, order);
  const int64_t moved = Skip(order, n);
  if (moved == -n) return false;
  if (moved == n) return FollowEntry(wa, state, order);
  if (n > 0) {
    dbf::GoPhantom(state);
    return true;
  }
  const int r = FirstKey(order);
  if (r < 0) return false;
  if (!FollowEntry(wa, state, order)) return false;
  state.bof = true;
  return true;
}

}  // namespace

bool RecordVisible(WORKAREA* wa, dbf::TableState& state) {
  wa->hiddenReason = kHiddenVisible;
  if (wa->task != nullptr && wa->task->deleted != 0) {
    if (!dbf::LoadCurrent(wa, state)) return false;
    if (dbf::IsDeletedStatus(state.record[0])) {
      wa->hiddenReason = kHiddenDeleted;
      return false;
    }
  }
  if (!query::QueryAllowsCurrent(wa, state)) {
    wa->hiddenReason = kHiddenQuery;
    return false;
  }
  return true;
}

bool SkipForwardToVisible(WORKAREA* wa, dbf::TableState& state) {
  OrderState* order = CurrentOrder(state);
  if (order == nullptr) return false;
  for (uint64_t steps = EntryLimit(*order); steps > 0; --steps) {
    if (state.eof || RecordVisible(wa, state)) return true;
    if (!OrderRawSkip(wa, state, 1)) return false;
  }
  return RaiseError(kErrOrderPageRead);
}

bool GoToRecordOf(WORKAREA* wa, dbf::TableState& state, uint32_t recno) {
  if (!dbf::FlushTable(wa, state)) return false;
  state.bof = false;
  state.eof = false;
  return dbf::ReadRecord(wa, state, recno);
}

bool OrderRawSkip(WORKAREA* wa, dbf::TableState& state, int64_t n) {
  OrderState* order = CurrentOrder(state);
  if (order == nullptr) return false;
  order->keyNumber = 0;
  const bool ok = SkipInOrder(wa, state, *order, n);
  return Flush(*order) == 0 && ok;
}

bool OrderGoEdge(WORKAREA* wa, dbf::TableState& state, bool top) {
  OrderState* order = CurrentOrder(state);
  if (order == nullptr) return false;
  order->keyNumber = 0;
  state.bof = false;
  state.eof = false;
  bool ok = true;
  if (dbf::RecordCount(state) == 0) {
    dbf::GoPhantom(state);
  } else {
    const int r = top ? FirstKey(*order) : LastKey(*order);
    if (r < 0) {
      ok = false;
    } else if (r == 2) {
      dbf::GoPhantom(state);
    } else {
      ok = FollowEntry(wa, state, *order);
      // On to the nearest visible record; with none the table belongs at
      // the end.
      uint64_t steps = EntryLimit(*order);
      while (ok && !state.eof && !RecordVisible(wa, state)) {
        if (steps-- == 0) {
          ok = RaiseError(kErrOrderPageRead);
          break;
        }
        ok = SkipInOrder(wa, state, *order, top ? 1 : -1);
        if (ok && state.bof) {
          // Walked back past the first key: the first record is the last chance.
          if (RecordVisible(wa, state)) {
            state.bof = false;
          } else {
            dbf::GoPhantom(state);
          }
          break;
        }
      }
    }
  }
  return Flush(*order) == 0 && ok;
}

}  // namespace qrd::ntx
