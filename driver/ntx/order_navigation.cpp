#include "driver/ntx/order_navigation.h"

#include <cstring>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/scope.h"
#include "driver/query/visibility.h"

namespace qrd::ntx {
namespace {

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

// Where the current entry stands against the order's scope: -1 before its
// first key, 0 inside, 1 after its last key or past the end of the order.
int EntryAgainstScope(const OrderState& order) {
  const uint8_t* entry = CurrentEntry(order);
  if (entry == nullptr) return 1;
  return query::KeyAgainstScope(order, ItemKey(entry));
}

// Positions on the first key of the scope (the first key without one):
// 0 positioned, 2 when no key belongs to it, -1 after an error.
int ScopeFirst(OrderState& order) {
  const query::ScopeData* scope = query::ScopeOf(order);
  if (scope == nullptr) return FirstKey(order);
  const int r = Search(order, scope->firstKey, scope->firstLength);
  if (r < 0) return -1;
  if (r == kSearchPastEnd || EntryAgainstScope(order) != 0) return 2;
  return 0;
}

// Positions on the last key of the scope (the last key without one):
// 0 positioned, 2 when no key belongs to it, -1 after an error.
int ScopeLast(OrderState& order) {
  const query::ScopeData* scope = query::ScopeOf(order);
  if (scope == nullptr) return LastKey(order);
  const int keySize = order.geometry.keySize;
  int r;
  if (scope->lastLength < keySize) {
    // A key just beyond every key that starts with the last value: the
    // value padded with the highest byte (lowest for a descending order).
    std::vector<uint8_t> probe(static_cast<size_t>(keySize), order.descending ? 0x00 : 0xFF);
    std::memcpy(probe.data(), scope->lastKey, scope->lastLength);
    r = Search(order, probe.data(), keySize);
  } else {
    r = Search(order, scope->lastKey, scope->lastLength);
  }
  if (r < 0) return -1;
  if (r == kSearchPastEnd || CurrentEntry(order) == nullptr) {
    r = LastKey(order);
    if (r != 0) return r;
  }
  // Forward over keys equal to the last value, then back to the last one
  // that still belongs.
  for (uint64_t steps = EntryLimit(order); EntryAgainstScope(order) == 0; --steps) {
    if (steps == 0) return RaiseError(kErrOrderPageRead), -1;
    const int64_t moved = Skip(order, 1);
    if (moved == -1) return -1;
    // The last key of the order is the scope's last key; a skip that
    // found no further key leaves the position beyond it.
    if (moved == 0) return LastKey(order);
  }
  while (EntryAgainstScope(order) > 0) {
    const int64_t moved = Skip(order, -1);
    if (moved == 1) return -1;
    if (moved == 0) return 2;
  }
  return EntryAgainstScope(order) == 0 ? 0 : 2;
}

// Moves |n| keys one at a time, treating keys outside the scope as beyond
// the ends of the order.
bool SkipInScope(WORKAREA* wa, dbf::TableState& state, OrderState& order, int64_t n) {
  const int dir = n < 0 ? -1 : 1;
  const int64_t steps = n < 0 ? -n : n;
  for (int64_t i = 0; i < steps; ++i) {
    const int64_t moved = Skip(order, dir);
    if (moved == -dir) return false;
    const int against = moved == 0 ? dir : EntryAgainstScope(order);
    if (against == 0) continue;
    if (dir > 0 && against < 0) {
      // Coming from a record before the scope: its first key is the next.
      const int r = ScopeFirst(order);
      if (r < 0) return false;
      if (r == 2) {
        dbf::GoPhantom(state);
        return true;
      }
      continue;
    }
    if (dir > 0) {
      dbf::GoPhantom(state);
      return true;
    }
    if (against > 0) {
      // Coming from a record after the scope: its last key is the next.
      const int r = ScopeLast(order);
      if (r < 0) return false;
      if (r == 2) {
        dbf::GoPhantom(state);
        return true;
      }
      continue;
    }
    const int r = ScopeFirst(order);
    if (r < 0) return false;
    if (r == 2) {
      dbf::GoPhantom(state);
      return true;
    }
    if (!FollowEntry(wa, state, order)) return false;
    state.bof = true;
    return true;
  }
  return FollowEntry(wa, state, order);
}

bool SkipInOrder(WORKAREA* wa, dbf::TableState& state, OrderState& order, int64_t n) {
  // Only whether the table is empty matters here; a key leads to its record
  // whatever count was seen last.
  if (dbf::RecordCountReaching(state, 1) == 0) {
    EmptyTablePosition(state, n);
    return true;
  }
  if (state.eof) {
    if (n >= 0) {
      dbf::GoPhantom(state);
      state.bof = false;
      return true;
    }
    const int r = ScopeLast(order);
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
  if (query::ScopeOf(order) != nullptr) return SkipInScope(wa, state, order, n);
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
  return query::RecordVisible(wa, state);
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
  return Flush(*order) && ok;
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
    const int r = top ? ScopeFirst(*order) : ScopeLast(*order);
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
  return Flush(*order) && ok;
}

}  // namespace qrd::ntx
