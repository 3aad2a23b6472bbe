// Error codes of index building that ntx_errors.h does not hold.
#pragma once

#include <cstdint>

namespace qrd::ntx {

constexpr int32_t kErrKeyLength = 4800;      // "Order key length maximum exceeded"
constexpr int32_t kErrSortMemory = 5800;     // "Order sort out of memory"
constexpr int32_t kErrForNotLogical = 7800;  // "XBase expression type must evaluate as LOGICAL ..."

}  // namespace qrd::ntx
