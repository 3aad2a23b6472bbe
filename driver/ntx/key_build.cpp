/*
 * Turns a record's key expression result into fixed-size key bytes. BuildKey loads the current
 * record, evaluates the expression and passes the result, with its type and length, to
 * KeyFromResult. That fills the key with blanks, then copies text or a date, formats a number
 * through NumericKey, or writes T or F for a logical.
 */
#include "driver/ntx/key_build.h"

#include <cstring>

#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/expr/expression.h"

namespace qrd::ntx {

void NumericKeyFromText(uint8_t* key, int keySize) {
  bool negative = false;
  // Leading blanks and a leading minus become '0', stopping at the first other byte: "  -12"
  // becomes "00012" and is then inverted.
  for (int i = 0; i < keySize; ++i) {
    if (key[i] == ' ') {
      key[i] = '0';
    } else if (key[i] == '-') {
      key[i] = '0';
      negative = true;
    } else {
      break;
    }
  }
  if (!negative) return;
  // '0' (0x30) becomes 0x2C and '9' (0x39) becomes 0x23.
  for (int i = 0; i < keySize; ++i) key[i] = static_cast<uint8_t>(0x5C - key[i]);
}

void NumericKeyToText(uint8_t* key, int keySize) {
  // A key starting with a digit is not negative and stays as it is; otherwise the inversion is
  // undone and the first byte set back to '-'.
  if (keySize <= 0 || (key[0] >= '0' && key[0] <= '9')) return;
  for (int i = 0; i < keySize; ++i) key[i] = static_cast<uint8_t>(0x5C - key[i]);
  key[0] = '-';
}

void NumericKey(double value, int keySize, int decimals, uint8_t* out) {
  char text[dbf::kMaxNumberWidth + 1];
  // A key wider than the number format allows keeps its leading bytes blank, and
  // NumericKeyFromText then turns them into zeros.
  const int width = keySize < dbf::kMaxNumberWidth ? keySize : dbf::kMaxNumberWidth;
  dbf::FormatNumber(value, width, decimals, text);
  std::memset(out, ' ', static_cast<size_t>(keySize));
  std::memcpy(out + (keySize - width), text, static_cast<size_t>(width));
  NumericKeyFromText(out, keySize);
}

bool KeyFromResult(const OrderState& order, char type, const uint8_t* result,
                   uint16_t resultLength, uint8_t* out) {
  const int keySize = order.geometry.keySize;
  std::memset(out, ' ', static_cast<size_t>(keySize));
  switch (type) {
    case 'C':
    case 'D': {
      // A date always takes 8 bytes; text is cut to the key size and padded with the blanks
      // already set.
      size_t n = type == 'D' ? 8 : resultLength;
      if (n > static_cast<size_t>(keySize)) n = static_cast<size_t>(keySize);
      std::memcpy(out, result, n);
      return true;
    }
    case 'N': {
      double value;
      std::memcpy(&value, result, sizeof value);
      NumericKey(value, keySize, order.keyDecimals, out);
      return true;
    }
    case 'L': {
      int32_t flag;
      std::memcpy(&flag, result, sizeof flag);
      out[0] = flag != 0 ? 'T' : 'F';
      return true;
    }
    default:
      return false;
  }
}

bool BuildKey(OrderState& order, uint8_t* out) {
  WORKAREA* wa = order.area;
  if (wa == nullptr || order.table == nullptr || order.keyExpr == nullptr) return false;
  if (!dbf::LoadCurrent(wa, *order.table)) return false;
  const uint8_t* result = expr::Evaluate(wa, order.keyExpr);
  if (result == nullptr) return false;
  const expr::ResultShape shape = expr::LastResult(*wa->task);
  return KeyFromResult(order, shape.type, result, shape.length, out);
}

}  // namespace qrd::ntx
