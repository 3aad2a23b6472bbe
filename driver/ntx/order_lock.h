// The lock byte of an index file (one byte at 1,000,000,000). Only orders of
// shared tables whose files reach the system need it; for every other order
// locking succeeds at once and holds nothing.
#pragma once

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

bool OrderNeedsLockByte(const OrderState& order);

// Takes the lock byte, retrying until the task's lock timeout (at least one
// second) has passed. False after raising 1700.
bool LockOrderFile(OrderState& order);

// Releases the lock byte. False when the system reports an error other
// than an invalid argument (which counts as released).
bool UnlockOrderFile(OrderState& order);

// Takes the order's lock for key work on a written record, however long
// another process holds it: the record is already in the table, so giving up
// would leave its key out of the index. Raises 8200 "Waiting for lock" after
// each attempt that ran into the task's lock timeout.
void WaitForOrderLock(OrderState& order);

}  // namespace qrd::ntx
