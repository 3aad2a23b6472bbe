// Opening, closing and selecting the orders of a table.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// The index file name for a bag name: cut to 255 characters, trailing
// blanks and zero bytes dropped, spelled as given; a final "." is dropped
// and gives no extension, a name without extension gets ".NTX" (".ntx" when
// its letters are all lower case). out holds kOrderPathCapacity bytes.
void IndexFileName(const char* bagName, char* out);

// The tag name of a path: its file name with extension, upper case,
// trailing blanks removed, cut to 12 characters. out holds kTagNameCapacity.
void TagNameOf(const char* path, char* out);

// Opens the index file named by bagName as an order of the table and makes
// it current; an index already open on the table (by name or as the same
// file) is made current instead. *number receives its order number.
// False after raising the error.
bool OpenOrder(WORKAREA* wa, dbf::TableState& state, const char* bagName, uint16_t* number);

// Writes and closes one order and unlinks it; natural order follows when it
// was current. False when something failed (raised); the order is gone anyway.
bool CloseOrder(dbf::TableState& state, OrderState* order);

// Closes every order; the numbering starts again at 1.
bool CloseAllOrders(dbf::TableState& state);

// Selects order number n (0: natural order); *previous receives the number
// of the order current before (0 if none). False after raising 5700.
bool FocusOrder(dbf::TableState& state, uint16_t n, uint16_t* previous);

OrderState* FindOrder(const dbf::TableState& state, uint16_t number);
// An OrderState in engine memory (null after raising 4000), and its release
// (pages and compiled expressions must already be let go).
OrderState* NewOrderState();
void FreeOrderState(OrderState* order);
int OrderCount(const dbf::TableState& state);

// What a table forgets about positions in its orders when it moves or
// changes: cached key numbers.
void ResetOrderState(dbf::TableState& state);

}  // namespace qrd::ntx
