// The page stack of an order (the pages from the root down to the current
// page) and its cache of up to six released pages.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// Reads the child at the top page's current position (the root when the
// stack is empty) and pushes it. The new page's position: direction >= 0:
// its count, one less in a leaf; direction < 0: 0. Returns 0; -1 when the
// top page is a leaf; -2 after raising an error (a page that cannot be read,
// a stack deeper than any sound tree, memory).
int Descend(OrderState& order, int direction);

// Pops the top page into the cache (written first when modified). Returns 0;
// -1 when the top page is the root; -2 when there is no stack or the write
// failed.
int Ascend(OrderState& order);

// Ascends to the root, or descends into the root when the stack is empty.
// False after raising an error.
bool GoToRoot(OrderState& order);

// Pushes a page buffer for a page that is not in the file yet (formatted by
// the caller). Null after raising 4000.
PageBuffer* PushNewPage(OrderState& order, uint32_t offset);

// Moves the top page's position n keys (see the navigation rules: in a leaf
// forward at most to the last key). Returns the number of positions moved,
// with the sign of n.
int MoveInPage(OrderState& order, int64_t n);

int StackDepth(const OrderState& order);
PageBuffer* RootPage(const OrderState& order);

// The item at the top page's current position when that is a key, else null.
uint8_t* CurrentEntry(const OrderState& order);

// Writes every modified page of the stack and the cache. False after an error.
bool WriteModifiedPages(OrderState& order);

// Frees the stack and the cache; with write, modified pages are written
// first (false when a write failed; everything is freed anyway).
bool DropPages(OrderState& order, bool write);

// Removes the top page from the stack and frees it without writing.
void DiscardTopPage(OrderState& order);

}  // namespace qrd::ntx
