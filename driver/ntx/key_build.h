// Making the key bytes of a record from the order's key expression, and the
// numeric key form: digits with blanks and the sign turned into "0", and for
// a negative number every byte b replaced by 0x5C - b, so that negative
// numbers sort below every other and larger magnitudes lower.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// Builds the current record's key into out (key size bytes): loads the
// record when needed and evaluates the key expression. A character result
// shorter than the key is padded with blanks. False after the evaluator or
// the record read raised an error.
bool BuildKey(OrderState& order, uint8_t* out);

// Key bytes from an evaluation result of type 'C', 'N', 'D' or 'L' (as the
// evaluator hands them out). False for another type.
bool KeyFromResult(const OrderState& order, char type, const uint8_t* result,
                   uint16_t resultLength, uint8_t* out);

// The numeric key of value in keySize characters with the given decimals.
void NumericKey(double value, int keySize, int decimals, uint8_t* out);

// Turns number text of keySize characters into the numeric key form in place.
void NumericKeyFromText(uint8_t* key, int keySize);

// The readable text of a stored numeric key, in place: a negative key is
// turned back and gets "-" in its first byte.
void NumericKeyToText(uint8_t* key, int keySize);

}  // namespace qrd::ntx
