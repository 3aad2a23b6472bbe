// Keeping an order consistent with other processes: refresh takes the lock
// byte and re-reads the header before an operation, flush writes what the
// operation changed and releases the byte. In exclusive mode both only
// write and forget what this process changed.
#pragma once

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// False when the lock or the header read failed (raised; lock released).
// When another process changed the file since this one last looked, the
// cached pages are dropped and the current order finds its record again.
bool Refresh(OrderState& order);

// Writes modified pages, then the header when its version changed, then
// the change mark when it changed, then releases the lock byte, going on
// past a failure. False when a write
// failed (raised) or the system refused the unlock.
bool Flush(OrderState& order);

// Flushes every order of the table in list order; false when any failed.
bool FlushAllOrders(dbf::TableState& state);

// A change of keys: the header version becomes the version last seen + 1
// and the order is marked modified.
void MarkKeysChanged(OrderState& order);

}  // namespace qrd::ntx
