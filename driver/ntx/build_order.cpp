#include "driver/ntx/build_order.h"

#include <cstring>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/expr/compiled_block.h"
#include "driver/expr/expression.h"
#include "driver/files/file_layer.h"
#include "driver/files/streams.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/build_progress.h"
#include "driver/ntx/build_tree_writer.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_maintenance.h"
#include "driver/ntx/ntx_io.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/sort_keys.h"

namespace qrd::ntx {
namespace {

constexpr uint16_t kDefaultNumericKeySize = 17;
constexpr uint16_t kDefaultNumericDecimals = 2;

// The field a key expression consists of when it is nothing but one
// numeric field of the table; null otherwise.
const dbf::FieldEntry* SingleNumericField(const dbf::TableState& table,
                                          const expr::CompiledExpr* compiled) {
  const uint16_t* code = expr::CodeOf(compiled);
  if (code[0] != expr::kOpNumericField && code[0] != expr::kOpNumericTextField) return nullptr;
  if (code[1 + expr::InlineItems(code)] != expr::kEndMarker) return nullptr;
  const uint16_t number = code[1];
  if (number == 0 || number > table.fieldCount) return nullptr;
  return &table.fields[number - 1];
}

// Replaces the order's compiled key and FOR condition by fresh compiles of
// the header's texts. False after an error was raised.
bool CompileFromHeader(WORKAREA* wa, OrderState& order) {
  char text[kExpressionCapacity];
  expr::FreeCompiled(order.keyExpr);
  expr::FreeCompiled(order.forExpr);
  order.forExpr = nullptr;
  HeaderText(order.header, header_offset::kKeyExpression, text);
  order.keyExpr = expr::Compile(wa, text);
  if (order.keyExpr == nullptr) return false;
  if (!order.hasFor) return true;
  HeaderText(order.header, header_offset::kForExpression, text);
  order.forExpr = expr::Compile(wa, text);
  if (order.forExpr != nullptr && expr::ResultType(order.forExpr) == 'L') return true;
  const bool compiled = order.forExpr != nullptr;
  expr::FreeCompiled(order.keyExpr);
  expr::FreeCompiled(order.forExpr);
  order.keyExpr = nullptr;
  order.forExpr = nullptr;
  return compiled ? RaiseError(kErrForNotLogical) : false;
}

// Evaluates the key on a record of "0" characters and fixes the key type,
// size and decimals and the page geometry in the order and its header.
bool ShapeKey(WORKAREA* wa, dbf::TableState& table, OrderState& order) {
  std::memset(table.record, '0', table.recordLength);
  table.loaded = true;
  if (expr::Evaluate(wa, order.keyExpr) == nullptr) return false;
  const expr::ResultShape shape = expr::LastResult(*wa->task);
  char type = shape.type == 'n' ? 'N' : shape.type == 'd' ? 'D' : shape.type;
  int keySize = 0;
  uint16_t decimals = 0;
  bool checkLength = true;
  switch (type) {
    case 'D':
      keySize = 8;
      break;
    case 'L':
      keySize = 1;
      break;
    case 'N':
      if (const dbf::FieldEntry* field = SingleNumericField(table, order.keyExpr)) {
        keySize = field->length;
        decimals = field->decimals;
      } else {
        keySize = kDefaultNumericKeySize;
        decimals = kDefaultNumericDecimals;
        checkLength = false;
      }
      break;
    default:
      type = 'C';
      keySize = shape.length;
      break;
  }
  if (checkLength && (keySize < 1 || keySize > kMaxKeySize)) return RaiseError(kErrKeyLength);
  const Geometry g = GeometryFor(keySize);
  if (g.maxItems < 2) return RaiseError(kErrIndexFormat);
  order.keyType = type;
  order.geometry = g;
  order.keyDecimals = decimals;
  uint8_t* h = order.header;
  PutLe16(h + header_offset::kKeySize, g.keySize);
  PutLe16(h + header_offset::kKeyDecimals, decimals);
  PutLe16(h + header_offset::kItemSize, g.itemSize);
  PutLe16(h + header_offset::kHalfPage, g.halfPage);
  PutLe16(h + header_offset::kMaxItems, g.maxItems);
  SetHeaderVersion(h, static_cast<uint16_t>(order.versionSeen + 1));
  return true;
}

// Reads every record in turn and hands the keys of the records the FOR
// condition takes to the sorter. Returns the number of keys collected, or
// -1 after an error.
int64_t ReadKeys(WORKAREA* wa, dbf::TableState& table, OrderState& order, uint32_t count,
                 uint8_t* buffer, KeySorter& sorter, BuildProgress& progress) {
  SetHeaderForKeyCount(order.header, 0);
  if (count == 0) return 0;
  files::ReadStream stream;
  if (!stream.Open(table.file, buffer, kBuildArenaSize, table.headerLength)) return -1;
  std::vector<uint8_t> key(order.geometry.keySize);
  int64_t collected = 0;
  for (uint32_t recno = 1; recno <= count; ++recno) {
    table.recno = recno;
    table.loaded = true;
    if (!stream.Read(table.record, table.recordLength)) return -1;
    const uint8_t status = table.record[0];
    if (dbf::PasswordSet(wa) &&
        (status == dbf::kStatusEncrypted || status == dbf::kStatusEncryptedDeleted) &&
        !dbf::DecryptRecordBody(wa, table.record, table.recordLength)) {
      return -1;
    }
    progress.Reading(recno, count);
    if (order.forExpr != nullptr) {
      bool failed = false;
      const bool taken = expr::EvaluateCondition(wa, order.forExpr, &failed);
      if (failed) return -1;
      if (!taken) continue;
    }
    if (!BuildKey(order, key.data()) || !sorter.Add(key.data(), recno)) return -1;
    ++collected;
  }
  return collected;
}

uint32_t ItemRecnoAfterKey(const uint8_t* item, uint16_t keySize) { return GetLe32(item + keySize); }

// Hands the sorted items to the tree writer; a unique order keeps only the
// first of equal keys, the one with the lowest record number.
bool WriteKeys(OrderState& order, KeySorter& sorter, uint32_t collected, TreeWriter& writer,
               BuildProgress& progress) {
  const uint16_t keySize = order.geometry.keySize;
  const bool unique = order.unique;
  std::vector<uint8_t> lastKept(keySize);
  bool anyKept = false;
  uint32_t written = 0;
  uint32_t kept = 0;
  const uint8_t* item = nullptr;
  int r;
  while ((r = sorter.Next(&item)) == 1) {
    progress.Writing(++written, collected);
    if (unique && anyKept && std::memcmp(item, lastKept.data(), keySize) == 0) continue;
    std::memcpy(lastKept.data(), item, keySize);
    anyKept = true;
    if (!writer.Add(item, ItemRecnoAfterKey(item, keySize))) return false;
    ++kept;
  }
  if (r < 0) return false;
  if (order.hasFor) SetHeaderForKeyCount(order.header, kept);
  return true;
}

// Cuts the file after the root and writes the header page: the header
// bytes followed by zeros.
bool WriteHeaderPage(OrderState& order) {
  uint8_t page[kPageSize] = {};
  std::memcpy(page, order.header, kHeaderSize);
  if (files::Seek(order.file, static_cast<int64_t>(HeaderRoot(order.header)) + kPageSize, 0) < 0 ||
      files::Write(order.file, page, 0, true) < 0 || files::Seek(order.file, 0, 0) < 0) {
    return false;
  }
  const int64_t written = files::Write(order.file, page, kPageSize);
  if (written < 0) return false;
  if (written != kPageSize) return RaiseError(kErrFileWrite);
  return true;
}

// The sort and the tree of one build: records in, pages out.
bool SortAndWrite(WORKAREA* wa, dbf::TableState& table, OrderState& order,
                  BuildResources& resources, TreeWriter& writer, uint32_t* recordsRead) {
  table.cachedCount = -1;
  const uint32_t count = dbf::RecordCount(table);
  // Each order has the whole arena: the level pages of the orders built
  // before it are no longer needed.
  BuildArena& arena = resources.Arena();
  arena.Reset();
  if (!writer.Reserve(arena, order.geometry, count)) return RaiseError(kErrSortMemory);

  SortItemOrder sortOrder;
  sortOrder.keyLength = order.geometry.keySize;
  sortOrder.oem = table.oem ? 1 : 0;
  sortOrder.characterKey = order.keyType == 'C' ? 1 : 0;
  sortOrder.descending = order.descending;
  sortOrder.task = wa->task;
  KeySorter sorter(arena);
  if (!sorter.Start(count, sortOrder)) return false;

  BuildProgress progress(wa);
  *recordsRead = count;
  const int64_t collected =
      ReadKeys(wa, table, order, count, resources.StreamBuffer(), sorter, progress);
  if (collected < 0 || !sorter.FinishInput()) return false;
  progress.ReadingDone();

  if (!writer.Open(order.file, resources.StreamBuffer(), kBuildArenaSize, false) ||
      !WriteKeys(order, sorter, static_cast<uint32_t>(collected), writer, progress)) {
    return false;
  }
  progress.WritingDone();
  sorter.End();
  return writer.Finish();
}

// Puts the record buffer back as it was before the build unless the build
// read records into it: then the current record is the last one read. A
// build that failed while reading leaves a buffer that must be read again.
class RecordBufferGuard {
 public:
  explicit RecordBufferGuard(dbf::TableState& table)
      : table_(table),
        saved_(table.record, table.record + table.recordLength),
        recno_(table.recno),
        loaded_(table.loaded) {}
  ~RecordBufferGuard() {
    if (recordsRead_ > 0 && succeeded_) {
      table_.lastReadStatus = table_.record[0];
    } else if (recordsRead_ > 0) {
      table_.loaded = false;
    } else {
      std::memcpy(table_.record, saved_.data(), table_.recordLength);
      table_.recno = recno_;
      table_.loaded = loaded_;
    }
  }
  RecordBufferGuard(const RecordBufferGuard&) = delete;
  RecordBufferGuard& operator=(const RecordBufferGuard&) = delete;

  uint32_t* RecordsRead() { return &recordsRead_; }
  void Succeeded() { succeeded_ = true; }

 private:
  dbf::TableState& table_;
  std::vector<uint8_t> saved_;
  uint32_t recno_;
  bool loaded_;
  uint32_t recordsRead_ = 0;
  bool succeeded_ = false;
};

}  // namespace

BuildResources::BuildResources(uint32_t arenaSize)
    : arena_(arenaSize), streamBuffer_(static_cast<uint8_t*>(Allocate(kBuildArenaSize))) {}

BuildResources::~BuildResources() { Release(streamBuffer_); }

bool BuildResources::Ready() const {
  return (arena_.Valid() && streamBuffer_ != nullptr) || RaiseError(kErrAllocation);
}

bool BuildOrder(WORKAREA* wa, dbf::TableState& table, OrderState& order,
                BuildResources& resources) {
  if (!CompileFromHeader(wa, order)) return false;
  order.descending = HeaderDescendingFlag(order.header) != 0;
  RecordBufferGuard guard(table);
  if (!ShapeKey(wa, table, order)) return false;
  // The trial record's key, built once as every record's will be.
  std::vector<uint8_t> trialKey(order.geometry.keySize);
  if (!BuildKey(order, trialKey.data())) return false;

  TreeWriter writer;
  if (!SortAndWrite(wa, table, order, resources, writer, guard.RecordsRead())) return false;
  guard.Succeeded();

  SetHeaderRoot(order.header, writer.Root());
  SetHeaderFreePage(order.header, 0);
  order.endOfFile = 0;
  ForgetSparePages(order);
  // The header page is written with zeros after the header: no change mark.
  order.changeMarks = {};
  order.changeMarksStored = {};
  if (!WriteHeaderPage(order)) return false;
  if (!writer.HasHeldBack()) return true;
  if (KeyAdd(order, writer.HeldBackKey(), writer.HeldBackRecno(), false) < 0) return false;
  // The held-back key was counted when the writer took it.
  if (order.hasFor) SetHeaderForKeyCount(order.header, HeaderForKeyCount(order.header) - 1);
  return true;
}

}  // namespace qrd::ntx
