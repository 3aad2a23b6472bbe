// Counting records from the file size, and the phantom record past the end.
#include <cstring>

#include "driver/dbf/header_layout.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/record_access.h"
#include "driver/files/file_layer.h"

namespace qrd::dbf {

uint32_t RecordCount(TableState& state) {
  if (state.cachedCount >= 0 && !state.shared) return static_cast<uint32_t>(state.cachedCount);
  int64_t count = 0;
  if (state.file != nullptr && state.recordLength > 0) {
    int64_t size = files::Size(state.file);
    if (size > state.headerLength) count = (size - state.headerLength) / state.recordLength;
    if (count > UINT32_MAX - 1) count = UINT32_MAX - 1;  // keep count + 1 representable
  }
  state.cachedCount = count;
  PutLe32(state.header + kHeaderRecordCount, static_cast<uint32_t>(count));
  return static_cast<uint32_t>(count);
}

uint32_t RecordCountReaching(TableState& state, uint32_t recno) {
  if (state.cachedCount >= 0 && state.cachedCount >= recno) {
    return static_cast<uint32_t>(state.cachedCount);
  }
  return RecordCount(state);
}

void GoPhantom(TableState& state) {
  uint32_t count = RecordCount(state);
  BlankRecord(state);
  state.recno = count + 1;
  state.bof = count == 0;
  state.eof = true;
  state.loaded = true;
  state.found = false;
  // A blank phantom buffer must never be written as a record.
  state.hot = false;
}

}  // namespace qrd::dbf
