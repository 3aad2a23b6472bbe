// Whole-or-nothing reads and writes of table bytes through the file layer.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// File position of record recno (1-based).
int64_t RecordPosition(const TableState& state, uint32_t recno);

// Reads count bytes at offset; false after raising 2100 for a short read
// (or 8000, raised by the file layer, for a system failure).
bool ReadExactly(files::FileObject* file, int64_t offset, void* buffer, uint32_t count);

// Writes count bytes at offset; false after raising 2500 for a short write
// (or 8000 for a system failure).
bool WriteExactly(files::FileObject* file, int64_t offset, const void* buffer, uint32_t count);

// Cuts the file at offset and writes the end-of-file marker there; false
// after raising 2500.
bool TruncateWithEndMarker(files::FileObject* file, int64_t offset);

// Writes the 32-byte header image at offset 0; false after raising 2500.
bool WriteHeaderImage(TableState& state);

}  // namespace qrd::dbf
