// The order in which an index build sorts its items. A sort item is the key
// bytes followed by the 32-bit record number. Keys are compared by the
// engine's key comparison with the table's flags, the sign reversed for a
// descending order.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::ntx {

struct SortItemOrder {
  uint16_t keyLength = 0;
  int32_t oem = 0;           // the table's text is in the OEM character set
  int32_t characterKey = 0;  // the key type is C
  bool descending = false;
  TaskContext* task = nullptr;

  uint32_t ItemLength() const { return keyLength + 4u; }

  // Negative, zero or positive as the key of a sorts before, with or after
  // the key of b.
  int CompareKeys(const uint8_t* a, const uint8_t* b) const;

  // Items of one run buffer: equal keys keep their order of arrival, which
  // is their order in the buffer.
  bool Before(const uint8_t* a, const uint8_t* b) const {
    const int c = CompareKeys(a, b);
    return c != 0 ? c < 0 : a < b;
  }
};

}  // namespace qrd::ntx
