/*
 * Reads and writes table bytes at absolute offsets, seeking first each time, and maps record
 * numbers to file offsets. A failed seek or a negative transfer count returns false without
 * raising here; only a short transfer raises the read or write error.
 */
#include "driver/dbf/table_io.h"

#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {

// Record 1 starts right after the header: with header length 65 and record length 5, record 3 is
// at 65 + 2 * 5 = 75.
int64_t RecordPosition(const TableState& state, uint32_t recno) {
  return static_cast<int64_t>(state.headerLength) +
         (static_cast<int64_t>(recno) - 1) * state.recordLength;
}

bool ReadExactly(files::FileObject* file, int64_t offset, void* buffer, uint32_t count) {
  if (files::Seek(file, offset, 0) != offset) return false;
  int64_t got = files::Read(file, buffer, count);
  if (got < 0) return false;
  if (got != count) return RaiseError(kErrFileRead);
  return true;
}

bool WriteExactly(files::FileObject* file, int64_t offset, const void* buffer, uint32_t count) {
  if (files::Seek(file, offset, 0) != offset) return false;
  int64_t put = files::Write(file, buffer, count);
  if (put < 0) return false;
  if (put != count) return RaiseError(kErrFileWrite);
  return true;
}

bool TruncateWithEndMarker(files::FileObject* file, int64_t offset) {
  if (files::Seek(file, offset, 0) != offset) return false;
  if (files::Write(file, nullptr, 0, true) < 0) return false;
  const uint8_t marker = kEndOfFile;
  return WriteExactly(file, offset, &marker, 1);
}

bool WriteHeaderImage(TableState& state) {
  return WriteExactly(state.file, 0, state.header, kHeaderImageSize);
}

}  // namespace qrd::dbf
