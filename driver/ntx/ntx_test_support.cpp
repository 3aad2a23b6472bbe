/*
 * Helpers for the NTX tests that build index files, open them as orders, key records and walk
 * orders. WriteEmptyIndex writes a two-page file: the header at offset 0, then an empty leaf root
 * at kPageSize. AddOrder opens that file through dbfOrderListAdd. IndexAllRecords keys every
 * record into the current order and flushes it. The walks move through the current order with
 * OrderGoEdge and OrderRawSkip, reading each record's field from offset 1 of the record image.
 */
#include "driver/ntx/ntx_test_support.h"

#include <gtest/gtest.h>

#include "driver/dbf/record_access.h"
#include "driver/frame/exports.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_sync.h"

namespace qrd::ntx::testing {

void WriteEmptyIndex(const std::string& path, const IndexLayout& layout) {
  // The first page holds the header and the second the root, which the root offset field points
  // at.
  std::vector<uint8_t> bytes(2 * kPageSize, 0);
  HeaderFields fields;
  fields.signature = layout.signature;
  fields.root = kPageSize;
  fields.keySize = layout.keySize;
  fields.keyDecimals = layout.decimals;
  fields.unique = layout.unique;
  fields.descending = layout.descending;
  fields.keyExpression = layout.keyExpression.c_str();
  fields.forExpression = layout.forExpression.c_str();
  WriteHeader(bytes.data(), fields);
  FormatPage(bytes.data() + kPageSize, GeometryFor(layout.keySize));
  dbf::testing::WriteFileBytes(path, bytes);
}

uint16_t AddOrder(WORKAREA* wa, const std::string& path) {
  VALUE result{};
  DBORDERINFO info{};
  info.bagName = path.c_str();
  info.result = &result;
  // A refused open returns 0, which is never a real order number.
  if (dbfOrderListAdd(wa, &info) != 1) return 0;
  return static_cast<uint16_t>(result.data.i16);
}

void IndexAllRecords(WORKAREA* wa) {
  dbf::TableState& state = *dbf::StateOf(wa);
  OrderState& order = *CurrentOrder(state);
  const uint32_t count = dbf::RecordCount(state);
  std::vector<uint8_t> key(order.geometry.keySize);
  for (uint32_t recno = 1; recno <= count; ++recno) {
    ASSERT_TRUE(GoToRecordOf(wa, state, recno));
    ASSERT_TRUE(BuildKey(order, key.data()));
    // Opening an order on a writable table already mends the last record's
    // key; a key that is there is not added twice.
    order.keyNumber = 0;
    if (FindEntry(order, key.data(), recno) == kEntryFound) continue;
    ASSERT_GE(KeyAdd(order, key.data(), recno, true), 0);
  }
  ASSERT_TRUE(Flush(order));
}

std::string CurrentKeyField(WORKAREA* wa, size_t fieldLength) {
  const dbf::TableState& state = *dbf::StateOf(wa);
  return std::string(reinterpret_cast<const char*>(state.record) + 1, fieldLength);
}

std::vector<std::string> WalkForward(WORKAREA* wa, size_t fieldLength) {
  dbf::TableState& state = *dbf::StateOf(wa);
  std::vector<std::string> seen;
  EXPECT_TRUE(OrderGoEdge(wa, state, true));
  // The 100000 cap ends a walk that never reaches end of file.
  while (!state.eof && seen.size() < 100000) {
    EXPECT_TRUE(dbf::LoadCurrent(wa, state));
    seen.push_back(CurrentKeyField(wa, fieldLength));
    EXPECT_TRUE(OrderRawSkip(wa, state, 1));
  }
  return seen;
}

std::vector<std::string> WalkBackward(WORKAREA* wa, size_t fieldLength) {
  dbf::TableState& state = *dbf::StateOf(wa);
  std::vector<std::string> seen;
  EXPECT_TRUE(OrderGoEdge(wa, state, false));
  while (!state.eof && !state.bof && seen.size() < 100000) {
    EXPECT_TRUE(dbf::LoadCurrent(wa, state));
    seen.push_back(CurrentKeyField(wa, fieldLength));
    EXPECT_TRUE(OrderRawSkip(wa, state, -1));
  }
  return seen;
}

std::vector<uint8_t> PaddedKey(const std::string& text, size_t keySize) {
  std::vector<uint8_t> key(keySize, ' ');
  // A text longer than the key size is cut, and a shorter one is padded with spaces.
  for (size_t i = 0; i < text.size() && i < keySize; ++i) key[i] = static_cast<uint8_t>(text[i]);
  return key;
}

std::string PaddedKeyText(const std::string& text) {
  std::string key = text;
  key.resize(10, ' ');
  return key;
}

}  // namespace qrd::ntx::testing
