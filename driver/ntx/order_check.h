// The full check of the current order that dbfOrderInfo offers as item
// kOrderInfoCheck (driver/frame/order_check_item.h).
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::ntx {

// Checks the current order and writes a one-line report into report (size
// bytes). 1 when sound, 0 for a problem (in the report) or after raising an
// error.
uint16_t CheckCurrentOrder(WORKAREA* wa, char* report, int32_t size);

}  // namespace qrd::ntx
