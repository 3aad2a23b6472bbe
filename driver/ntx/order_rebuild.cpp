// Rebuilding the open orders of a table, and dbfOrderListRebuild.
#include <cstring>

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/build_locks.h"
#include "driver/ntx/build_order.h"
#include "driver/ntx/build_rebuild.h"
#include "driver/ntx/key_search.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"

namespace qrd::ntx {

bool Rebuild(WORKAREA* wa, dbf::TableState& table, OrderState* one, uint32_t arenaSize) {
  // Locks are taken, and later released, only when the table file is not already locked by the
  // caller.
  const bool tookLock = !TableFileLocked(table);
  if (tookLock && !LockTableWithOrders(wa, table)) {
    ReleaseTableWithOrders(table);
    return RaiseError(kErrFileLock);
  }
  // Marks the cached record count as unknown so that RecordCount takes it anew before keys are
  // built.
  table.cachedCount = -1;
  dbf::RecordCount(table);
  bool ok;
  {
    // The build resources live only in this block and are released before the locks.
    BuildResources resources(arenaSize);
    if (!resources.Ready()) {
      ok = false;
    } else if (one != nullptr) {
      ok = BuildOrder(wa, table, *one, resources);
      if (!Flush(*one)) ok = false;
    } else {
      OrderState* previous = CurrentOrder(table);
      ok = true;
      for (OrderState* order = FirstOrder(table); order != nullptr && ok;
           order = order->next) {
        // Each order's pages in memory are dropped without writing because the build replaces
        // them. The order is made current for its own build, and the previous current order is
        // restored afterwards.
        DropPages(*order, false);
        SetCurrentOrder(table, order);
        ok = BuildOrder(wa, table, *order, resources);
        // All orders are flushed after each build. The loop stops at the first failure.
        if (!FlushAllOrders(table)) ok = false;
      }
      SetCurrentOrder(table, previous);
    }
  }
  if (tookLock && !ReleaseTableWithOrders(table)) ok = false;
  return ok;
}

}  // namespace qrd::ntx

using namespace qrd::ntx;

// Rebuilds every open order; the work area stays on the record it was on.
QRD_EXPORT uint16_t QRD_CALL dbfOrderListRebuild(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "RCW")) return 0;
  qrd::dbf::TableState* table = qrd::dbf::StateOf(wa);
  if (table == nullptr || table->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (FirstOrder(*table) == nullptr) return 0;
  // The record position is saved before the rebuild moves the work area, and restored afterwards.
  ResetOrderState(*table);
  const uint32_t recno = table->recno;
  const bool eof = table->eof;
  const bool bof = table->bof;
  bool ok = Rebuild(wa, *table, nullptr);
  // A former EOF, or a record beyond the new record count, goes to the phantom record. Otherwise
  // the old position is restored without reading the record, and the current order locates its key
  // again.
  if (eof || recno > qrd::dbf::RecordCount(*table)) {
    qrd::dbf::GoPhantom(*table);
  } else {
    table->recno = recno;
    table->loaded = false;
    table->eof = false;
    table->bof = bof;
    OrderState* current = CurrentOrder(*table);
    if (current != nullptr) {
      if (LocateRecord(*current, recno) < 0) ok = false;
      if (!Flush(*current)) ok = false;
    }
  }
  return ok ? 1 : 0;
}
