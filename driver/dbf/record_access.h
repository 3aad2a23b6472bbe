// Record-level operations on an open table that the other layers build on:
// reading and writing records, committing, flushing, counting, positioning.
// All return true for success; a failure has raised its error.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// Commit pending changes: flush when a header is owed, else write a hot buffer.
bool CommitPending(WORKAREA* wa, TableState& state);
// Read the current record when the buffer does not hold it.
bool LoadCurrent(WORKAREA* wa, TableState& state);

bool ReadRecord(WORKAREA* wa, TableState& state, uint32_t recno);
bool WriteRecord(WORKAREA* wa, TableState& state, uint32_t recno);
// The header image with the fresh count, when it is owed; the record buffer
// stays as it is.
bool FlushOwedHeader(WORKAREA* wa, TableState& state);
// Header (when owed) then the hot record buffer.
bool FlushTable(WORKAREA* wa, TableState& state);
// The commit (dbfFlush): the flush above, the record count an exclusive
// table's appends left unwritten, and the writes the file layer gathered,
// so that the table in the file is whole for other processes.
bool CommitTable(WORKAREA* wa, TableState& state);
// Mark the buffer changed (the export dbfGoHot without its preparation).
bool GoHot(WORKAREA* wa, TableState& state);
// Without a password an encrypted table takes no change: a write would put
// plain bytes over an encrypted body, or plain records into a table marked
// encrypted, and no password could read them back as one table. True when
// a password is set, or neither the table is marked encrypted nor the loaded
// record is stored encrypted; otherwise false after raising 850.
bool ChangeAllowed(const WORKAREA* wa, const TableState& state);
// The same for the table alone (appends, pack, zap).
bool TableChangeAllowed(const WORKAREA* wa, const TableState& state);
// Record count, recomputed from the file size when unknown or shared.
uint32_t RecordCount(TableState& state);
// The record count as far as record recno is concerned: the count last seen
// when it reaches recno, else the recomputed count. A shared table grows
// while it is open but never shrinks (pack and zap need exclusive use, and an
// append withdrawn on a shared table stays as a deleted record), so a record
// within the count last seen is still there; only a move beyond it needs a
// new look at the file size, and that look shows what others appended.
uint32_t RecordCountReaching(TableState& state, uint32_t recno);
// Blank buffer on the phantom record past the end; clears the found flag.
void GoPhantom(TableState& state);
// Free the field array, the record buffers and the state itself, and clear
// the work area's table-state field. Files must already be closed.
void DiscardTableState(WORKAREA* wa);
// Writes the changed blocks of the memo file, then of the table file, to the
// system: done before keys are added, so that no key reaches the index file
// ahead of its record. False after raising an error.
bool SettleBeforeKeys(TableState& state);
// Takes away record recno, just appended, whose keys could not all be added
// (the orders have taken theirs out again) and goes to the phantom record.
void WithdrawAppendedRecord(TableState& state, uint32_t recno);
// Fill the current record buffer with spaces.
void BlankRecord(TableState& state);

}  // namespace qrd::dbf
