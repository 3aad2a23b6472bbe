// The index side of the table layer's hooks (driver/dbf/table_hooks.h):
// what the orders do when a record is read, written or appended, when the
// table moves to a record by number and when it closes.
#pragma once

#include "driver/dbf/table_state.h"

namespace qrd::ntx {

// Flushes every order (modified pages, changed headers, lock bytes).
bool ReleaseTableOrders(dbf::TableState& state);

// True when an order must see every record write: orders with a FOR
// condition, whose membership may change without a key change.
bool TableOrdersNeedUpdate(const dbf::TableState& state);

// Record write: in every order, replaces the key of the old image
// (state.oldImage) by the key of the record buffer, also when only the
// answer of an order's FOR condition changed. appendPending: the record has
// no keys yet; when one order cannot take its key, the orders after it are
// left alone and the keys the orders before it took are deleted again, so
// that the caller can withdraw the record. False when a key could not be
// inserted (4750 raised) or an order could not be locked.
bool CommitKeyWork(WORKAREA* wa, dbf::TableState& state, bool appendPending);

// Before a record write that is no append, the record locked: in every
// order whose key (or FOR answer) of the record changes from the stored
// image (state.oldImage) to the record buffer, puts recno as the change
// mark into the index file, so that it is in the file before the record
// changes. CommitKeyWork clears it with the header write that ends the key
// change, and a process killed in between leaves the mark for the next
// writer, which sets the record's keys right (RepairMarkedRecord). On a
// shared table the writer holds the record's lock until the keys are right;
// each writer's mark takes a slot of its own (ClaimChangeMark), and a writer
// that finds every slot taken by live writers waits for one to come free.
// False when a mark could not be written or taken (raised).
bool MarkKeyChanges(WORKAREA* wa, dbf::TableState& state, uint32_t recno);

// Append with contents: adds the new record's key to every order. False
// when some order failed with an error (the caller reports 4750 or makes
// the append's result 4); the keys the orders before it took are deleted
// again, so that the caller can withdraw the record.
bool AppendKeyWork(WORKAREA* wa, dbf::TableState& state);

// Table close: closes every order.
bool CloseTableOrders(dbf::TableState& state);

// After the table moved to a record by number: the current order finds
// that record's entry (a record whose key is missing is no error).
bool LocateTableCurrentKey(dbf::TableState& state);

}  // namespace qrd::ntx
