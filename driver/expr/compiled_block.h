// The layout of a compiled expression: a contiguous block of 16-bit items
//   6, source length (with its zero byte), the source bytes (padded to whole
//   items), the area current at compile time, the postfix code, 0xFFFF
// followed by the result type letter in the block's spare bytes.
// Code items: an opcode, then its inline items: field operands carry the
// field number (1-based) and the area number, a string literal its length
// and bytes (padded), a numeric literal the 8 bytes of a double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/expr/expr_table.h"

namespace qrd::expr {

constexpr uint16_t kEndMarker = 0xFFFF;
constexpr size_t kSpareBytes = 64;

// Items that a string of `bytes` bytes occupies.
inline size_t ItemsForBytes(size_t bytes) { return (bytes + 1) / 2; }

// Number of inline items after the opcode at `code` (which points at it).
inline size_t InlineItems(const uint16_t* code) {
  switch (code[0]) {
    case kOpCharField:
    case kOpLogicalField:
    case kOpDateField:
    case kOpDateTextField:
    case kOpNumericField:
    case kOpNumericTextField:
      return 2;
    case kOpString:
      return 1 + ItemsForBytes(code[1]);
    case kOpNumber:
      return 4;
    default:
      return 0;
  }
}

inline double LiteralNumber(const uint16_t* code) {
  double v;
  std::memcpy(&v, code + 1, sizeof v);
  return v;
}

inline const uint16_t* BlockItems(const void* block) {
  return static_cast<const uint16_t*>(block);
}
// The first code item (after the source text and the area number).
inline const uint16_t* CodeOf(const void* block) {
  const uint16_t* items = BlockItems(block);
  return items + 2 + ItemsForBytes(items[1]) + 1;
}

}  // namespace qrd::expr
