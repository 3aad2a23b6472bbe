// The engine's side of query bitmaps: the filter-builder services 8, 12 and
// 15, which install, count and rate a condition on the current area as a
// query, and service 29, which makes a condition the driver cannot answer
// from its orders the area's filter.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qm {

int32_t QRD_CALL FilterInstallService(const char* text);
int32_t QRD_CALL FilterCountService();
int32_t QRD_CALL FilterOptimisationService(const char* text);
void QRD_CALL QueryHandOverService(const char* text);

}  // namespace qm
