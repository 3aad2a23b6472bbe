// Mending the gaps a killed writer can leave in an order. An append writes
// the record before its keys, and a writer that keeps its table to itself
// holds changed index pages in memory and stores the table's record count
// only at commit and close. A process killed in between leaves records in
// the table without their keys: the table's last record when it shares the
// table (it stores the count after every append), or every record beyond
// the count stored in the header when it kept the table to itself. A
// writer killed while one record's keys changed leaves that record's change
// mark in the index file (kChangeMarksBegin): the record may have its old
// key, neither key, or both.
#pragma once

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// On a table opened for writing: adds the key of every record from the one
// after the header's stored record count (at least the last record) to the
// last that belongs in the order (its FOR condition holds, and a unique
// order has no other record with its key) but is not there, the way key
// maintenance does, under the order's lock. Does nothing on a read-only
// table, while this process has an append of its own pending, or while
// another process holds the last record (an append still running). False
// after an error was raised.
bool RestoreMissingKeys(OrderState& order);

// What a killed writer left in an order's file for the next open for
// writing to do, as a table open for reading only (which cannot do it)
// finds it: records' change marks (RepairMarkedRecord; the mark of a
// record another process holds is that writer's, still changing it, and
// counts as nothing), else the keys of records RestoreMissingKeys looks at
// that belong in the order but are not in its file. Reads the file without
// the order's lock (the tree on disk reads as before or after any change)
// and raises nothing about it: a damaged page counts as no gap, and the
// order's first use reports it.
struct UnmendedWork {
  enum Kind { kNone, kMarkedRecord, kUnkeyedAppends };
  Kind kind = kNone;
  ChangeMarks marks;  // the abandoned marks (the others' slots free)
};
UnmendedWork FindUnmendedWork(OrderState& order);

// Reads the change marks of the order's file (see kChangeMarksBegin) into
// order.changeMarks. On a table opened for writing, each mark left by a
// writer killed during a record's key change is mended under the order's
// lock: every key of the marked record leaves the order, the record's
// current key is added when it belongs there (as RestoreMissingKeys adds
// one), and the mark is cleared with the write that follows them. A tree
// that does not pass the check, a record that cannot be read without the
// password and a record that another process holds (its writer is still
// changing it) keep the mark and are left alone. False after an error was
// raised.
bool RepairMarkedRecord(OrderState& order);

// For a writer about to change recno's keys, the order's lock held: takes
// a slot for recno's change mark in order.changeMarks (the slot that holds
// it already, else a free one) and answers 1; Flush writes it. The marks
// of records nobody holds (writers that are gone) are mended first, as
// RepairMarkedRecord mends them, which frees their slots. When every slot
// is still taken and a live writer (another process
// holding its record) has one, answers 0: the caller releases the order's
// lock and tries again, as for any lock wait, since that writer frees its
// slot once its keys are right; the change never goes on unmarked. When
// every slot holds a mark that cannot be mended now, raises 4900 naming the
// records and answers -1 (also after any other error): the change is
// refused.
int ClaimChangeMark(OrderState& order, uint32_t recno);

}  // namespace qrd::ntx
