// Helpers for the order tests: a table with one character or numeric key
// field, empty index files written byte by byte, and orders opened on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/dbf/table_test_support.h"
#include "driver/files/system_file.h"
#include "driver/ntx/ntx_header.h"
#include "driver/ntx/order_state.h"

namespace qrd::ntx::testing {

// Lets the first `allowed` system writes through and drops every later one,
// the way a process killed at a write leaves its files; negative lets all
// pass. Counts the writes asked for.
struct KillAtWrite {
  static inline int allowed = -1;
  static inline int asked = 0;
  explicit KillAtWrite(int allowedWrites) {
    allowed = allowedWrites;
    asked = 0;
    files::SetWriteGate([](int, int64_t, uint64_t) {
      ++asked;
      return allowed < 0 || asked <= allowed;
    });
  }
  ~KillAtWrite() { files::SetWriteGate(nullptr); }
  KillAtWrite(const KillAtWrite&) = delete;
  KillAtWrite& operator=(const KillAtWrite&) = delete;
  static bool Killed() { return allowed >= 0 && asked > allowed; }
};

struct IndexLayout {
  std::string keyExpression = "NAME";
  uint16_t keySize = 10;
  uint16_t decimals = 0;
  uint16_t signature = kSignaturePlain;
  bool unique = false;
  bool descending = false;
  std::string forExpression;
};

// An index file with its header and an empty root leaf at offset 1024.
void WriteEmptyIndex(const std::string& path, const IndexLayout& layout);

// Opens an index through dbfOrderListAdd; returns the order number (0 on failure).
uint16_t AddOrder(WORKAREA* wa, const std::string& path);

// Adds the key of every record of the table that the current order lacks,
// in record order (reads each record).
void IndexAllRecords(WORKAREA* wa);

// The key field values of the records in index order, walking with
// dbf-level go top and skip(1) through the current order.
std::vector<std::string> WalkForward(WORKAREA* wa, size_t fieldLength);
std::vector<std::string> WalkBackward(WORKAREA* wa, size_t fieldLength);

// The first field's text of the current record.
std::string CurrentKeyField(WORKAREA* wa, size_t fieldLength);

// A key of keySize bytes: text padded with blanks.
std::vector<uint8_t> PaddedKey(const std::string& text, size_t keySize);
// The same as text, for key size 10.
std::string PaddedKeyText(const std::string& text);

}  // namespace qrd::ntx::testing
