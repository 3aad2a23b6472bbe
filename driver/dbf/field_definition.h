// The rules that turn a caller's field definition into a field of a new table.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

constexpr uint16_t kMaxCharacterLength = 32767;
constexpr uint16_t kMaxNumericLength = 20;
// Lengths of other types are one descriptor byte.
constexpr uint16_t kMaxByteLength = 255;

// True when every character of name is a letter A-Z or a-z, a digit, "_" or
// a byte of 0x80 or above (and the name is not empty).
bool IsValidFieldName(const char* name);

// Sets type, length and decimals of field from the type code, the type
// letter and the requested length and decimals. The type stays 0 for codes
// and letters that name no type.
void DefineFieldType(FieldEntry& field, uint16_t typeCode, char letter, uint16_t length,
                     uint16_t decimals);

}  // namespace qrd::dbf
