// The table layer's order hooks (driver/dbf/table_hooks.h) wired to this
// layer, for the tests of this folder. The library's own definitions in
// driver/dbf/order_hooks.cpp are to take these bodies; while they do not,
// the test binary links these in their place (every symbol of that file is
// defined here, so the linker does not take it from the library).
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/table_key_work.h"

namespace qrd::dbf {

bool OrdersOpen(const TableState& state) { return state.orders != nullptr; }

bool ReleaseOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || ntx::ReleaseTableOrders(state);
}

bool OrderNeedsUpdate(const TableState& state) { return ntx::TableOrdersNeedUpdate(state); }

bool UpdateOrderKeys(WORKAREA* wa, TableState& state, bool appendPending) {
  return !OrdersOpen(state) || ntx::CommitKeyWork(wa, state, appendPending);
}

bool InsertAppendedKeys(WORKAREA* wa, TableState& state) {
  return !OrdersOpen(state) || ntx::AppendKeyWork(wa, state);
}

bool RebuildOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || RaiseErrorText(kErrUnsupported, "index rebuild");
}

bool CloseOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || ntx::CloseTableOrders(state);
}

void ResetOrderPositions(TableState& state) { ntx::ResetOrderState(state); }

bool LocateCurrentKey(WORKAREA*, TableState& state) { return ntx::LocateTableCurrentKey(state); }

}  // namespace qrd::dbf
