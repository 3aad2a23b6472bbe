#include "driver/ntx/key_maintenance.h"

#include <cstring>
#include <vector>

#include "driver/expr/expression.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/key_search.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"

namespace qrd::ntx {
namespace {

using Item = std::vector<uint8_t>;

Item MakeItem(const OrderState& order, uint32_t leftPage, uint32_t recno, const uint8_t* key) {
  Item item(order.geometry.itemSize);
  SetItemLeftPage(item.data(), leftPage);
  SetItemRecno(item.data(), recno);
  std::memcpy(ItemKey(item.data()), key, order.geometry.keySize);
  return item;
}

Item CopyItem(const OrderState& order, const uint8_t* page, int position) {
  const uint8_t* from = ItemAt(page, position);
  return Item(from, from + order.geometry.itemSize);
}

// Puts item at position into a page that has room (count < max items).
bool PlaceItem(OrderState& order, uint8_t* page, int position, const Item& item) {
  const int count = PageCount(page);
  if (SlotOf(page, count + 1) + order.geometry.itemSize >= kPageSize + 1) {
    return RaiseError(kErrOrderKeyBlockSize);
  }
  OpenSlot(page, position);
  std::memcpy(ItemAt(page, position), item.data(), item.size());
  SetPageCount(page, static_cast<uint16_t>(count + 1));
  return true;
}

// Takes the key at position out of a page (its slot goes to the free end).
Item TakeItem(OrderState& order, uint8_t* page, int position) {
  Item item = CopyItem(order, page, position);
  CloseSlot(page, position, order.geometry);
  SetPageCount(page, static_cast<uint16_t>(PageCount(page) - 1));
  return item;
}

// A new root above the old one after a split of the root: the promoted key
// with the new lower page on its left, the old root as the rightmost child.
bool GrowNewRoot(OrderState& order, const Item& promoted) {
  PageBuffer* oldRoot = order.stack;
  const uint32_t offset = TakeNewPageOffset(order);
  if (offset == 0) return RaiseError(kErrOrderRootSeek);
  // The new root goes beneath the old root on the stack.
  PageBuffer* saved = order.stack;
  order.stack = nullptr;
  PageBuffer* root = PushNewPage(order, offset);
  if (root == nullptr) {
    order.stack = saved;
    return RaiseError(kErrOrderRootSeek);
  }
  oldRoot->parent = root;
  root->child = oldRoot;
  order.stack = oldRoot;
  FormatPage(root->page, order.geometry);
  std::memcpy(ItemAt(root->page, 0), promoted.data(), promoted.size());
  SetItemLeftPage(ItemAt(root->page, 1), oldRoot->offset);
  SetPageCount(root->page, 1);
  root->position = 1;
  SetHeaderRoot(order.header, offset);
  SetHeaderFreePage(order.header, 0);
  return WritePage(order, *root);
}

// Inserts item at position of the top page, splitting full pages upward.
bool InsertIntoPage(OrderState& order, Item item, int position) {
  uint32_t leftBehind[kMaxTreeDepth];  // pages the splits took out of the tree
  for (int level = 0; level < kMaxTreeDepth; ++level) {
    PageBuffer* top = order.stack;
    uint8_t* page = top->page;
    const Geometry& g = order.geometry;
    const int count = PageCount(page);
    if (count > g.maxItems) return RaiseError(kErrOrderKeysExceeded);
    if (count < g.maxItems) {
      if (!PlaceItem(order, page, position, item)) return false;
      top->modified = 1;
      if (!WritePage(order, *top)) return false;
      // This page's write takes the split pages out of the tree; once it is
      // in the file they can serve as new pages. (Pages left behind by a
      // new root wait for the header and are not used again.)
      KeepSparePages(order, leftBehind, level);
      return true;
    }
    // A full page: the middle of the max + 1 keys moves up.
    Item promoted;
    if (position == g.halfPage) {
      promoted = item;
    } else if (position < g.halfPage) {
      promoted = TakeItem(order, page, g.halfPage - 1);
      if (!PlaceItem(order, page, position, item)) return false;
    } else {
      promoted = TakeItem(order, page, g.halfPage);
      if (!PlaceItem(order, page, position - 1, item)) return false;
    }
    // The lower half goes to a new page.
    const uint32_t lowerOffset = TakeNewPageOffset(order);
    if (lowerOffset == 0) return RaiseError(kErrOrderSplitRead);
    PageBuffer* lower = PushNewPage(order, lowerOffset);
    if (lower == nullptr) return false;
    std::memcpy(lower->page, page, kPageSize);
    SetPageCount(lower->page, g.halfPage);
    SetItemLeftPage(ItemAt(lower->page, g.halfPage), ItemLeftPage(promoted.data()));
    SetHeaderFreePage(order.header, 0);
    if (!WritePage(order, *lower)) return false;
    SetItemLeftPage(promoted.data(), lowerOffset);
    if (Ascend(order) != 0) return RaiseError(kErrOrderSplitRead);
    // The upper half goes to a new page as well, and the old page is left
    // as it was in the file: the split then reaches the tree on disk with
    // the one write of the parent (or of the header for a new root), and a
    // process killed before that write leaves the tree as before the split.
    // The old page stays behind unused.
    uint16_t slots[kPageSize / 2];
    for (int i = 0; i <= g.maxItems; ++i) slots[i] = SlotOf(page, (i + g.halfPage) % (g.maxItems + 1));
    for (int i = 0; i <= g.maxItems; ++i) SetSlot(page, i, slots[i]);
    SetPageCount(page, g.halfPage);
    const uint32_t oldOffset = top->offset;
    const uint32_t upperOffset = TakeNewPageOffset(order);
    if (upperOffset == 0) return RaiseError(kErrOrderSplitRead);
    leftBehind[level] = oldOffset;
    top->offset = upperOffset;
    top->modified = 1;
    if (!WritePage(order, *top)) return false;
    const int up = Ascend(order);
    if (up == -1) return GrowNewRoot(order, promoted);
    if (up != 0) return false;
    uint8_t* pointer = ItemAt(order.stack->page, order.stack->position);
    if (ItemLeftPage(pointer) != oldOffset) return RaiseError(kErrOrderSplitRead);
    SetItemLeftPage(pointer, upperOffset);
    order.stack->modified = 1;
    item = promoted;
    position = order.stack->position;
  }
  return RaiseError(kErrOrderKeysExceeded);
}

// Removes the key at the current position of the top page, a leaf.
bool RemoveFromLeaf(OrderState& order) {
  PageBuffer* top = order.stack;
  const int count = PageCount(top->page);
  if (count < 1 || top->position < 0 || top->position >= count) {
    return RaiseError(kErrOrderKeysExceeded);
  }
  TakeItem(order, top->page, top->position);
  top->modified = 1;
  if (count > 1 || top->parent == nullptr) return true;
  // The leaf is empty: it leaves the tree (abandoned in the file).
  if (!WritePage(order, *top)) return false;
  DiscardTopPage(order);
  PageBuffer* parent = order.stack;
  const int parentCount = PageCount(parent->page);
  if (parentCount < 1 || parent->position < 0 || parent->position > parentCount) {
    return RaiseError(kErrOrderKeysExceeded);
  }
  Item separator;
  if (parent->position < parentCount) {
    separator = TakeItem(order, parent->page, parent->position);
  } else {
    separator = CopyItem(order, parent->page, parentCount - 1);
    SetPageCount(parent->page, static_cast<uint16_t>(parentCount - 1));
  }
  parent->modified = 1;
  if (PageCount(parent->page) == 0) {
    const uint32_t onlyChild = ItemLeftPage(ItemAt(parent->page, 0));
    if (parent->parent == nullptr) {
      SetHeaderRoot(order.header, onlyChild);
      DiscardTopPage(order);
    } else {
      DiscardTopPage(order);
      PageBuffer* grandparent = order.stack;
      SetItemLeftPage(ItemAt(grandparent->page, grandparent->position), onlyChild);
      grandparent->modified = 1;
    }
  }
  const int added = KeyAdd(order, ItemKey(separator.data()), ItemRecno(separator.data()), false);
  if (added < 0) return false;
  if (order.hasFor) SetHeaderForKeyCount(order.header, HeaderForKeyCount(order.header) - 1);
  return true;
}

// Raises code; -1 for the caller to return.
int Fail(int32_t code) {
  RaiseError(code);
  return -1;
}

bool LeafOnTop(const OrderState& order) {
  return order.stack != nullptr && PageIsLeaf(order.stack->page);
}

}  // namespace

int FindEntry(OrderState& order, const uint8_t* key, uint32_t recno) {
  const int keySize = order.geometry.keySize;
  const int r = Search(order, key, keySize);
  if (r < 0) return -1;
  if (r == kSearchGreater) return kEntryAbsent;
  if (r == kSearchPastEnd) return kEntryPastEnd;
  for (uint64_t steps = EntryLimit(order); steps > 0; --steps) {
    const uint8_t* entry = CurrentEntry(order);
    if (entry == nullptr) return kEntryOtherToEnd;
    if (CompareKeys(order, key, ItemKey(entry), keySize) != 0) return kEntryOtherRecord;
    if (ItemRecno(entry) == recno) return kEntryFound;
    const int64_t moved = Skip(order, 1);
    if (moved < 0) return -1;
    if (moved == 0) return kEntryOtherToEnd;
  }
  return Fail(kErrOrderPageRead);
}

int KeyAdd(OrderState& order, const uint8_t* key, uint32_t recno, bool checkFor) {
  if (order.hasFor && checkFor && order.forExpr != nullptr) {
    bool failed = false;
    const bool wanted = expr::EvaluateCondition(order.area, order.forExpr, &failed);
    if (failed) return -1;
    if (!wanted) return kKeyForFalse;
  }
  const int keySize = order.geometry.keySize;
  int r;
  if (order.unique) {
    r = FindEntry(order, key, recno);
    if (r < 0) return -1;
    if (r == kEntryFound) return kKeyDuplicateEntry;
    if (r == kEntryOtherRecord || r == kEntryOtherToEnd) return kKeyDuplicateValue;
  } else {
    std::vector<uint8_t> probe(key, key + keySize);
    TaskContext* task = order.area != nullptr ? order.area->task : nullptr;
    EngineServices* engine = Engine();
    if (task != nullptr && task->keyTranslation != 0 && engine != nullptr) {
      auto translate = order.descending ? engine->keyTransformDescending
                                        : engine->keyTransformAscending;
      if (translate != nullptr) {
        translate(reinterpret_cast<char*>(probe.data()), static_cast<uint16_t>(keySize),
                  order.keyType == 'C' ? 1 : 0);
      }
    }
    r = Search(order, probe.data(), keySize);
    if (r < 0) return -1;
  }
  if (r == kSearchPastEnd || r == kEntryOtherToEnd) {
    if (!LeafOnTop(order) && LastKey(order) < 0) return -1;
    order.stack->position = static_cast<int16_t>(PageCount(order.stack->page));
  } else if (!LeafOnTop(order)) {
    if (Skip(order, -1) != -1 || !LeafOnTop(order)) return Fail(kErrOrderKeySkip);
    order.stack->position = static_cast<int16_t>(PageCount(order.stack->page));
  }
  MarkKeysChanged(order);
  if (!InsertIntoPage(order, MakeItem(order, 0, recno, key), order.stack->position)) return -1;
  if (order.hasFor) SetHeaderForKeyCount(order.header, HeaderForKeyCount(order.header) + 1);
  order.keyNumber = 0;
  return kKeyAdded;
}

int KeyDelete(OrderState& order, const uint8_t* key, uint32_t recno) {
  const int f = FindEntry(order, key, recno);
  if (f < 0) return -1;
  if (f != kEntryFound) return 1;
  MarkKeysChanged(order);
  if (!LeafOnTop(order)) {
    PageBuffer* internal = order.stack;
    uint8_t* entry = CurrentEntry(order);
    if (entry == nullptr) return Fail(kErrOrderKeyPointer);
    if (Skip(order, -1) != -1 || !LeafOnTop(order)) {
      return Fail(kErrOrderKeySkip);
    }
    const uint8_t* predecessor = CurrentEntry(order);
    if (predecessor == nullptr) return Fail(kErrOrderKeySkip);
    SetItemRecno(entry, ItemRecno(predecessor));
    std::memcpy(ItemKey(entry), ItemKey(predecessor), order.geometry.keySize);
    internal->modified = 1;
    if (!WritePage(order, *internal)) return -1;
  }
  if (!RemoveFromLeaf(order)) return -1;
  if (order.hasFor) SetHeaderForKeyCount(order.header, HeaderForKeyCount(order.header) - 1);
  order.keyNumber = 0;
  return 0;
}

}  // namespace qrd::ntx
