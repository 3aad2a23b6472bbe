// The records of an open order: OrderState (one per open NTX file), the
// PageBuffer that holds one page in memory, and the table's list of orders.
// The list hangs on the table state's `orders` / `currentOrder` fields.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/ntx/ntx_header.h"

namespace qrd::expr {
struct CompiledExpr;
}

namespace qrd::ntx {

constexpr int kOrderPathCapacity = 256;  // 255 characters and the zero
constexpr int kTagNameCapacity = 13;
constexpr int kPageCacheSize = 6;
// The one-byte lock that protects an index file of a shared table.
constexpr uint64_t kOrderLockOffset = 1000000000;
// Deeper than any tree that fits in a 4 GB file: a chain of pages this long
// can only come from a corrupt file.
constexpr int kMaxTreeDepth = 64;
// Pages left behind by splits that an order keeps for use again.
constexpr int kSparePages = 64;

// One page in memory: on the page stack (from the root down to the current
// page) or in the order's cache of released pages.
struct PageBuffer {
  PageBuffer* child = nullptr;   // toward the deeper page
  PageBuffer* parent = nullptr;  // toward the root
  uint16_t modified = 0;
  uint32_t offset = 0;           // file offset of the page
  int16_t position = 0;          // current position in the page
  uint8_t page[kPageSize] = {};
};

// A page a split left behind, with the order file's flush count after the
// split: once the file has been flushed since, nothing in the file points
// at the page any more.
struct SparePage {
  uint32_t offset = 0;
  uint64_t flushSeen = 0;
};

struct OrderState {
  OrderState* previous = nullptr;
  OrderState* next = nullptr;
  char path[kOrderPathCapacity] = {};    // name it was opened or created under, as given
  char tagName[kTagNameCapacity] = {};   // file name with extension, upper case
  files::FileObject* file = nullptr;
  uint16_t number = 0;
  uint32_t locked = 0;    // the lock byte is held (shared tables only)
  uint32_t modified = 0;  // some page changed since the last flush
  expr::CompiledExpr* keyExpr = nullptr;
  expr::CompiledExpr* forExpr = nullptr;
  bool hasFor = false;
  PageBuffer* stack = nullptr;  // the deepest page of the stack; parents lead to the root
  PageBuffer* cache[kPageCacheSize] = {};  // released pages, most recent first
  int cacheCount = 0;
  char keyType = 'C';
  uint16_t versionSeen = 0;
  uint32_t endOfFile = 0;   // where the next new page goes; 0 = take the file size
  // Pages left behind by splits, used again for new pages once free; and
  // the spare pages taken but not yet written.
  SparePage spare[kSparePages] = {};
  int spareCount = 0;
  uint32_t reused[kMaxTreeDepth + 1] = {};
  int reusedCount = 0;
  uint32_t keyNumber = 0;   // cached key number, 0 = not known
  void* scope = nullptr;    // scope data: owned by the query layer
  void* sortedList = nullptr;  // the query's few records in key order: owned by the query layer
  uint8_t header[kHeaderSize] = {};
  // The change marks (record numbers by slot, 0 = free) to be in the header
  // page, and the ones last written or read there; Flush writes each slot
  // that differs after the header.
  ChangeMarks changeMarks;
  ChangeMarks changeMarksStored;
  // Taken from the header when the order is opened.
  Geometry geometry;
  bool unique = false;
  bool descending = false;
  uint16_t keyDecimals = 0;
  // The work area and table the order belongs to (set when it is opened).
  WORKAREA* area = nullptr;
  dbf::TableState* table = nullptr;
};

// The table's orders: a list with new orders at the head.
inline OrderState* FirstOrder(const dbf::TableState& state) {
  return static_cast<OrderState*>(state.orders);
}
inline OrderState* CurrentOrder(const dbf::TableState& state) {
  return static_cast<OrderState*>(state.currentOrder);
}
inline void SetCurrentOrder(dbf::TableState& state, OrderState* order) {
  state.currentOrder = order;
}

}  // namespace qrd::ntx
