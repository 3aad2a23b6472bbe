#include "driver/ntx/last_record_key.h"

#include <set>
#include <string>
#include <vector>

#include "driver/dbf/header_layout.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/dbf/lock_table.h"
#include "driver/expr/expression.h"
#include "driver/files/file_layer.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_lock.h"
#include "driver/ntx/order_sync.h"
#include "driver/frame/error_codes.h"
#include "driver/frame/errors.h"
#include "driver/frame/little_endian.h"
#include "driver/frame/unmended_order.h"

namespace qrd::ntx {
namespace {

// Reads the stored record recno into image, decrypted; false when it cannot
// be read or is stored encrypted while no password is set (its key cannot
// be known then).
bool ReadPlainImage(WORKAREA* wa, dbf::TableState& state, uint32_t recno, uint8_t* image) {
  if (!dbf::ReadExactly(state.file, dbf::RecordPosition(state, recno), image, state.recordLength)) {
    return false;
  }
  if (!dbf::IsEncryptedStatus(image[0])) return true;
  return dbf::PasswordSet(wa) && dbf::DecryptRecordBody(wa, image, state.recordLength);
}

// Calls fn(recno, key) for each record first..last with the record's image
// standing in for the record buffer, as the key and FOR expressions read
// the record buffer; the table's own buffer, position and pending change
// stay as they were. A record that cannot be read plain (stored encrypted
// while no password is set) or whose key cannot be built is left out. fn
// returns false to stop.
template <typename Fn>
void ForEachRecordKey(OrderState& order, dbf::TableState& state, uint32_t first, uint32_t last,
                      Fn fn) {
  WORKAREA* wa = order.area;
  uint8_t* current = state.record;
  const bool loaded = state.loaded;
  const uint32_t currentRecno = state.recno;
  const bool eof = state.eof;
  std::vector<uint8_t> image(state.recordLength);
  std::vector<uint8_t> key(order.geometry.keySize);
  for (uint32_t recno = first; recno <= last && recno != 0; ++recno) {
    if (!ReadPlainImage(wa, state, recno, image.data())) continue;
    state.record = image.data();
    state.loaded = true;
    state.recno = recno;
    state.eof = false;  // memo fields of the phantom record read as empty
    if (BuildKey(order, key.data()) && !fn(recno, key.data())) break;
  }
  state.record = current;
  state.loaded = loaded;
  state.recno = currentRecno;
  state.eof = eof;
}

// Adds the keys of records first..last that the order lacks, the way key
// maintenance does; the order's lock held.
bool AddKeysOfRecords(OrderState& order, dbf::TableState& state, uint32_t first, uint32_t last) {
  bool ok = true;
  ForEachRecordKey(order, state, first, last, [&](uint32_t recno, const uint8_t* key) {
    order.keyNumber = 0;
    const int found = FindEntry(order, key, recno);
    if (found < 0) return ok = false;
    // A unique order holds another record's equal key instead; KeyAdd
    // evaluates the FOR condition.
    const bool present = found == kEntryFound || (order.unique && found == kEntryOtherRecord);
    if (!present && KeyAdd(order, key, recno, true) < 0) ok = false;
    return ok;
  });
  order.keyNumber = 0;
  return ok;
}

// AddKeysOfRecords under the order's lock.
bool AddMissingKeys(OrderState& order, dbf::TableState& state, uint32_t first, uint32_t last) {
  WaitForOrderLock(order);
  if (!Refresh(order)) {
    order.keyNumber = 0;
    return false;
  }
  bool ok = AddKeysOfRecords(order, state, first, last);
  if (!Flush(order)) ok = false;
  return ok;
}

// Takes every key that leads to recno out of the order, the order's lock
// held and no page change pending. The keys are found by a walk over the
// whole tree as the file holds it. 1: done; 0: the tree is not sound
// (nothing changed, nothing raised); -1 after an error was raised.
int RemoveKeysOfRecord(OrderState& order, uint32_t recno) {
  TreeReport tree = CheckTree(order);
  if (!tree.ok) return 0;
  for (const IndexEntry& entry : tree.entries) {
    if (entry.recno != recno) continue;
    order.keyNumber = 0;
    if (KeyDelete(order, reinterpret_cast<const uint8_t*>(entry.key.data()), recno) < 0) {
      return -1;
    }
  }
  order.keyNumber = 0;
  return 1;
}

// Whether the subtree at offset, as the file holds it, has the entry (key,
// recno), or in a unique order any entry of key. Reads pages without raising
// anything (only a failing system call raises): *damaged is set when a page
// cannot be read or is not sane, or is reached a second time (which only a
// damaged file does; it also bounds the walk).
struct EntryProbe {
  OrderState& order;
  const uint8_t* key;
  uint32_t recno;
  std::set<uint32_t> visited;
  bool damaged = false;

  bool Holds(uint32_t offset, int depth);
};

bool EntryProbe::Holds(uint32_t offset, int depth) {
  uint8_t page[kPageSize];
  if (depth > kMaxTreeDepth || offset == 0 || offset % kPageSize != 0 ||
      !visited.insert(offset).second || files::Seek(order.file, offset, 0) < 0 ||
      files::Read(order.file, page, kPageSize) != kPageSize || !PageSane(page, order.geometry)) {
    damaged = true;
    return false;
  }
  const int count = PageCount(page);
  const int keySize = order.geometry.keySize;
  int belowPrevious = 1;  // the key against the item before position i
  for (int i = 0; i <= count; ++i) {
    const uint8_t* item = ItemAt(page, i);
    const int against = i < count ? CompareKeys(order, key, ItemKey(item), keySize) : -1;
    // The page left of item i holds the keys between items i - 1 and i.
    if (ItemLeftPage(item) != 0 && belowPrevious >= 0 && against <= 0) {
      if (Holds(ItemLeftPage(item), depth + 1)) return true;
      if (damaged) return false;
    }
    if (against == 0 && (order.unique || ItemRecno(item) == recno)) return true;
    if (against < 0) break;  // every later item is greater
    belowPrevious = against;
  }
  return false;
}

// Whether a record first..last that belongs in the order lacks its key, as
// the file holds the order. Takes no lock and raises nothing about the
// order's pages: a damaged page counts as no gap (using the order raises
// its error then).
bool LacksKeys(OrderState& order, dbf::TableState& state, uint32_t first, uint32_t last) {
  uint8_t header[kHeaderSize];
  if (ReadHeaderBytes(order, header) != kHeaderSize || !HeaderValid(header)) return false;
  const uint32_t root = HeaderRoot(header);
  bool lacks = false;
  ForEachRecordKey(order, state, first, last, [&](uint32_t recno, const uint8_t* key) {
    EntryProbe probe{order, key, recno, {}, false};
    if (probe.Holds(root, 1) || probe.damaged) return !probe.damaged;
    bool failed = false;
    const bool belongs = !order.hasFor || order.forExpr == nullptr ||
                         expr::EvaluateCondition(order.area, order.forExpr, &failed);
    lacks = belongs && !failed;
    return !lacks && !failed;
  });
  return lacks;
}

// The record count stored in the table's header on disk. A writer that keeps
// its table to itself stores the count only at commit and close, so records
// beyond it were appended since; their keys may still have been in memory
// when the writer was killed.
uint32_t StoredRecordCount(dbf::TableState& state) {
  uint8_t bytes[4];
  if (!dbf::ReadExactly(state.file, dbf::kHeaderRecordCount, bytes, sizeof bytes)) return 0;
  return GetLe32(bytes);
}

// The records a killed writer can have left without their keys, first..last
// (at least the last record); false when there are none to look at: no
// records, an append of this process pending, or another process holding
// the last record (a live appender locks its new record before writing it
// and holds the lock until its keys are in; a killed one holds nothing any
// more. Asking leaves this table's own locks as they are).
bool UnkeyedRange(dbf::TableState& table, uint32_t* first, uint32_t* last) {
  if (table.file == nullptr || table.appendPending != 0 || table.recordLength == 0) return false;
  const uint32_t stored = StoredRecordCount(table);
  table.cachedCount = -1;
  *last = dbf::RecordCount(table);
  if (*last == 0 || dbf::LockHeldByOthers(table, *last)) return false;
  *first = stored < *last ? stored + 1 : *last;
  return true;
}

// The record of a change mark that a killed writer left: 0 for a free
// slot, and for the mark of a record another process holds (a writer of a
// shared table holds the record it changes until its keys are right and
// the mark is cleared; a killed one holds nothing any more).
uint32_t AbandonedMark(const dbf::TableState& table, uint32_t mark) {
  if (mark == 0 || dbf::LockHeldByOthers(table, mark)) return 0;
  return mark;
}

// Sets the keys of the marked record recno right, the order's lock held and
// no page change pending: every key of the record leaves the order and its
// current key comes when it belongs there; then every slot of the record
// is to be cleared, which Flush writes after the pages and the header. A
// record whose key cannot be known (stored encrypted while no password is
// set) and a tree that does not pass the check keep their keys and the
// mark. False after an error was raised.
bool MendMarkedRecord(OrderState& order, uint32_t recno) {
  dbf::TableState& table = *order.table;
  table.cachedCount = -1;
  const uint32_t count = dbf::RecordCount(table);
  std::vector<uint8_t> image(table.recordLength);
  const bool known = recno > count || ReadPlainImage(order.area, table, recno, image.data());
  const int removed = known ? RemoveKeysOfRecord(order, recno) : 0;
  if (removed < 0) return false;
  if (removed == 0) return true;
  if (recno <= count && !AddKeysOfRecords(order, table, recno, recno)) return false;
  for (uint32_t& mark : order.changeMarks.slot) {
    if (mark == recno) mark = 0;
  }
  return true;
}

// Mends every abandoned mark of order.changeMarks (as the file holds them),
// the order's lock held and no page change pending. False after an error
// was raised.
bool MendAbandonedMarks(OrderState& order) {
  for (int slot = 0; slot < kChangeMarkSlots; ++slot) {
    const uint32_t abandoned = AbandonedMark(*order.table, order.changeMarks.slot[slot]);
    if (abandoned != 0 && !MendMarkedRecord(order, abandoned)) return false;
  }
  return true;
}

}  // namespace

bool RepairMarkedRecord(OrderState& order) {
  if (!LoadChangeMarks(order)) return false;
  dbf::TableState* table = order.table;
  if (order.changeMarks == ChangeMarks{} || table == nullptr || order.area == nullptr ||
      table->readOnly || table->file == nullptr || table->recordLength == 0) {
    return true;
  }
  WaitForOrderLock(order);
  if (!Refresh(order)) return false;
  // Under the lock, the marks as they are now: another writer may have
  // mended a record since, and a writer still holding its record is
  // changing it.
  bool ok = LoadChangeMarks(order) && MendAbandonedMarks(order);
  if (!Flush(order)) ok = false;
  return ok;
}

int ClaimChangeMark(OrderState& order, uint32_t recno) {
  if (!LoadChangeMarks(order)) return -1;
  // The marks of writers that are gone are mended first (their records'
  // keys set right, their slots freed), as the open for writing mends them.
  if (order.table != nullptr && !MendAbandonedMarks(order)) return -1;
  const int slot = ChangeMarkSlotFor(order.changeMarks, recno);
  if (slot >= 0) {
    order.changeMarks.slot[slot] = recno;
    return 1;
  }
  // Still every slot taken. While a live writer holds one, it frees its
  // slot once its record's keys are right: the caller waits for that. Marks
  // that cannot be mended now (a record stored encrypted while no password
  // is set, a tree that does not pass the check) leave no way to mark the
  // change, and a change without its mark could not be mended after a
  // kill: it is refused.
  for (uint32_t mark : order.changeMarks.slot) {
    if (order.table != nullptr && AbandonedMark(*order.table, mark) == 0) return 0;
  }
  const std::string detail = MarkedRecordsDetail(MarkedRecords(order.changeMarks));
  RaiseErrorText(kErrOrderKeyPointer, detail.c_str());
  return -1;
}

bool RestoreMissingKeys(OrderState& order) {
  dbf::TableState* table = order.table;
  uint32_t first = 0, last = 0;
  if (table == nullptr || order.area == nullptr || table->readOnly) return true;
  if (!UnkeyedRange(*table, &first, &last)) return true;
  return AddMissingKeys(order, *table, first, last);
}

UnmendedWork FindUnmendedWork(OrderState& order) {
  UnmendedWork found;
  dbf::TableState* table = order.table;
  uint32_t first = 0, last = 0;
  if (table == nullptr || order.area == nullptr || order.file == nullptr) return found;
  ChangeMarks marks;
  if (ReadChangeMarks(order, marks)) {
    for (uint32_t& mark : marks.slot) mark = AbandonedMark(*table, mark);
  }
  if (marks != ChangeMarks{}) {
    found.kind = UnmendedWork::kMarkedRecord;
    found.marks = marks;
  } else if (UnkeyedRange(*table, &first, &last) && LacksKeys(order, *table, first, last)) {
    found.kind = UnmendedWork::kUnkeyedAppends;
  }
  return found;
}

}  // namespace qrd::ntx
