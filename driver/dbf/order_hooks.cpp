// The table layer's side of index maintenance. Orders are opened by the
// index layer, which hangs them on the table state; a table without open
// orders has no keys to maintain, release or rebuild.
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Orders hung on the table by a layer that is not part of this library.
bool OrdersUnsupported() { return RaiseErrorText(kErrUnsupported, "index orders"); }

}  // namespace

bool OrdersOpen(const TableState& state) { return state.orders != nullptr; }

bool ReleaseOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || OrdersUnsupported();
}

bool OrderNeedsUpdate(const TableState&) { return false; }

bool UpdateOrderKeys(WORKAREA*, TableState& state, bool) {
  return !OrdersOpen(state) || OrdersUnsupported();
}

bool InsertAppendedKeys(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || OrdersUnsupported();
}

bool RebuildOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || OrdersUnsupported();
}

bool CloseOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || OrdersUnsupported();
}

void ResetOrderPositions(TableState&) {}

bool LocateCurrentKey(WORKAREA*, TableState& state) {
  return state.currentOrder == nullptr || OrdersUnsupported();
}

}  // namespace qrd::dbf
