// The table layer's side of index maintenance, handed to the index layer.
// A table without open orders has no keys to maintain, release or rebuild.
#include "driver/dbf/table_hooks.h"
#include "driver/files/file_layer.h"
#include "driver/ntx/build_rebuild.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/table_key_work.h"
#include "driver/query/sorted_list.h"

namespace qrd::dbf {

// Every hook below that checks this treats a null order list as nothing to do and reports success.
bool OrdersOpen(const TableState& state) { return state.orders != nullptr; }

bool ReleaseOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || ntx::ReleaseTableOrders(state);
}

// Unlike its neighbours, this asks the index layer even when no orders are open.
bool OrderNeedsUpdate(const TableState& state) { return ntx::TableOrdersNeedUpdate(state); }

bool MarkOrderKeyChanges(WORKAREA* wa, TableState& state, uint32_t recno) {
  return !OrdersOpen(state) || ntx::MarkKeyChanges(wa, state, recno);
}

// Changed keys can reorder the records a query's sorted list holds.
bool UpdateOrderKeys(WORKAREA* wa, TableState& state, bool appendPending) {
  // Dropped before the orders check, so a table without orders loses its sorted lists too.
  query::DropSortedLists(state);
  return !OrdersOpen(state) || ntx::CommitKeyWork(wa, state, appendPending);
}

bool InsertAppendedKeys(WORKAREA* wa, TableState& state) {
  query::DropSortedLists(state);
  return !OrdersOpen(state) || ntx::AppendKeyWork(wa, state);
}

bool RebuildOrders(WORKAREA* wa, TableState& state) {
  query::DropSortedLists(state);
  return !OrdersOpen(state) || ntx::RebuildAllOrders(wa, state);
}

bool CloseOrders(WORKAREA*, TableState& state) {
  return !OrdersOpen(state) || ntx::CloseTableOrders(state);
}

// Orders without an open file are skipped; paths follow the order list's own sequence.
std::vector<std::string> OrderFilePaths(const TableState& state) {
  std::vector<std::string> paths;
  for (ntx::OrderState* o = ntx::FirstOrder(state); o != nullptr; o = o->next) {
    if (o->file != nullptr) paths.emplace_back(files::FullPathOf(o->file));
  }
  return paths;
}

// Releases the orders first, passing a null work area, which ReleaseOrders does not use. A failed
// flush does not stop the loop: every file is still tried, and the result is false if any step
// failed.
bool FlushOrderFiles(TableState& state, bool toDisk) {
  bool ok = ReleaseOrders(nullptr, state);
  for (ntx::OrderState* o = ntx::FirstOrder(state); o != nullptr; o = o->next) {
    if (o->file == nullptr) continue;
    if (!(toDisk ? files::SyncToDisk(o->file) : files::Flush(o->file, false))) ok = false;
  }
  return ok;
}

void ResetOrderPositions(TableState& state) { ntx::ResetOrderState(state); }

bool LocateCurrentKey(WORKAREA*, TableState& state) { return ntx::LocateTableCurrentKey(state); }

}  // namespace qrd::dbf
