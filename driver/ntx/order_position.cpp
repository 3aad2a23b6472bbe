/*
 * Finds where the current record stands in the current order and moves the work area to a
 * fractional position. KeyNumber locates the record, skips backward by the table's record count,
 * takes the distance actually moved, subtracts the keys that come before a scope's first key, and
 * caches the result in order.keyNumber. RelativePosition walks the page stack from the current
 * page up to the root and turns each page's position into a nested fraction. GoToRelativePosition
 * runs the other way: from the root down, it picks a slot from f at each level, then settles on a
 * visible record. Work on the pages ends with Flush.
 */
#include "driver/ntx/order_position.h"

#include "driver/dbf/record_access.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/scope.h"

namespace qrd::ntx {

uint32_t KeyNumber(OrderState& order) {
  if (order.keyNumber != 0) return order.keyNumber;
  dbf::TableState& state = *order.table;
  const uint32_t count = dbf::RecordCount(state);
  // On an empty table or at EOF there is no key number, and the cache stays 0, so the next call
  // tries again.
  if (count == 0 || state.eof) return 0;
  const uint32_t remembered = state.recno;
  // With a scope the keys count from its first key.
  int64_t before = 0;
  if (const query::ScopeData* scope = query::ScopeOf(order)) {
    if (Search(order, scope->firstKey, scope->firstLength) < 0) {
      Flush(order);
      return 0;
    }
    if (CurrentEntry(order) != nullptr) {
      // Skipping back by the record count always runs out of keys first, so the distance moved is
      // the number of keys before the scope's first key.
      const int64_t back = Skip(order, -static_cast<int64_t>(count));
      before = back > 0 ? 0 : -back;
    }
  }
  if (LocateRecord(order, remembered) < 0) {
    Flush(order);
    return 0;
  }
  const int64_t moved = Skip(order, -static_cast<int64_t>(count));
  const int64_t passed = moved > 0 ? 0 : -moved;  // positive: the skip failed
  // The backward skip moved the order off the record, so the record is located again before the
  // flush.
  LocateRecord(order, remembered);
  Flush(order);
  // Example: 12 keys precede the record and 10 precede the scope's first key, so 12 + 1 - 10 gives
  // key number 3.
  const int64_t number = passed + 1 - before;
  order.keyNumber = number > 0 ? static_cast<uint32_t>(number) : 0;
  return order.keyNumber;
}

double RelativePosition(OrderState& order) {
  if (order.stack == nullptr) return 0.0;
  if (!Refresh(order)) return 0.0;
  PageBuffer* top = order.stack;
  if (top == nullptr) return 0.0;
  // A leaf position is a key and counts at its middle; a branch position names a whole child.
  double f = PageIsLeaf(top->page) ? 0.5 : 1.0;
  for (PageBuffer* p = top; p != nullptr; p = p->parent) {
    int n = PageCount(p->page) + 1;
    if (p == top && PageIsLeaf(p->page)) n = PageCount(p->page);
    // Example: a leaf with 4 keys at position 1 gives (1 + 0.5) / 4 = 0.375; its parent, with 3
    // keys and 4 children at position 2, gives (2 + 0.375) / 4 = 0.59375.
    f = n == 0 ? 0.0 : (p->position + f) / n;
  }
  Flush(order);
  return f;
}

bool GoToRelativePosition(OrderState& order, double f) {
  WORKAREA* wa = order.area;
  dbf::TableState& state = *order.table;
  order.keyNumber = 0;
  if (f <= 0.0) return OrderGoEdge(wa, state, true);
  if (f >= 1.0) return OrderGoEdge(wa, state, false);
  if (!Refresh(order) || !GoToRoot(order)) {
    Flush(order);
    return false;
  }
  for (;;) {
    PageBuffer* top = order.stack;
    const bool leaf = PageIsLeaf(top->page);
    const int n = PageCount(top->page) + (leaf ? 0 : 1);
    // Each level picks a slot and carries the remainder down. For example, f = 0.55 on a branch
    // with 4 keys (5 slots) gives x = 2.75, slot 2, and 0.75 for the child.
    const double x = f * n;
    int i = static_cast<int>(x);
    if (i >= n) i = n - 1;
    if (i < 0) i = 0;
    top->position = static_cast<int16_t>(i);
    f = x - i;
    if (leaf) break;
    // Descend with -1 starts the child at position 0 and returns -1 when the top page is already a
    // leaf.
    const int r = Descend(order, -1);
    if (r == -1) break;
    if (r != 0) {
      Flush(order);
      return false;
    }
  }
  bool ok = true;
  const uint8_t* entry = CurrentEntry(order);
  // A null entry here means the leaf has no keys (an empty order).
  if (entry == nullptr) {
    dbf::GoPhantom(state);
  } else {
    ok = GoToRecordOf(wa, state, ItemRecno(entry));
    ok = ok && SkipForwardToVisible(wa, state);
    // When no visible record follows the chosen key, the nearest visible record from the bottom is
    // taken instead.
    if (ok && state.eof) ok = OrderGoEdge(wa, state, false);
  }
  return Flush(order) && ok;
}

}  // namespace qrd::ntx
