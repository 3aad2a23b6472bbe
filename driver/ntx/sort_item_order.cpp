/*
 * Compares two items' key bytes through the engine and flips the sign when descending: c = -3
 * gives -1 ascending and 1 descending, and zero stays zero.
 */
#include "driver/ntx/sort_item_order.h"

#include "driver/frame/engine_link.h"

namespace qrd::ntx {

int SortItemOrder::CompareKeys(const uint8_t* a, const uint8_t* b) const {
  const int32_t c = Engine()->compareKeys(reinterpret_cast<const char*>(a),
                                          reinterpret_cast<const char*>(b), keyLength, oem,
                                          characterKey, task);
  if (c == 0) return 0;
  return (c < 0) != descending ? -1 : 1;
}

}  // namespace qrd::ntx
