/*
 * Keeps bitmaps aside in a table's query state and combines them with the query bitmap, for the
 * two dbfOrderInfo items that SavedBitmapInfo passes on. Saved bitmaps sit in a singly linked list
 * on QueryState, each with a 16-bit handle. NewSaved adds to the list and Operate finds an entry
 * by the handle at the start of the result buffer.
 */
#include "driver/query/saved_bitmaps.h"

#include <cstring>
#include <new>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/query/query_state.h"

namespace qrd::query {
namespace {

// memcpy lets the buffer be read at any alignment.
uint16_t GetLe16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

SavedBitmap* FindSaved(const QueryState& q, uint16_t handle) {
  for (SavedBitmap* s = q.saved; s != nullptr; s = s->next) {
    if (s->handle == handle) return s;
  }
  return nullptr;
}

uint16_t NewSaved(dbf::TableState& state, uint8_t* buffer) {
  QueryState* q = EnsureQuery(state);
  if (q == nullptr) return RaiseError(kErrAllocation);
  // Takes the lowest free handle: with 1, 2 and 4 in use, the new one is 3.
  uint16_t handle = 1;
  while (FindSaved(*q, handle) != nullptr) ++handle;
  void* block = Allocate(sizeof(SavedBitmap));
  if (block == nullptr) return RaiseError(kErrAllocation);
  // Built in place in engine memory. The failure path runs the destructor before releasing the
  // block.
  auto* saved = new (block) SavedBitmap();
  if (!MakeBitmap(saved->bits, dbf::RecordCount(state))) {
    saved->~SavedBitmap();
    Release(block);
    return RaiseError(kErrAllocation);
  }
  saved->handle = handle;
  // New bitmaps are put at the head of the list.
  saved->next = q->saved;
  q->saved = saved;
  std::memcpy(buffer, &handle, sizeof handle);
  return 1;
}

uint16_t Operate(dbf::TableState& state, const uint8_t* buffer) {
  QueryState* q = QueryOf(state);
  if (q == nullptr) return 0;
  SavedBitmap* saved = FindSaved(*q, GetLe16(buffer));
  if (saved == nullptr) return 0;
  const uint16_t operation = GetLe16(buffer + 2);
  // Operation 1 is the only one that does not need an existing query bitmap, since it drops the
  // query first.
  if (operation == 1) {
    ClearQuery(state);
    if (!CopyBitmap(q->bits, saved->bits)) return RaiseError(kErrAllocation);
    q->hasBits = true;
    return 1;
  }
  if (operation < 2 || operation > 7 || !q->hasBits) return 0;
  dbf::ResetOrderPositions(state);
  switch (operation) {
    case 2: AndInto(q->bits, saved->bits); break;
    case 3: OrInto(q->bits, saved->bits); break;
    case 4: XorInto(q->bits, saved->bits); break;
    // Only the saved bitmap changes; the query bitmap is left as it was.
    case 5: Complement(saved->bits); break;
    case 6:
      if (!CopyBitmap(saved->bits, q->bits)) return RaiseError(kErrAllocation);
      break;
    default:
      if (!CopyBitmap(q->bits, saved->bits)) {
        // If the copy fails, the query is marked as having no bitmap.
        q->hasBits = false;
        return RaiseError(kErrAllocation);
      }
      break;
  }
  return 1;
}

}  // namespace

// A null buffer or any other item gives 0.
uint16_t SavedBitmapInfo(dbf::TableState& state, uint16_t item, void* result) {
  if (result == nullptr) return 0;
  auto* buffer = static_cast<uint8_t*>(result);
  if (item == kItemNewSavedBitmap) return NewSaved(state, buffer);
  if (item == kItemSavedBitmapOperation) return Operate(state, buffer);
  return 0;
}

}  // namespace qrd::query
