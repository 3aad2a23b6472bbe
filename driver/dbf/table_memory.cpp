/*
 * Allocates, lays out and frees a table's state in engine memory. AttachTableState creates the
 * state and hangs it on the work area. AllocateFields and AllocateRecordBuffers size its arrays
 * once the field count and record length are known. DiscardTableState frees what the state owns
 * and unhooks it from the work area.
 */
#include "driver/dbf/table_memory.h"

#include <cstring>
#include <new>

#include "driver/dbf/alias_rules.h"
#include "driver/dbf/read_ahead.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {

TableState* NewTableState() {
  void* block = Allocate(sizeof(TableState));
  if (block == nullptr) {
    RaiseError(kErrAllocation);
    return nullptr;
  }
  auto* state = new (block) TableState();
  std::memset(state->header, 0, sizeof(state->header));
  return state;
}

bool AllocateFields(TableState& state, uint16_t count) {
  // The old array is released and the counts zeroed first, so a failed allocation leaves a null
  // array with capacity 0. fieldCount stays 0 for the caller to set.
  Release(state.fields);
  state.fields = nullptr;
  state.fieldCount = 0;
  state.fieldCapacity = 0;
  // A count of 0 still allocates one entry, so Allocate is never asked for zero bytes.
  uint32_t bytes = static_cast<uint32_t>(count == 0 ? 1 : count) * sizeof(FieldEntry);
  state.fields = static_cast<FieldEntry*>(Allocate(bytes));
  if (state.fields == nullptr) return RaiseError(kErrAllocation);
  std::memset(static_cast<void*>(state.fields), 0, bytes);
  state.fieldCapacity = count;
  return true;
}

bool AllocateRecordBuffers(TableState& state) {
  uint32_t length = state.recordLength;
  // One block holds the old image, then the current record: for record length 5 it is 11 bytes,
  // with oldImage at 0 and record at 5. The spaces make both blank records with an active status
  // byte.
  auto* buffers = static_cast<uint8_t*>(Allocate(2 * length + 1));
  auto* writeImage = static_cast<uint8_t*>(Allocate(length + 1));
  if (buffers == nullptr || writeImage == nullptr) {
    Release(buffers);
    Release(writeImage);
    return RaiseError(kErrAllocation);
  }
  std::memset(buffers, ' ', 2 * length + 1);
  std::memset(writeImage, ' ', length + 1);
  state.buffers = buffers;
  state.oldImage = buffers;
  state.record = buffers + length;
  state.writeImage = writeImage;
  return true;
}

void BlankRecord(TableState& state) {
  if (state.record != nullptr) std::memset(state.record, ' ', state.recordLength);
}

void DiscardTableState(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state == nullptr) return;
  ReleaseConditions(*state);
  Release(state->fields);
  Release(state->buffers);
  Release(state->writeImage);
  Release(state->locks.lockedRecords);
  FreeReadAhead(*state);
  state->~TableState();
  Release(state);
  // Cleared so StateOf returns null afterwards; currentField can point into the freed field array.
  wa->tableState = nullptr;
  wa->currentField = nullptr;
}

TableState* AttachTableState(WORKAREA* wa, DBOPENINFO* info) {
  TableState* state = NewTableState();
  if (state == nullptr) {
    info->areaNumber = 0;
    return nullptr;
  }
  wa->tableState = state;
  FormAlias(info->alias, info->fileName, state->alias);
  if (AliasInUse(wa->task, wa, state->alias)) {
    DiscardTableState(wa);
    info->areaNumber = 0;
    RaiseError(kErrAliasDuplicate);
    return nullptr;
  }
  return state;
}

}  // namespace qrd::dbf
