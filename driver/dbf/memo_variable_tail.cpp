// The parts of variable (V) fields that live in the memo file: a text's
// overflow beyond the field, or a number record of a short field. The field
// records how many bytes belong to it, so the tail is read by length.
#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_read.h"
#include "driver/dbf/memo_write.h"
#include "driver/dbf/variable_fields.h"

namespace qrd::dbf {

bool ReadVariableTail(WORKAREA* wa, TableState& state, uint32_t block, uint8_t* out,
                      uint32_t capacity, uint32_t* count) {
  return ReadMemoExact(MemoFileOf(wa, state), block, out, capacity, count) != MemoRead::kFailed;
}

bool WriteVariableTail(WORKAREA* wa, TableState& state, uint32_t oldBlock, const uint8_t* data,
                       uint32_t count, uint32_t* newBlock) {
  *newBlock = 0;
  return WriteTableMemo(wa, state, false, oldBlock, nullptr, 0, data, count, newBlock);
}

}  // namespace qrd::dbf
