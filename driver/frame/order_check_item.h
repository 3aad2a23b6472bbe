// A dbfOrderInfo item of this driver beyond the ones every NTX driver
// offers: a full check of the current order, for diagnostic tools.
//
//   dbfOrderInfo(wa, kOrderInfoCheck, report)
//
// writes the order's changed pages, walks its tree as stored, compares the
// entries with the table's records and writes a one-line report into the
// buffer `report`, which holds kOrderCheckReportSize bytes. Returns 1 when
// the order is sound, 0 when a problem was found (described in the report)
// or after raising an error (5700 without a current order; the report is
// then empty). The table stays on the record it was on.
#pragma once

#include <cstdint>

constexpr uint16_t kOrderInfoCheck = 80;
constexpr int32_t kOrderCheckReportSize = 1024;
