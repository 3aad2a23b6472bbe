// Error codes raised by the index layer, with the texts of the driver's
// string table.
#pragma once

#include <cstdint>

namespace qrd::ntx {

constexpr int32_t kErrIndexFormat = 800;          // "INDEX QRD index format error"
constexpr int32_t kErrFileLockFailed = 1700;
constexpr int32_t kErrIndexHeaderRead = 2150;     // "File read error, index header : %s"
constexpr int32_t kErrFileWrite = 2500;           // "File write error"
constexpr int32_t kErrOrderClose = 4300;          // "Order close error"
constexpr int32_t kErrOrderFileRead = 4400;       // "Order file read error"
constexpr int32_t kErrOrderHeadRead = 4500;       // "Order head read error"
constexpr int32_t kErrOrderKeyBlockSize = 4600;   // "Order key block size error"
constexpr int32_t kErrOrderKeyDelete = 4650;      // "Order key delete failure"
constexpr int32_t kErrOrderKeyInsert = 4750;      // "Order key insert failure"
constexpr int32_t kErrKeyLength = 4800;           // "Order key length maximum exceeded"
constexpr int32_t kErrOrderKeyPointer = 4900;     // "Order key pointer invalid"
constexpr int32_t kErrOrderKeySkip = 5000;        // "Order key skip error"
constexpr int32_t kErrOrderPageRead = 5100;       // "Order keys block read error"
constexpr int32_t kErrOrderKeysExceeded = 5200;   // "Order keys in block exceeded"
constexpr int32_t kErrOrderSplitRead = 5500;      // "Order read error during key insertion"
constexpr int32_t kErrOrderRootSeek = 5600;       // "Order root block seek error"
constexpr int32_t kErrOrderSelect = 5700;         // "Order select area invalid"
constexpr int32_t kErrSortMemory = 5800;          // "Order sort out of memory"
constexpr int32_t kErrExpression = 6800;          // "XBase expression evaluation error\n%s"
constexpr int32_t kErrForNotLogical = 7800;       // "XBase expression type must evaluate as LOGICAL ..."

}  // namespace qrd::ntx
