// Reading a table in record order without a file-layer call per record.
// When a skip moves from record n to n + 1, the records from n + 1 on are
// read from the file in one run, and the following skips to the next record
// are served from that run while nothing was written to the file through
// this table since. On a shared read-only table, where other processes
// write, the run also serves only while it is young and the table has taken
// no lock since it was read. Every other read (a record read again, a jump
// by dbfGo, the first read after a lock, a record past the run) goes to the
// file, so that what another process wrote shows as soon as the reader
// looks at a record anew, and a record locked by the reader is always the
// one in the file.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// How much a run holds (at least one record) and how long it serves.
constexpr uint32_t kReadAheadBytes = 8192;
constexpr int64_t kReadAheadLifeMilliseconds = 50;

// Whether reads of the table may be served ahead: a table held exclusively
// (its file kept in the block cache), or a shared table opened read-only
// whose file goes straight to the system. A shared table that writes, or
// whose file the cache hint keeps in the block cache, reads as before.
bool ReadAheadApplies(const TableState& state);

// Reads record recno into image (record length bytes, stored form) through
// the run. False after raising an error: 2100 for a short read, the file
// layer's error for a system failure.
bool ReadAheadRecord(TableState& state, uint32_t recno, uint8_t* image);

// Frees the run's memory (when the table state goes).
void FreeReadAhead(TableState& state);

}  // namespace qrd::dbf
