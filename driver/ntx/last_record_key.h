// Mending the one gap a killed append can leave in an order. An append
// writes the record and the record count first and the keys after them, so
// a process killed in between leaves its record in the table without its
// keys. Appends go one at a time at the end of the table, and a kill ends
// the process, so only the table's last record can be left without its key:
// checking that one record is enough.
#pragma once

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// On a table opened for writing: when the table's last record belongs in
// the order (its FOR condition holds, and a unique order has no other
// record with its key) but its key is not there, adds the key the way key
// maintenance does, under the order's lock. Does
// nothing on a read-only table, while this process has an append of its own
// pending, or while another process holds the last record (an append still
// running). False after an error was raised.
bool RestoreLastRecordKey(OrderState& order);

}  // namespace qrd::ntx
