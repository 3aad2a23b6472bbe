// Points where the table layer hands work to the layers built on it: index
// orders, the memo file, locks between processes, record encryption, query
// bitmaps and relations. Each function does what a table needs when the
// other layer has nothing to do for it (no open orders, no password, an
// exclusive table ...); the other layers fill in the rest behind the same
// declarations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// ---- Orders (order_hooks.cpp) ----
bool OrdersOpen(const TableState& state);
// Releases the orders' locks and writes their changed headers.
bool ReleaseOrders(WORKAREA* wa, TableState& state);
// True when some order must update its key for the record being written
// even if the stored record is unchanged.
bool OrderNeedsUpdate(const TableState& state);
// Before the record buffer replaces the stored record recno (oldImage):
// marks the record in every order whose key of it changes, so that a process
// killed before the key change ends leaves the mark for the next writer.
bool MarkOrderKeyChanges(WORKAREA* wa, TableState& state, uint32_t recno);
// Replaces the keys of the old image (oldImage) by those of the record
// buffer in every open order; appendPending: the record has no keys yet.
bool UpdateOrderKeys(WORKAREA* wa, TableState& state, bool appendPending);
// Inserts the keys of a record appended with its contents (keep mode).
bool InsertAppendedKeys(WORKAREA* wa, TableState& state);
// Rebuilds every open order after pack or zap.
bool RebuildOrders(WORKAREA* wa, TableState& state);
bool CloseOrders(WORKAREA* wa, TableState& state);
// The full paths of the open orders' index files.
std::vector<std::string> OrderFilePaths(const TableState& state);
// Writes the changed blocks of every open order's file to the system, and
// with toDisk on to the disk.
bool FlushOrderFiles(TableState& state, bool toDisk = false);
void ResetOrderPositions(TableState& state);
// After moving to a record by number: lets the current order find its key.
bool LocateCurrentKey(WORKAREA* wa, TableState& state);

// ---- Memo file (memo_hooks.cpp) ----
// Opens the table's ".DBT" file; a missing or unreadable file leaves the
// table without memo file (its other fields stay usable).
void OpenMemoFile(WORKAREA* wa, TableState& state);
// Creates an empty memo file beside the table; false after raising 1600 or 2500.
bool CreateMemoFile(WORKAREA* wa, TableState& state);
void CloseMemoFile(WORKAREA* wa, TableState& state);
// Zap: closes, deletes and recreates the memo file.
bool RecreateMemoFile(WORKAREA* wa, TableState& state);
// Pack: reclaims the blocks of memos no longer referenced.
bool PackMemoFile(WORKAREA* wa, TableState& state);

// ---- Locks between processes (lock_hooks.cpp) ----
// Each makes one attempt that retries until the task's lock timeout. Tables
// that are not shared, and shared files kept in the block cache, need no
// system locks: every request succeeds at once.
bool LockRecord(WORKAREA* wa, TableState& state, uint32_t recno);  // single-lock mode
bool UnlockRecord(TableState& state, uint32_t recno);
bool LockHeader(WORKAREA* wa, TableState& state);
bool UnlockHeader(TableState& state);
// Releases the whole-file lock, the record locks and the header lock.
bool ReleaseAllLocks(TableState& state);

// ---- Record encryption (cipher_hooks.cpp) ----
// Encrypt or decrypt bytes 1 to length - 1 of a record image with the work
// area's record key. False after raising an error.
bool EncryptRecordBody(const WORKAREA* wa, uint8_t* image, uint16_t length);
bool DecryptRecordBody(const WORKAREA* wa, uint8_t* image, uint16_t length);
inline bool PasswordSet(const WORKAREA* wa) { return wa != nullptr && wa->passwordSet != 0; }

// ---- Query bitmaps (query_hooks.cpp) ----
bool QueryBitmapActive(const TableState& state);
bool QueryKnownEmpty(const TableState& state);
// Re-evaluates the current record's bit after a change.
void RefreshQueryBit(WORKAREA* wa, TableState& state);
// Frees the query bitmaps and expression (closing the table).
void ReleaseQueryState(TableState& state);
// After pack or zap moved the records: the query's bits again name the
// records its expression holds for; bits set by hand are dropped.
bool RebuildQuery(WORKAREA* wa, TableState& state);

// ---- Filter and locate condition (driver/query/conditions.cpp) ----
// Frees both when the table state goes.
void ReleaseConditions(TableState& state);

// ---- Relations (relation_hooks.cpp) ----
// Clears the relations in which this area is the parent.
void ClearChildRelations(WORKAREA* wa);

}  // namespace qrd::dbf
