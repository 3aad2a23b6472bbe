// Building one order from the table's records: the key expression is
// compiled from the order's header and tried on a record of "0" characters
// to fix the key type, size and decimals; every record is read in one pass
// and its key handed to the KeySorter; the sorted keys are written as a new
// tree by the TreeWriter; then the file is cut after the root and the
// header page written.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/ntx/build_arena.h"
#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// What a rebuild holds while it builds its orders: the arena and the
// 64,512-byte buffer that first reads the records and then writes the pages.
class BuildResources {
 public:
  // arenaSize other than kBuildArenaSize only for tests that force the sort
  // to spill.
  explicit BuildResources(uint32_t arenaSize = kBuildArenaSize);
  ~BuildResources();
  BuildResources(const BuildResources&) = delete;
  BuildResources& operator=(const BuildResources&) = delete;

  // False after raising 4000 when the arena or the buffer is missing.
  bool Ready() const;

  BuildArena& Arena() { return arena_; }
  uint8_t* StreamBuffer() const { return streamBuffer_; }

 private:
  BuildArena arena_;
  uint8_t* streamBuffer_ = nullptr;  // engine memory
};

// Builds the order's file; the order's header copy supplies the key and FOR
// texts and the unique and descending flags, and receives the new geometry,
// root and counts. Afterwards the current record is the last record read.
// False after an error was raised.
bool BuildOrder(WORKAREA* wa, dbf::TableState& table, OrderState& order,
                BuildResources& resources);

}  // namespace qrd::ntx
