#include "driver/ntx/key_maintenance.h"

#include <algorithm>
#include <cstddef>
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

// A page as values: its keys (left page, record number, key) and the page
// right of the last key. A leaf has no child pages.
struct Node {
  std::vector<Item> items;
  uint32_t right = 0;
};

uint32_t ChildAt(const Node& node, size_t position) {
  return position < node.items.size() ? ItemLeftPage(node.items[position].data()) : node.right;
}

void SetChildAt(Node& node, size_t position, uint32_t offset) {
  if (position < node.items.size()) {
    SetItemLeftPage(node.items[position].data(), offset);
  } else {
    node.right = offset;
  }
}

bool IsLeaf(const Node& node) { return ChildAt(node, 0) == 0; }

Node Decode(const OrderState& order, const uint8_t* page) {
  Node node;
  const int count = PageCount(page);
  for (int i = 0; i < count; ++i) node.items.push_back(CopyItem(order, page, i));
  node.right = ItemLeftPage(ItemAt(page, count));
  return node;
}

bool ReadNode(OrderState& order, uint32_t offset, Node& node) {
  uint8_t page[kPageSize];
  if (!ReadPage(order, offset, page)) return false;
  node = Decode(order, page);
  return true;
}

// Writes node as a page at offset (a page that holds at most max items).
bool WriteNode(OrderState& order, uint32_t offset, const Node& node) {
  const Geometry& g = order.geometry;
  if (node.items.size() > g.maxItems) return RaiseError(kErrOrderKeysExceeded);
  uint8_t page[kPageSize];
  FormatPage(page, g);
  const int count = static_cast<int>(node.items.size());
  for (int i = 0; i < count; ++i) std::memcpy(ItemAt(page, i), node.items[i].data(), g.itemSize);
  SetItemLeftPage(ItemAt(page, count), node.right);
  SetPageCount(page, static_cast<uint16_t>(count));
  return WritePageImage(order, offset, page);
}

// Writes node to a new page; its offset, 0 after raising an error.
uint32_t WriteNewNode(OrderState& order, const Node& node) {
  const uint32_t offset = TakeNewPageOffset(order);
  if (offset == 0) {
    RaiseError(kErrOrderSplitRead);
    return 0;
  }
  return WriteNode(order, offset, node) ? offset : 0;
}

// What adding a key to a subtree gives: the new page in its place, or two
// new pages with the key that separates them.
struct Spread {
  uint32_t left = 0;
  uint32_t right = 0;
  bool split = false;
  Item promoted;
};

// Puts item before every key (front) or after every key of the subtree at
// offset. Every page it changes is written as a new page; the pages it
// replaces are added to leftBehind. False after raising an error.
bool AddAtEdge(OrderState& order, uint32_t offset, Item item, bool front, int depth,
               std::vector<uint32_t>& leftBehind, Spread& out) {
  if (depth > kMaxTreeDepth) return RaiseError(kErrOrderPageRead);
  Node node;
  if (!ReadNode(order, offset, node)) return false;
  if (node.items.empty()) return RaiseError(kErrOrderPageRead);
  leftBehind.push_back(offset);
  if (IsLeaf(node)) {
    SetItemLeftPage(item.data(), 0);
    node.items.insert(front ? node.items.begin() : node.items.end(), item);
  } else {
    const size_t q = front ? 0 : node.items.size();
    Spread below;
    if (!AddAtEdge(order, ChildAt(node, q), item, front, depth + 1, leftBehind, below)) return false;
    SetChildAt(node, q, below.left);
    if (below.split) {
      SetItemLeftPage(below.promoted.data(), below.left);
      node.items.insert(node.items.begin() + static_cast<std::ptrdiff_t>(q), below.promoted);
      SetChildAt(node, q + 1, below.right);
    }
  }
  const Geometry& g = order.geometry;
  if (node.items.size() <= g.maxItems) {
    out.split = false;
    out.left = WriteNewNode(order, node);
    return out.left != 0;
  }
  // One key too many: the middle key moves up, the halves go to new pages.
  Node lower;
  lower.items.assign(node.items.begin(), node.items.begin() + g.halfPage);
  lower.right = ItemLeftPage(node.items[g.halfPage].data());
  Node upper;
  upper.items.assign(node.items.begin() + g.halfPage + 1, node.items.end());
  upper.right = node.right;
  out.split = true;
  out.promoted = node.items[g.halfPage];
  out.left = WriteNewNode(order, lower);
  if (out.left == 0) return false;
  out.right = WriteNewNode(order, upper);
  return out.right != 0;
}

// One page of the path from the root to a key: its offset, its contents and
// the position of the key or child the path goes on with.
struct Level {
  uint32_t offset = 0;
  Node node;
  size_t position = 0;
};

// Removes the key at the end of path (root first). The changed pages are
// the ones from the highest changed page down the path, and the pages an
// emptied leaf's neighbour takes the separator into: every one of them but
// the highest is written as a new page, and the highest is written in place
// last (or the header takes a new root), so the change reaches the tree on
// disk with that one write and a process killed before it leaves the tree
// as it was. The pages replaced serve again once a flush has written it.
bool RemoveAtPath(OrderState& order, std::vector<Level>& path) {
  size_t entryLevel = path.size() - 1;
  if (path.back().position >= path.back().node.items.size()) {
    return RaiseError(kErrOrderKeysExceeded);
  }
  if (!IsLeaf(path.back().node)) {
    // The key takes the place of its predecessor, the last key of the
    // subtree on its left; the predecessor leaves its leaf.
    uint32_t child = ChildAt(path.back().node, path.back().position);
    for (;;) {
      if (path.size() >= static_cast<size_t>(kMaxTreeDepth)) return RaiseError(kErrOrderPageRead);
      Level next;
      next.offset = child;
      if (!ReadNode(order, child, next.node)) return false;
      if (next.node.items.empty()) return RaiseError(kErrOrderPageRead);
      const bool leaf = IsLeaf(next.node);
      next.position = leaf ? next.node.items.size() - 1 : next.node.items.size();
      child = next.node.right;
      path.push_back(std::move(next));
      if (leaf) break;
    }
    const Item& predecessor = path.back().node.items.back();
    uint8_t* entry = path[entryLevel].node.items[path[entryLevel].position].data();
    SetItemRecno(entry, ItemRecno(predecessor.data()));
    std::memcpy(ItemKey(entry), ItemKey(predecessor.data()), order.geometry.keySize);
  }
  // Index of the highest changed page; -1 when the header takes a new root.
  std::ptrdiff_t top = static_cast<std::ptrdiff_t>(entryLevel);
  std::vector<uint32_t> leftBehind;
  Level& leaf = path.back();
  leaf.node.items.erase(leaf.node.items.begin() + static_cast<std::ptrdiff_t>(leaf.position));
  bool newRoot = false;
  if (leaf.node.items.empty() && path.size() > 1) {
    // The emptied leaf leaves the tree with the separator beside it, and the
    // separator goes into the neighbouring subtree at its near edge.
    leftBehind.push_back(leaf.offset);
    path.pop_back();
    Level& parent = path.back();
    Node& node = parent.node;
    size_t p = parent.position;
    if (node.items.empty() || p > node.items.size()) return RaiseError(kErrOrderKeysExceeded);
    Item separator;
    bool front;
    if (p < node.items.size()) {
      separator = node.items[p];
      node.items.erase(node.items.begin() + static_cast<std::ptrdiff_t>(p));
      front = true;
    } else {
      separator = node.items.back();
      node.items.pop_back();
      node.right = ItemLeftPage(separator.data());
      p = node.items.size();
      front = false;
    }
    Spread spread;
    if (!AddAtEdge(order, ChildAt(node, p), separator, front, static_cast<int>(path.size()),
                   leftBehind, spread)) {
      return false;
    }
    SetChildAt(node, p, spread.left);
    if (spread.split) {
      SetItemLeftPage(spread.promoted.data(), spread.left);
      node.items.insert(node.items.begin() + static_cast<std::ptrdiff_t>(p), spread.promoted);
      SetChildAt(node, p + 1, spread.right);
    }
    top = std::min(top, static_cast<std::ptrdiff_t>(path.size()) - 1);
    if (node.items.empty()) {
      // A page left with one child gives way to it.
      const uint32_t onlyChild = node.right;
      leftBehind.push_back(parent.offset);
      path.pop_back();
      if (path.empty()) {
        SetHeaderRoot(order.header, onlyChild);
        newRoot = true;
      } else {
        SetChildAt(path.back().node, path.back().position, onlyChild);
      }
      top = std::min(top, static_cast<std::ptrdiff_t>(path.size()) - 1);
    }
  }
  // New copies from the deepest changed page up to below the highest.
  for (std::ptrdiff_t l = static_cast<std::ptrdiff_t>(path.size()) - 1; l > top; --l) {
    Level& level = path[static_cast<size_t>(l)];
    const uint32_t fresh = WriteNewNode(order, level.node);
    if (fresh == 0) return false;
    leftBehind.push_back(level.offset);
    if (l == 0) {
      SetHeaderRoot(order.header, fresh);
      newRoot = true;
    } else {
      Level& above = path[static_cast<size_t>(l - 1)];
      SetChildAt(above.node, above.position, fresh);
    }
  }
  if (top >= 0 && !WriteNode(order, path[static_cast<size_t>(top)].offset,
                             path[static_cast<size_t>(top)].node)) {
    return false;
  }
  // The pages replaced are out of the tree once that write is in the file.
  // (Pages replaced under a new root wait for the header and are not used
  // again.)
  if (!newRoot) {
    KeepSparePages(order, leftBehind.data(), static_cast<int>(leftBehind.size()));
  }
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
  std::vector<Level> path;
  for (PageBuffer* p = order.stack; p != nullptr; p = p->parent) {
    if (p->position < 0) return Fail(kErrOrderKeyPointer);
    path.insert(path.begin(), Level{p->offset, Decode(order, p->page),
                                    static_cast<size_t>(p->position)});
  }
  if (path.empty()) return Fail(kErrOrderKeyPointer);
  // The pages in memory are about to go stale: the change works on copies.
  if (!DropPages(order, true)) return -1;
  if (!RemoveAtPath(order, path)) return -1;
  if (order.hasFor) SetHeaderForKeyCount(order.header, HeaderForKeyCount(order.header) - 1);
  order.keyNumber = 0;
  return 0;
}

}  // namespace qrd::ntx
