/*
 * Keeps an order's in-memory pages and header in step with an index file that other processes
 * share. Refresh takes the lock byte when the order needs one and reads the header. When the
 * header version is new, Refresh replaces the header image, drops the cached pages and relocates
 * the current record. Flush writes pages, the header and the change marks, then releases the byte.
 * MarkKeysChanged sets a new header version, so the next Flush writes the header and other
 * processes see a change on their next Refresh.
 */
#include "driver/ntx/order_sync.h"

#include <cstring>

#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"
#include "driver/ntx/key_search.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/order_lock.h"
#include "driver/ntx/page_stack.h"

namespace qrd::ntx {
namespace {

// The header another process wrote must still describe the same pages.
bool SameGeometry(const OrderState& order, const uint8_t* header) {
  if (!HeaderValid(header)) return false;
  const Geometry g = HeaderGeometry(header);
  // Only key size and items per page are compared; any other difference counts as a format error.
  return g.keySize == order.geometry.keySize && g.maxItems == order.geometry.maxItems;
}

}  // namespace

bool Refresh(OrderState& order) {
  // Nothing is re-read when no lock byte is needed or this order already holds it.
  if (!OrderNeedsLockByte(order) || order.locked != 0) return true;
  if (!LockOrderFile(order)) return false;
  uint8_t header[kHeaderSize];
  int got = ReadHeaderBytes(order, header);
  if (got != kHeaderSize || !SameGeometry(order, header)) {
    UnlockOrderFile(order);
    // A short read raises a header-read error naming the file; a full header of another shape
    // raises a format error.
    if (got == kHeaderSize) {
      RaiseError(kErrIndexFormat);
    } else {
      RaiseErrorText(kErrIndexHeaderRead, order.path);
    }
    return false;
  }
  order.locked = 1;
  // Another process may have added keys or pages, so the cached key number is forgotten, and the
  // next new page position is taken from the file size.
  order.keyNumber = 0;
  order.endOfFile = 0;
  const uint16_t version = HeaderVersion(header);
  // With an unchanged version, the cached pages stay valid.
  if (version == order.versionSeen) return true;
  std::memcpy(order.header, header, kHeaderSize);
  order.versionSeen = version;
  bool ok = DropPages(order, true);
  dbf::TableState* table = order.table;
  // Only the current order, when it is on an existing record, relocates that record.
  if (ok && table != nullptr && CurrentOrder(*table) == &order && !table->eof &&
      table->recno <= dbf::RecordCount(*table)) {
    ok = LocateRecord(order, table->recno) >= 0;
  }
  if (!ok) {
    UnlockOrderFile(order);
    // Clearing locked keeps a later Flush from releasing the byte again.
    order.locked = 0;
    return false;
  }
  return true;
}

bool Flush(OrderState& order) {
  bool ok = true;
  if (order.modified != 0) {
    order.modified = 0;
    if (!WriteModifiedPages(order)) ok = false;
  }
  // The header is written only after a version change, such as the one MarkKeysChanged sets.
  if (HeaderVersion(order.header) != order.versionSeen) {
    order.versionSeen = HeaderVersion(order.header);
    if (!WriteHeaderImage(order)) ok = false;
  }
  // The change mark follows the pages and the header: written directly, it
  // reaches the file after them; through the cache it shares the header's
  // block, which goes to the file last.
  for (int slot = 0; slot < kChangeMarkSlots; ++slot) {
    const uint32_t mark = order.changeMarks.slot[slot];
    if (mark == order.changeMarksStored.slot[slot]) continue;
    if (WriteChangeMark(order, slot, mark)) {
      // A slot is marked stored only after its write succeeds, so a failed slot is tried again by
      // the next Flush.
      order.changeMarksStored.slot[slot] = mark;
    } else {
      ok = false;
    }
  }
  if (order.locked != 0) {
    if (!UnlockOrderFile(order)) ok = false;
    // locked is cleared even when the unlock fails.
    order.locked = 0;
  }
  return ok;
}

bool FlushAllOrders(dbf::TableState& state) {
  bool ok = true;
  for (OrderState* order = FirstOrder(state); order != nullptr; order = order->next) {
    if (!Flush(*order)) ok = false;
  }
  return ok;
}

void MarkKeysChanged(OrderState& order) {
  // The new version counts from the version last seen, not from the header, so several calls
  // between flushes give one new version. Example: versionSeen 7 gives 8 however often this is
  // called; Flush writes 8 and sets versionSeen to 8.
  SetHeaderVersion(order.header, static_cast<uint16_t>(order.versionSeen + 1));
  order.modified = 1;
}

}  // namespace qrd::ntx
