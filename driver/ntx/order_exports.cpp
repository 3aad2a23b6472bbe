// The order exports: dbfOrderListAdd, dbfOrderListDelete, dbfOrderListFocus,
// dbfOrderListClear and dbfSeek.
#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_seek.h"

using qrd::dbf::StateOf;
using qrd::dbf::TableState;

namespace {

// Order numbers travel in the data field of the record's result value.
uint16_t NumberIn(const DBORDERINFO* info) {
  // A missing record or result reads as 0, which dbfOrderListFocus passes on to FocusOrder as a
  // request for natural order; only the low 16 bits of the value are read.
  return info != nullptr && info->result != nullptr ? static_cast<uint16_t>(info->result->data.i16)
                                                    : 0;
}
// The number goes into the 32-bit field of the result; without a record or result nothing is
// reported and the caller's return value alone tells the outcome.
void PutNumber(DBORDERINFO* info, uint16_t number) {
  if (info != nullptr && info->result != nullptr) info->result->data.i32 = number;
}

// Fails, after raising kErrWorkArea, when the area has no table state or the table has no open
// file; every export here then returns 0.
TableState* OpenTableState(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) {
    qrd::RaiseError(qrd::kErrWorkArea);
    return nullptr;
  }
  return state;
}

}  // namespace

QRD_EXPORT uint16_t QRD_CALL dbfOrderListAdd(WORKAREA* wa, DBORDERINFO* info) {
  if (!qrd::Prepare(wa, "C")) return 0;
  TableState* state = OpenTableState(wa);
  if (state == nullptr) return 0;
  uint16_t number = 0;
  // OpenOrder reuses an order already open on the same path or file, so *number is the number of
  // either the reused or the new order.
  if (!qrd::ntx::OpenOrder(wa, *state, info != nullptr ? info->bagName : nullptr, &number)) {
    return 0;
  }
  PutNumber(info, number);
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfOrderListDelete(WORKAREA* wa, DBORDERINFO*) {
  if (!qrd::Prepare(wa, "C")) return 0;
  TableState* state = OpenTableState(wa);
  if (state == nullptr) return 0;
  qrd::ntx::OrderState* current = qrd::ntx::CurrentOrder(*state);
  // Only the current order is closed, whatever info names; with natural order current nothing is
  // closed and the order-select error is returned.
  if (current == nullptr) return qrd::RaiseError(qrd::kErrOrderSelect);
  return qrd::ntx::CloseOrder(*state, current) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfOrderListFocus(WORKAREA* wa, DBORDERINFO* info) {
  TableState* state = OpenTableState(wa);
  if (state == nullptr) return 0;
  uint16_t previous = 0;
  // FocusOrder sets previous even when it fails, so the old number is written back in every case:
  // switching from order 2 to order 5 leaves 2 in the result.
  const bool ok = qrd::ntx::FocusOrder(*state, NumberIn(info), &previous);
  PutNumber(info, previous);
  return ok ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfOrderListClear(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "C")) return 0;
  TableState* state = OpenTableState(wa);
  if (state == nullptr) return 0;
  // Every order is tried even after one fails, and the numbering restarts at 1.
  return qrd::ntx::CloseAllOrders(*state) ? 1 : 0;
}

QRD_EXPORT uint16_t QRD_CALL dbfSeek(WORKAREA* wa, int32_t, VALUE* key) {
  TableState* state = OpenTableState(wa);
  if (state == nullptr) return 0;
  qrd::ntx::OrderState* order = qrd::ntx::CurrentOrder(*state);
  // The current order is checked before Prepare, so without one Prepare never runs; a null key
  // raises the same order-select error.
  if (order == nullptr) return qrd::RaiseError(qrd::kErrOrderSelect);
  if (!qrd::Prepare(wa, "C")) return 0;
  if (key == nullptr) return qrd::RaiseError(qrd::kErrOrderSelect);
  return qrd::ntx::SeekInOrder(*order, key);
}
