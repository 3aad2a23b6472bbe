// Rebuilding orders from scratch: used by index creation, by
// dbfOrderListRebuild, and by pack and zap once they have compacted or
// emptied the table.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/ntx/build_arena.h"
#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// Rebuilds one order (which must be the table's current order) or, with
// one == null, every open order in list order, stopping at the first that
// fails; the order current before stays current. Unless the table's file
// lock is held already, the table is locked with its orders for the
// duration (1700 when that fails). arenaSize other than kBuildArenaSize
// only for tests that force the sort to spill. True when every order built.
bool Rebuild(WORKAREA* wa, dbf::TableState& table, OrderState* one,
             uint32_t arenaSize = kBuildArenaSize);

// Every open order of the table; what pack and zap call.
inline bool RebuildAllOrders(WORKAREA* wa, dbf::TableState& table) {
  return Rebuild(wa, table, nullptr);
}

}  // namespace qrd::ntx
