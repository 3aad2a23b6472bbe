#include "driver/ntx/table_key_work.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/expr/expression.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/last_record_key.h"
#include "driver/ntx/ntx_io.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_lock.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx {
namespace {

// The pause before a writer that found every change mark slot taken by
// live writers looks again.
constexpr std::chrono::milliseconds kMarkSlotRetryPause{2};

// Runs fn with the old record image standing in for the record buffer: the
// evaluator reads the record buffer.
template <typename Fn>
bool OnOldImage(dbf::TableState& state, Fn fn) {
  uint8_t* current = state.record;
  const bool loaded = state.loaded;
  state.record = state.oldImage;
  state.loaded = true;
  const bool result = fn();
  state.record = current;
  state.loaded = loaded;
  return result;
}

// The key of the old record image.
bool BuildOldKey(OrderState& order, dbf::TableState& state, uint8_t* out) {
  return OnOldImage(state, [&] { return BuildKey(order, out); });
}

// Whether the FOR condition of the order gives another answer for the record
// buffer than for the old image, so that the record enters or leaves the
// order although its key stayed the same. False after an evaluation error
// (the evaluator has reported it).
bool ForConditionChanged(OrderState& order, dbf::TableState& state) {
  if (!order.hasFor || order.forExpr == nullptr) return false;
  bool failed = false;
  const bool now = expr::EvaluateCondition(order.area, order.forExpr, &failed);
  if (failed) return false;
  const bool before = OnOldImage(
      state, [&] { return expr::EvaluateCondition(order.area, order.forExpr, &failed); });
  return !failed && now != before;
}

// The record's new key and, unless it is being appended, its old key; false
// when either cannot be built.
struct RecordKeys {
  std::vector<uint8_t> now, before;
};
bool BuildRecordKeys(OrderState& order, dbf::TableState& state, bool appendPending,
                     RecordKeys& keys) {
  keys.now.assign(order.geometry.keySize, 0);
  keys.before.assign(order.geometry.keySize, 0);
  return BuildKey(order, keys.now.data()) &&
         (appendPending || BuildOldKey(order, state, keys.before.data()));
}

// Whether the change of the record moves it in the order: another key, or
// another answer of the FOR condition.
bool KeyChanges(OrderState& order, dbf::TableState& state, const RecordKeys& keys) {
  return keys.now != keys.before || ForConditionChanged(order, state);
}

// Adds the current record's key; false after an error (not for results 1-3).
bool AddCurrentKey(OrderState& order, const uint8_t* key, uint32_t recno) {
  return KeyAdd(order, key, recno, true) >= 0;
}

// Takes the keys of an append that failed in some order out of the orders
// that took them, so that no key leads to a record that is withdrawn.
void WithdrawAddedKeys(dbf::TableState& state, uint32_t recno,
                       std::vector<std::pair<OrderState*, std::vector<uint8_t>>>& added) {
  for (auto& [order, key] : added) {
    SetCurrentOrder(state, order);
    WaitForOrderLock(*order);
    if (!Refresh(*order)) continue;
    order->keyNumber = 0;
    KeyDelete(*order, key.data(), recno);
    Flush(*order);
  }
}

}  // namespace

bool ReleaseTableOrders(dbf::TableState& state) { return FlushAllOrders(state); }

bool TableOrdersNeedUpdate(const dbf::TableState& state) {
  for (OrderState* o = FirstOrder(state); o != nullptr; o = o->next) {
    if (o->hasFor) return true;
  }
  return false;
}

bool CommitKeyWork(WORKAREA*, dbf::TableState& state, bool appendPending) {
  OrderState* previous = CurrentOrder(state);
  bool ok = true;
  const uint32_t recno = state.recno;
  std::vector<std::pair<OrderState*, std::vector<uint8_t>>> added;
  for (OrderState* order = FirstOrder(state); order != nullptr && (ok || !appendPending);
       order = order->next) {
    SetCurrentOrder(state, order);
    WaitForOrderLock(*order);
    if (!Refresh(*order)) {
      ok = false;
      continue;
    }
    RecordKeys keys;
    const bool built = BuildRecordKeys(*order, state, appendPending, keys);
    bool settled = built;
    if (built && (appendPending || KeyChanges(*order, state, keys))) {
      order->keyNumber = 0;
      if (!appendPending && KeyDelete(*order, keys.before.data(), recno) < 0 &&
          !order->hasFor && !order->unique) {
        RaiseError(kErrOrderKeyDelete);
      }
      if (!AddCurrentKey(*order, keys.now.data(), recno)) {
        RaiseError(kErrOrderKeyInsert);
        ok = false;
        settled = false;
      } else if (appendPending) {
        added.emplace_back(order, keys.now);
      }
    }
    // The record's keys are right in this order once the pages reach the
    // file: the header write that follows them clears the record's mark.
    // (A failed change keeps it for the next writer to mend.)
    if (settled && !appendPending && HoldsChangeMark(order->changeMarks, recno)) {
      // The slots as the file holds them now (on a shared table other
      // writers claim and clear theirs); the record's own slot stays its
      // own while the record's lock, held until now, keeps others off it.
      if (!LoadChangeMarks(*order)) ok = false;
      for (uint32_t& mark : order->changeMarks.slot) {
        if (mark == recno) mark = 0;
      }
    }
    if (!Flush(*order)) ok = false;
    // The record's key change goes to the file now: a process killed during
    // a long run of changes leaves each changed page of the order written
    // by one change, and the order agreeing with every record but the one
    // being written, whose change mark is still in the file.
    if (order->file != nullptr && !files::Flush(order->file, false)) ok = false;
  }
  if (!ok && appendPending) WithdrawAddedKeys(state, recno, added);
  SetCurrentOrder(state, previous);
  return ok;
}

bool MarkKeyChanges(WORKAREA*, dbf::TableState& state, uint32_t recno) {
  OrderState* previous = CurrentOrder(state);
  bool ok = true;
  bool settled = false;
  for (OrderState* order = FirstOrder(state); order != nullptr; order = order->next) {
    // Writers of a shared table keep their marks apart under the order's
    // lock byte; a shared file without one takes no mark.
    if (state.shared && !OrderNeedsLockByte(*order)) continue;
    SetCurrentOrder(state, order);
    WaitForOrderLock(*order);
    if (!Refresh(*order)) {
      ok = false;
      continue;
    }
    // The same test as the key change itself makes.
    RecordKeys keys;
    const bool changes =
        BuildRecordKeys(*order, state, false, keys) && KeyChanges(*order, state, keys);
    // Every slot taken by writers still changing their records: the order's
    // lock is released so that they can clear theirs, and taken again.
    int claimed = changes ? ClaimChangeMark(*order, recno) : 1;
    while (claimed == 0) {
      if (!Flush(*order)) ok = false;
      std::this_thread::sleep_for(kMarkSlotRetryPause);
      WaitForOrderLock(*order);
      claimed = Refresh(*order) ? ClaimChangeMark(*order, recno) : -1;
    }
    if (claimed < 0) {
      Flush(*order);
      SetCurrentOrder(state, previous);
      return false;
    }
    if (!Flush(*order)) ok = false;
    if (!changes || order->file == nullptr) continue;
    // The order's pages go to the file with the mark: records (and memos)
    // appended before reach their files first, as before any key.
    if (!settled && !dbf::SettleBeforeKeys(state)) ok = false;
    settled = true;
    if (!files::Flush(order->file, false)) ok = false;
  }
  SetCurrentOrder(state, previous);
  return ok;
}

bool AppendKeyWork(WORKAREA*, dbf::TableState& state) {
  OrderState* previous = CurrentOrder(state);
  bool ok = true;
  std::vector<std::pair<OrderState*, std::vector<uint8_t>>> added;
  for (OrderState* order = FirstOrder(state); order != nullptr && ok; order = order->next) {
    SetCurrentOrder(state, order);
    WaitForOrderLock(*order);
    std::vector<uint8_t> key(order->geometry.keySize);
    if (!BuildKey(*order, key.data()) || !AddCurrentKey(*order, key.data(), state.recno)) {
      ok = false;
    } else {
      added.emplace_back(order, std::move(key));
    }
  }
  if (!FlushAllOrders(state)) ok = false;
  if (!ok) WithdrawAddedKeys(state, state.recno, added);
  SetCurrentOrder(state, previous);
  return ok;
}

bool CloseTableOrders(dbf::TableState& state) { return CloseAllOrders(state); }

bool LocateTableCurrentKey(dbf::TableState& state) {
  OrderState* order = CurrentOrder(state);
  if (order == nullptr) return true;
  order->keyNumber = 0;
  const int r = LocateRecord(*order, state.recno);
  return Flush(*order) && r >= 0;
}

}  // namespace qrd::ntx
