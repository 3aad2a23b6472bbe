/*
 * Finds keys in an order's B-tree by moving a stack of page buffers whose top is the current page
 * and whose position field is the current item or child link. Search and SearchInPage descend from
 * the root to the leaf where a key belongs, then climb back up when the leaf holds nothing at or
 * after it. FirstKey, LastKey and Skip walk in key order with the same Descend and Ascend steps.
 * LocateRecord builds the current record's key, searches for it, and steps through equal keys
 * until the record number matches.
 */
#include "driver/ntx/key_search.h"

#include <vector>

#include "driver/files/file_layer.h"

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_compare.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"

namespace qrd::ntx {
namespace {

// Descends with direction until a leaf is on top: 0, or -2 after an error.
int DescendToLeaf(OrderState& order, int direction) {
  for (;;) {
    int r = Descend(order, direction);
    if (r == -1) return 0;
    if (r != 0) return -2;
  }
}

// Shared by FirstKey and LastKey: returns 0 when positioned, 2 on an empty order (leaf with no
// items), -1 when refreshing, reaching the root or descending fails.
int FirstOrLastKey(OrderState& order, bool last) {
  if (!Refresh(order)) return -1;
  if (!GoToRoot(order)) return -1;
  PageBuffer* root = order.stack;
  // For the last key the position is the page count, which follows the link right of the last
  // item; descending with direction 1 keeps taking that rightmost path.
  root->position = static_cast<int16_t>(last ? PageCount(root->page) : 0);
  if (DescendToLeaf(order, last ? 1 : -1) != 0) return -1;
  PageBuffer* leaf = order.stack;
  const int count = PageCount(leaf->page);
  if (count == 0) {
    leaf->position = 0;
    return 2;
  }
  if (last) leaf->position = static_cast<int16_t>(count - 1);
  return 0;
}

}  // namespace

int SearchInPage(OrderState& order, const uint8_t* key, int length) {
  PageBuffer* top = order.stack;
  const int keySize = order.geometry.keySize;
  if (length > keySize) length = keySize;
  const int count = PageCount(top->page);
  if (count == 0) {
    top->position = 0;
    return kSearchPastEnd;
  }
  // The loop keeps lo below the key and hi at or above it; on an equal key hi only shrinks to mid
  // + 1, so the search keeps going left toward the leftmost match.
  int lo = -1;
  int hi = count;
  while (lo < hi - 1) {
    const int mid = (lo + hi) / 2;
    const int c = CompareKeys(order, key, ItemKey(ItemAt(top->page, mid)), length);
    if (c == 0) {
      // Example: keys a b b c, search b: mid 1 equals (hi becomes 2), mid 0 is below (lo becomes
      // 0), mid 1 equals again with mid == lo + 1, so position 1 is the leftmost b.
      if (mid == lo + 1) {
        top->position = static_cast<int16_t>(mid);
        return length == keySize ? kSearchExact : kSearchPrefix;
      }
      hi = mid + 1;
    } else if (c < 0) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  // Otherwise every key in the page is below the search key; position count leaves the page past
  // its last item.
  if (lo < count - 1) {
    top->position = static_cast<int16_t>(hi);
    return kSearchGreater;
  }
  top->position = static_cast<int16_t>(count);
  return kSearchPastEnd;
}

int Search(OrderState& order, const uint8_t* key, int length) {
  const int keySize = order.geometry.keySize;
  if (length > keySize) length = keySize;
  if (length < 0) length = 0;
  if (!Refresh(order)) return -1;
  if (!GoToRoot(order)) {
    Flush(order);
    return -1;
  }
  for (;;) {
    const int r = SearchInPage(order, key, length);
    // An inner page is not an answer even on an equal separator, because equal keys can also lie
    // in the child to its left; Descend(-1) enters the child at the position just set.
    if (!PageIsLeaf(order.stack->page)) {
      const int d = Descend(order, -1);
      if (d != 0) {
        // An inner page without a child where the key goes: a damaged file.
        if (d == -1) RaiseError(kErrOrderPageRead);
        Flush(order);
        return -1;
      }
      continue;
    }
    if (r != kSearchPastEnd) return r;
    // Past the last key of the leaf: the next key is the separator of the
    // first ancestor that has one to the right of the path.
    for (;;) {
      const int a = Ascend(order);
      // Ascend returns -1 when no parent is left, so the search key is above every key in the
      // order.
      if (a == -1) return kSearchPastEnd;
      if (a != 0) {
        Flush(order);
        return -1;
      }
      if (order.stack->position < PageCount(order.stack->page)) break;
    }
    const uint8_t* next = ItemKey(ItemAt(order.stack->page, order.stack->position));
    if (CompareKeys(order, key, next, length) != 0) return kSearchGreater;
    return length == keySize ? kSearchExact : kSearchPrefix;
  }
}

int FirstKey(OrderState& order) { return FirstOrLastKey(order, false); }
int LastKey(OrderState& order) { return FirstOrLastKey(order, true); }

int64_t Skip(OrderState& order, int64_t n) {
  // Errors return -n so callers can tell them apart from the count of keys moved, which has the
  // same sign as n.
  if (!Refresh(order)) return -n;
  if (order.stack == nullptr) {
    const int r = FirstKey(order);
    if (r < 0) return -n;
    if (r == 2) return 0;
  } else if (order.stack->position >= PageCount(order.stack->page)) {
    const int r = LastKey(order);
    if (r < 0) return -n;
    if (r == 2) return 0;
  }
  const bool forward = n > 0;
  int64_t r = n;
  while (r != 0) {
    PageBuffer* top = order.stack;
    if (PageIsLeaf(top->page)) {
      // MoveInPage moves within the leaf and reports how many keys it passed; any remainder
      // continues through ancestors.
      r -= MoveInPage(order, r);
      if (r == 0) return n;
      // Leave the leaf: up to the first ancestor with a key in the direction
      // of travel.
      for (;;) {
        const int a = Ascend(order);
        if (a == -2) {
          RaiseError(kErrOrderFileRead);
          return -n;
        }
        if (a == -1) {
          PageBuffer* root = order.stack;
          if (forward) {
            if (root->position < PageCount(root->page)) ++root->position;
          } else {
            root->position = static_cast<int16_t>(root->position > 0 ? root->position - 1 : 0);
          }
          return n - r;
        }
        PageBuffer* parent = order.stack;
        if (!forward) {
          // Going backward, the parent's separator left of the path is the previous key, and
          // stopping on it counts as one step.
          --parent->position;
          if (parent->position >= 0) {
            ++r;
            break;
          }
        } else if (parent->position < PageCount(parent->page)) {
          --r;
          break;
        }
      }
      continue;
    }
    if (forward) {
      // From a separator, the next key is the first one in the subtree to its right, reached by
      // stepping past it and descending leftmost.
      ++top->position;
      if (top->position > PageCount(top->page)) {
        top->position = static_cast<int16_t>(PageCount(top->page));
        return n - r;
      }
      if (DescendToLeaf(order, -1) != 0) return -n;
      --r;
    } else {
      if (DescendToLeaf(order, 1) != 0) return -n;
      ++r;
    }
  }
  return n;
}

uint64_t EntryLimit(const OrderState& order) {
  const int64_t size = files::Size(order.file);
  // The + 1 counts a partial page, so a file of exactly three pages still gives a limit of four
  // pages.
  const uint64_t pages = size > 0 ? static_cast<uint64_t>(size) / kPageSize + 1 : 1;
  return pages * (order.geometry.maxItems + 1u);
}

int LocateRecord(OrderState& order, uint32_t recno) {
  const uint8_t* entry = CurrentEntry(order);
  // If the current entry already belongs to recno, only a refresh is needed.
  if (entry != nullptr && ItemRecno(entry) == recno) return Refresh(order) ? 0 : -1;
  dbf::TableState* table = order.table;
  if (table == nullptr || order.area == nullptr) return -1;
  if (recno != table->recno || !table->loaded) {
    if (!dbf::ReadRecord(order.area, *table, recno)) return -1;
  }
  const int keySize = order.geometry.keySize;
  std::vector<uint8_t> key(static_cast<size_t>(keySize));
  if (!BuildKey(order, key.data())) return -1;
  const int r = Search(order, key.data(), keySize);
  if (r < 0) return -1;
  if (r != kSearchExact) return 1;
  // Equal keys are ordered by position only, so the loop skips forward over them until recno turns
  // up; running past EntryLimit means the walk is looping through shared pages.
  for (uint64_t steps = EntryLimit(order); steps > 0; --steps) {
    entry = CurrentEntry(order);
    if (entry == nullptr) return 1;
    if (CompareKeys(order, key.data(), ItemKey(entry), keySize) != 0) return 1;
    if (ItemRecno(entry) == recno) return 0;
    const int64_t moved = Skip(order, 1);
    if (moved < 0) return -1;
    if (moved != 1) return 1;
  }
  RaiseError(kErrOrderPageRead);
  return -1;
}

}  // namespace qrd::ntx
