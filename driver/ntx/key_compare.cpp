/*
 * Compares two keys of the given length, using the engine's comparison when one is registered
 * (given the table's OEM flag, whether the key type is 'C', and the area's task) and a plain byte
 * comparison otherwise.
 */
#include "driver/ntx/key_compare.h"

#include <cstring>

#include "driver/frame/engine_link.h"

namespace qrd::ntx {

int CompareKeys(const OrderState& order, const uint8_t* searchKey, const uint8_t* storedKey,
                int length) {
  // A zero or negative length compares equal and reads neither key.
  if (length <= 0) return 0;
  EngineServices* engine = Engine();
  int c;
  if (engine != nullptr && engine->compareKeys != nullptr) {
    const bool oem = order.table != nullptr && order.table->oem;
    TaskContext* task = order.area != nullptr ? order.area->task : nullptr;
    c = engine->compareKeys(reinterpret_cast<const char*>(searchKey),
                            reinterpret_cast<const char*>(storedKey),
                            static_cast<uint16_t>(length), oem ? 1 : 0,
                            order.keyType == 'C' ? 1 : 0, task);
  } else {
    c = std::memcmp(searchKey, storedKey, static_cast<size_t>(length));
  }
  // Only the sign survives the flip: a result of -7 becomes 1 and 3 becomes -1.
  if (order.descending) c = c < 0 ? 1 : (c > 0 ? -1 : 0);
  return c;
}

}  // namespace qrd::ntx
