// Variable (V) fields. Their bytes depend on the field length L:
//   L = 3   a short date, 24-bit big-endian year * 512 + month * 32 + day
//   L = 4   a 32-bit little-endian signed integer
//   L >= 6  L - 6 inline bytes, a 4-byte little-endian memo block number and
//           a 2-byte little-endian kind code: a short date, an integer, a
//           logical, a number record, or (up to 64000) the length of a text
//           whose part beyond the field lives in the memo file.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/frame/records.h"

namespace qrd::dbf {

enum VariableKind : uint16_t {
  kVariableShortDate = 0xFA01,
  kVariableInteger = 0xFA02,
  kVariableLogical = 0xFA03,
  kVariableNumber = 0xFA04,
};
constexpr uint16_t kMaxVariableTextLength = 64000;
// Bytes of the block number and kind code at the end of an L >= 6 field.
constexpr int kVariableTrailerLength = 6;
// A number record: 3, significant digits + 1, decimals, the double.
constexpr int kNumberRecordLength = 11;
// Fields at least this long keep bytes 1 to 10 of the number record inline.
constexpr int kInlineNumberFieldLength = 13;

void StoreShortDate(uint8_t* bytes, int year, int month, int day);
// Year, month and day of three short-date bytes; false when they hold no
// valid date (a blank field, for example).
bool LoadShortDate(const uint8_t* bytes, int* year, int* month, int* day);

// Reads a V field of the current record into value as dbfGetValue does:
// returns 1 after describing the field (code 0), 0 after every other code.
uint16_t GetVariableValue(WORKAREA* wa, TableState& state, const FieldEntry& field,
                          VALUE* value);
// Stores value into a V field of the current record as dbfPutValue does. The
// result is 0 in every case; a tail that the memo file refused has raised
// 3900 "Memo write error" and left the record unchanged and not hot.
uint16_t PutVariableValue(WORKAREA* wa, TableState& state, const FieldEntry& field,
                          VALUE* value);

// The memo-file side of V fields. ReadVariableTail reads at most capacity
// bytes of the part stored in block into out and sets count; false after a
// raised read error. WriteVariableTail stores count bytes, reusing oldBlock
// (0: none) when they fit, and sets newBlock; false when nothing was written
// (the caller raises 3900).
bool ReadVariableTail(WORKAREA* wa, TableState& state, uint32_t block, uint8_t* out,
                      uint32_t capacity, uint32_t* count);
bool WriteVariableTail(WORKAREA* wa, TableState& state, uint32_t oldBlock, const uint8_t* data,
                       uint32_t count, uint32_t* newBlock);

}  // namespace qrd::dbf
