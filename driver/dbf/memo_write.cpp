#include "driver/dbf/memo_write.h"

#include <cstring>

#include "driver/dbf/memo_blob_header.h"
#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_store.h"
#include "driver/dbf/path_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// An empty memo: the reference goes, the blocks stay until the next pack.
bool BlankReference(WORKAREA* wa, TableState& state, uint8_t* field, uint16_t fieldLength) {
  if (MemoReference(field, fieldLength) == 0) return true;
  if (!GoHot(wa, state)) return false;
  std::memset(field, ' ', fieldLength);
  return true;
}

// Marks the record changed first: that may read the record into the buffer,
// which must not happen after the field has its new reference.
bool StoreReference(WORKAREA* wa, TableState& state, uint8_t* field, uint16_t fieldLength,
                    uint32_t block) {
  if (!GoHot(wa, state)) return false;
  StoreMemoReference(field, fieldLength, block);
  return true;
}

bool RefuseMissingMemoFile(const TableState& state) {
  char path[kTablePathCapacity + 1];
  if (!CompanionPath(state.path, ".DBT", path, sizeof path)) return RaiseError(kErrFileOpen);
  return RaiseErrorText(kErrFileOpen, path);
}

}  // namespace

bool WriteTableMemo(WORKAREA* wa, TableState& state, bool blob, uint32_t oldBlock,
                    const uint8_t* header, uint32_t headerLength, const uint8_t* data,
                    uint32_t dataLength, uint32_t* block) {
  files::FileObject* memo = MemoFileOf(wa, state);
  if (memo == nullptr) return RefuseMissingMemoFile(state);
  // With orders open, the commit takes each order's old key from the record
  // as stored, which reads its memos through their block references: the
  // old contents must still be there, so the new contents go to new blocks.
  // (Written over, they would give the old key the new text: the key stays
  // unchanged in the index, and a record whose stored bytes did not change
  // is not even written.) New blocks also leave the stored record's memo
  // whole when the process dies during the write.
  if (OrdersOpen(state)) oldBlock = 0;
  MemoLock lock(wa, state, memo);
  if (!lock.Acquire()) return RaiseError(kErrFileLock);
  bool stored = StoreMemoContents(memo, blob ? MemoReuse::kBlob : MemoReuse::kText, oldBlock,
                                  header, headerLength, data, dataLength, block);
  bool released = lock.Release();
  return stored && released;
}

bool WriteMemo(WORKAREA* wa, TableState& state, uint8_t* field, uint16_t fieldLength,
               const uint8_t* source, uint32_t count) {
  if (count == 0) return BlankReference(wa, state, field, fieldLength);
  uint32_t block = 0;
  if (!WriteTableMemo(wa, state, false, MemoReference(field, fieldLength), nullptr, 0, source,
                      count, &block)) {
    return false;
  }
  return StoreReference(wa, state, field, fieldLength, block);
}

bool WriteBlob(WORKAREA* wa, TableState& state, uint8_t* field, uint16_t fieldLength,
               const uint8_t* header, const uint8_t* data, uint32_t total) {
  uint32_t headerLength = header != nullptr ? kBlobHeaderSize : 0;
  if (total <= headerLength) return BlankReference(wa, state, field, fieldLength);
  uint32_t block = 0;
  if (!WriteTableMemo(wa, state, true, MemoReference(field, fieldLength), header, headerLength,
                      data, total - headerLength, &block)) {
    return false;
  }
  return StoreReference(wa, state, field, fieldLength, block);
}

}  // namespace qrd::dbf
