/*
 * Manages the chain of page buffers from an order's root down to its current page, plus a cache of
 * popped pages kept most recent first. Descend takes a child from the cache, or reads it from the
 * file after MakeRoom evicts the oldest cached page, and pushes it. Ascend pops the top page to
 * the front of the cache. Buffers are allocated with Allocate and built with placement new, so
 * each must be freed through FreePageBuffer. In a branch, positions 0..count name count + 1
 * children; in a leaf, positions 0..count-1 are keys.
 */
#include "driver/ntx/page_stack.h"

#include <new>

#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/ntx_page.h"

namespace qrd::ntx {
namespace {

PageBuffer* AllocatePageBuffer() {
  void* block = Allocate(sizeof(PageBuffer));
  if (block == nullptr) {
    RaiseError(kErrAllocation);
    return nullptr;
  }
  return new (block) PageBuffer();
}

void FreePageBuffer(PageBuffer* buffer) {
  buffer->~PageBuffer();
  Release(buffer);
}

// Takes the cached page with this offset out of the cache, or null.
PageBuffer* TakeFromCache(OrderState& order, uint32_t offset) {
  for (int i = 0; i < order.cacheCount; ++i) {
    PageBuffer* found = order.cache[i];
    if (found->offset != offset) continue;
    // Later entries shift down to keep the most-recent-first order.
    for (int j = i; j + 1 < order.cacheCount; ++j) order.cache[j] = order.cache[j + 1];
    order.cache[--order.cacheCount] = nullptr;
    return found;
  }
  return nullptr;
}

// Makes room for one more page: the oldest cached page leaves when the
// cache is full (written first when modified).
bool MakeRoom(OrderState& order) {
  if (order.cacheCount < kPageCacheSize) return true;
  // The oldest page is last, because popped pages enter at the front.
  PageBuffer* oldest = order.cache[--order.cacheCount];
  order.cache[order.cacheCount] = nullptr;
  // The page is freed even when its write fails.
  bool ok = oldest->modified == 0 || WritePage(order, *oldest);
  FreePageBuffer(oldest);
  return ok;
}

void Push(OrderState& order, PageBuffer* buffer) {
  buffer->parent = order.stack;
  buffer->child = nullptr;
  if (order.stack != nullptr) order.stack->child = buffer;
  order.stack = buffer;
}

// The stack already holds a page with this offset: a child pointer of a
// damaged file leads back up the path.
bool OnStack(const OrderState& order, uint32_t offset) {
  for (PageBuffer* p = order.stack; p != nullptr; p = p->parent) {
    if (p->offset == offset) return true;
  }
  return false;
}

}  // namespace

int StackDepth(const OrderState& order) {
  int depth = 0;
  for (PageBuffer* p = order.stack; p != nullptr; p = p->parent) ++depth;
  return depth;
}

PageBuffer* RootPage(const OrderState& order) {
  PageBuffer* p = order.stack;
  while (p != nullptr && p->parent != nullptr) p = p->parent;
  return p;
}

int Descend(OrderState& order, int direction) {
  uint32_t offset;
  if (order.stack == nullptr) {
    offset = HeaderRoot(order.header);
  } else {
    PageBuffer* top = order.stack;
    // Position count is accepted because a branch has one child more than it has keys.
    if (top->position < 0 || top->position > PageCount(top->page)) return -1;
    offset = ItemLeftPage(ItemAt(top->page, top->position));
    // A child offset of 0 means the top page is a leaf.
    if (offset == 0) return -1;
  }
  // A path deeper than any sound tree, or a child already on the path, stops the walk.
  if (StackDepth(order) >= kMaxTreeDepth || OnStack(order, offset)) {
    RaiseError(kErrOrderPageRead);
    return -2;
  }
  PageBuffer* buffer = TakeFromCache(order, offset);
  if (buffer != nullptr) {
    if (buffer->modified != 0 && !WritePage(order, *buffer)) {
      FreePageBuffer(buffer);
      return -2;
    }
  } else {
    if (!MakeRoom(order)) return -2;
    buffer = AllocatePageBuffer();
    if (buffer == nullptr) return -2;
    buffer->offset = offset;
    if (!ReadPage(order, offset, buffer->page)) {
      FreePageBuffer(buffer);
      return -2;
    }
  }
  Push(order, buffer);
  const int count = PageCount(buffer->page);
  // Example with count 5: direction >= 0 puts a leaf at 4 (its last key) and a branch at 5 (its
  // last child). An empty leaf stays at 0.
  if (direction >= 0) {
    buffer->position = static_cast<int16_t>(count);
    if (PageIsLeaf(buffer->page) && count > 0) --buffer->position;
  } else {
    buffer->position = 0;
  }
  return 0;
}

int Ascend(OrderState& order) {
  PageBuffer* top = order.stack;
  if (top == nullptr) return -2;
  if (top->parent == nullptr) return -1;
  // The page leaves the stack even when its write fails; the result then reports -2.
  bool ok = top->modified == 0 || WritePage(order, *top);
  order.stack = top->parent;
  order.stack->child = nullptr;
  top->parent = nullptr;
  if (!MakeRoom(order)) ok = false;
  // MakeRoom left fewer than six entries, so the shift stays inside the array.
  for (int i = order.cacheCount; i > 0; --i) order.cache[i] = order.cache[i - 1];
  order.cache[0] = top;
  ++order.cacheCount;
  return ok ? 0 : -2;
}

bool GoToRoot(OrderState& order) {
  // An empty stack means the root has not been read yet.
  if (order.stack == nullptr) return Descend(order, -1) == 0;
  for (;;) {
    int r = Ascend(order);
    if (r == -1) return true;
    if (r != 0) return false;
  }
}

PageBuffer* PushNewPage(OrderState& order, uint32_t offset) {
  if (!MakeRoom(order)) return nullptr;
  PageBuffer* buffer = AllocatePageBuffer();
  if (buffer == nullptr) return nullptr;
  buffer->offset = offset;
  Push(order, buffer);
  return buffer;
}

int MoveInPage(OrderState& order, int64_t n) {
  PageBuffer* top = order.stack;
  const int count = PageCount(top->page);
  const int position = top->position;
  if (n > 0) {
    // Example forward: a leaf with 5 keys at position 2 and n = 10 has room 5 - 2 - 1 = 2, moves
    // to 4 and returns 2. Example backward: position 3 with n = -5 moves to 0 and returns -3.
    int room = count - position;
    if (PageIsLeaf(top->page) && position != count) --room;
    if (room < 0) room = 0;
    int moved = n < room ? static_cast<int>(n) : room;
    top->position = static_cast<int16_t>(position + moved);
    return moved;
  }
  int room = position < 0 ? 0 : position;
  int moved = -n < room ? static_cast<int>(-n) : room;
  top->position = static_cast<int16_t>(position - moved);
  return -moved;
}

uint8_t* CurrentEntry(const OrderState& order) {
  PageBuffer* top = order.stack;
  if (top == nullptr) return nullptr;
  // Position count in a branch names the last child, not a key, so it gives null.
  if (top->position < 0 || top->position >= PageCount(top->page)) return nullptr;
  return ItemAt(top->page, top->position);
}

bool WriteModifiedPages(OrderState& order) {
  bool ok = true;
  for (PageBuffer* p = order.stack; p != nullptr; p = p->parent) {
    if (p->modified != 0 && !WritePage(order, *p)) ok = false;
  }
  for (int i = 0; i < order.cacheCount; ++i) {
    if (order.cache[i]->modified != 0 && !WritePage(order, *order.cache[i])) ok = false;
  }
  return ok;
}

bool DropPages(OrderState& order, bool write) {
  // Pages are freed even when a write failed.
  bool ok = !write || WriteModifiedPages(order);
  while (order.stack != nullptr) DiscardTopPage(order);
  for (int i = 0; i < order.cacheCount; ++i) {
    FreePageBuffer(order.cache[i]);
    order.cache[i] = nullptr;
  }
  order.cacheCount = 0;
  return ok;
}

void DiscardTopPage(OrderState& order) {
  PageBuffer* top = order.stack;
  if (top == nullptr) return;
  order.stack = top->parent;
  if (order.stack != nullptr) order.stack->child = nullptr;
  FreePageBuffer(top);
}

}  // namespace qrd::ntx
