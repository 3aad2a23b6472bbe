// Relations: a child work area follows its parent through a key expression
// evaluated on the parent's record and sought in the child's current order
// (or taken as a record number when the child is in natural order). The
// child is positioned lazily: dbfChildSync only notes the relation as owed,
// and the child's next operation settles it through dbfForceRel.
#include <cstring>
#include <new>
#include <vector>

#include "driver/dbf/record_access.h"
#include "driver/expr/areas.h"
#include "driver/expr/expression.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/ntx_page.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_seek.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/conditions.h"
#include "driver/query/visibility.h"

namespace qrd::query {
namespace {

using RelationCallback = void(QRD_CALL*)(DBRELINFO*);

// Falls back to the current task when the area is null or carries no task.
TaskContext* TaskOf(WORKAREA* wa) {
  return wa != nullptr && wa->task != nullptr ? wa->task : CurrentTask();
}

// Calls an engine relation callback with another area current in the task.
void CallWithAreaCurrent(WORKAREA* area, RelationCallback EngineServices::*slot,
                         DBRELINFO* relation) {
  // Nothing is called when the engine, the slot or the task is missing. The area is current only
  // while `current` lives, which spans just the callback.
  EngineServices* engine = Engine();
  TaskContext* task = TaskOf(area);
  if (engine == nullptr || engine->*slot == nullptr || task == nullptr) return;
  expr::CurrentAreaSwitch current(*task, area->areaNumber);
  (engine->*slot)(relation);
}

// Whether a work area is still registered in the task's area table. Only
// the address is compared, so a closed area is never read.
bool AreaRegistered(const TaskContext* task, const WORKAREA* area) {
  // A null task, table or area is not registered; otherwise every one of the kAreaTableSize slots
  // is scanned.
  if (task == nullptr || task->areaTable == nullptr || area == nullptr) return false;
  for (int i = 0; i < kAreaTableSize; ++i) {
    if (task->areaTable[i].area == area) return true;
  }
  return false;
}

void FreeRelationCopy(DBRELINFO* copy) {
  if (copy == nullptr) return;
  // The compiled expression is freed before the VALUE holding it, and the text before its VALUE.
  // These are the same pieces dbfSetRel allocates for a copy.
  if (copy->compiled != nullptr) {
    expr::FreeCompiled(static_cast<expr::CompiledExpr*>(copy->compiled->data.ptr));
    Release(copy->compiled);
  }
  if (copy->text != nullptr) {
    Release(copy->text->data.text);
    Release(copy->text);
  }
  Release(copy);
}

VALUE* NewValue() {
  // Zeroed so that the type, length and data pointer start empty.
  auto* value = static_cast<VALUE*>(Allocate(sizeof(VALUE)));
  if (value != nullptr) std::memset(value, 0, sizeof(VALUE));
  return value;
}

// Only 'L', 'N' and 'd' get their own codes; any other letter, a 'D' date result included, is
// passed on as character.
uint16_t TypeCodeOf(char letter) {
  switch (letter) {
    case 'L':
      return kValueLogical;
    case 'N':
    case 'd':
      return kValueDouble;
    default:
      return kValueCharacter;
  }
}

// Seeks the key in the child's current order and settles on the first
// visible record whose key starts with it; the phantom record otherwise.
bool SeekChild(WORKAREA* child, dbf::TableState& state, ntx::OrderState& order,
               const VALUE& keyValue) {
  // The buffer is at least 258 bytes. A key size of 10 gives 258 and a key size of 300 gives 302;
  // the built key is then clipped to the key size.
  const int keySize = order.geometry.keySize;
  const int capacity = std::max(keySize, 256) + 2;
  std::vector<uint8_t> key(static_cast<size_t>(capacity));
  int length = ntx::SeekKeyFromValue(order, TaskOf(child), keyValue, key.data(), capacity);
  if (length > keySize) length = keySize;
  // found is cleared first, so every path below leaves it false unless a match is settled.
  order.keyNumber = 0;
  state.found = false;
  // An empty table has nothing to seek: phantom, and success.
  if (dbf::RecordCount(state) == 0) {
    dbf::GoPhantom(state);
    return true;
  }
  const int r = ntx::Search(order, key.data(), length);
  const TaskContext* task = TaskOf(child);
  // With the task's exact setting on, a key shorter than the order's keys must match exactly. For
  // example, "AB" against 10-byte keys is rejected on a prefix hit.
  const bool exact = task != nullptr && task->exact != 0 && length < keySize;
  const uint8_t* entry = ntx::CurrentEntry(order);
  if (r < 0 || entry == nullptr || !(r == ntx::kSearchExact || (r == ntx::kSearchPrefix && !exact))) {
    ntx::Flush(order);
    dbf::GoPhantom(state);
    // A negative search result is a failure. A miss is not: it returns true with the child on the
    // phantom record.
    return r >= 0;
  }
  bool ok = ntx::GoToRecordOf(child, state, ntx::ItemRecno(entry));
  ntx::Flush(order);
  if (!ok) {
    dbf::GoPhantom(state);
    return false;
  }
  state.eof = false;
  state.found = true;
  if (!VisibilityRulesActive(child, state) || RecordVisible(child, state)) return true;
  // The matched record is hidden, so the walk goes forward raw for at most EntryLimit steps to the
  // next visible record. found is set only if that record's key still starts with the sought key;
  // reaching the end returns true without found.
  state.bof = state.eof = state.found = false;
  std::vector<uint8_t> recordKey(static_cast<size_t>(keySize));
  for (uint64_t steps = ntx::EntryLimit(order); steps > 0; --steps) {
    if (!ntx::OrderRawSkip(child, state, 1)) return false;
    if (state.eof) return true;
    if (!RecordVisible(child, state)) continue;
    if (!ntx::BuildKey(order, recordKey.data())) return false;
    if (ntx::CompareKeys(order, key.data(), recordKey.data(), length) == 0) {
      state.found = true;
    } else {
      dbf::GoPhantom(state);
    }
    return true;
  }
  dbf::GoPhantom(state);
  return true;
}

// Positions the child as the relation's key, left in the parent's result
// item, demands.
bool PositionChild(WORKAREA* child, dbf::TableState& state, const VALUE& result) {
  // A double is copied out of the evaluator's bytes with memcpy; character data is used in place,
  // not copied. Logical, null or empty results put the child on the phantom record and succeed.
  VALUE key{};
  if (result.type == kValueDouble && result.data.ptr != nullptr) {
    key.type = kValueDouble;
    std::memcpy(&key.data.number, result.data.ptr, sizeof key.data.number);
  } else if (result.type == kValueCharacter && result.data.ptr != nullptr) {
    key.type = kValueCharacter;
    key.data.text = static_cast<char*>(result.data.ptr);
    key.length = result.length;
  } else {
    dbf::GoPhantom(state);
    return true;
  }
  if (ntx::OrderState* order = ntx::CurrentOrder(state)) {
    return SeekChild(child, state, *order, key);
  }
  // Natural order: a number names the record.
  const uint32_t count = dbf::RecordCount(state);
  // The cast truncates, so 3.7 names record 3. Character keys and numbers outside 1 to the record
  // count give the phantom record.
  if (key.type == kValueDouble && key.data.number >= 1 && key.data.number <= count) {
    const auto recno = static_cast<uint32_t>(key.data.number);
    // Pending changes to the current record are written before another record is read over it.
    if (!dbf::FlushTable(child, state)) return false;
    state.bof = state.eof = false;
    if (!dbf::ReadRecord(child, state, recno)) return false;
    state.found = true;
    if (VisibilityRulesActive(child, state) && !RecordVisible(child, state)) {
      dbf::GoPhantom(state);
    }
    return true;
  }
  dbf::GoPhantom(state);
  return true;
}

}  // namespace
}  // namespace qrd::query

using namespace qrd;
using namespace qrd::query;

// Compiles the relation text with the parent current while its record is blanked. The image is
// saved in oldImage and put back with its loaded flag, so the parent's current record is unchanged
// afterwards. The compiled expression is owned by the relation copy appended to the parent's list.
QRD_EXPORT uint16_t QRD_CALL dbfSetRel(WORKAREA* parent, DBRELINFO* rel) {
  dbf::TableState* state = dbf::StateOf(parent);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (rel == nullptr || rel->text == nullptr) return RaiseError(kErrInvalidAddress);
  // A null text is compiled as an empty string.
  const char* text = rel->text->data.text != nullptr ? rel->text->data.text : "";
  TaskContext* task = TaskOf(parent);
  expr::CompiledExpr* compiled = nullptr;
  {
    expr::CurrentAreaSwitch current(*task, parent->areaNumber);
    std::memcpy(state->oldImage, state->record, state->recordLength);
    const bool wasLoaded = state->loaded;
    dbf::BlankRecord(*state);
    compiled = expr::Compile(parent, text);
    std::memcpy(state->record, state->oldImage, state->recordLength);
    state->loaded = wasLoaded;
  }
  if (compiled == nullptr) return RaiseErrorText(kErrEvaluation, text);
  // The caller's compiled slot gets the same pointer the copy owns, so it must not be freed
  // through the caller.
  if (rel->compiled != nullptr) rel->compiled->data.ptr = compiled;

  auto* copy = static_cast<DBRELINFO*>(Allocate(sizeof(DBRELINFO)));
  if (copy == nullptr) {
    expr::FreeCompiled(compiled);
    return RaiseError(kErrAllocation);
  }
  std::memset(copy, 0, sizeof(DBRELINFO));
  copy->compiled = NewValue();
  copy->text = NewValue();
  // CopyText is tried only when the text VALUE was allocated.
  char* textCopy = copy->text != nullptr ? CopyText(text) : nullptr;
  if (copy->compiled == nullptr || textCopy == nullptr) {
    // An error is raised only when a VALUE allocation failed. If only the text copy failed, 0 is
    // returned without raising.
    if (copy->compiled == nullptr || copy->text == nullptr) RaiseError(kErrAllocation);
    Release(copy->compiled);
    Release(copy->text);
    Release(copy);
    expr::FreeCompiled(compiled);
    // The caller's slot is cleared so that it does not keep the freed expression.
    if (rel->compiled != nullptr) rel->compiled->data.ptr = nullptr;
    return 0;
  }
  copy->compiled->data.ptr = compiled;
  copy->text->type = kValueCharacter;
  copy->text->data.text = textCopy;
  copy->text->length = static_cast<uint16_t>(std::strlen(textCopy));
  copy->parent = parent;
  copy->child = rel->child;
  copy->next = nullptr;
  // The work area's field is packed: read and written by value only.
  if (parent->childRelations == nullptr) {
    parent->childRelations = copy;
  } else {
    DBRELINFO* last = parent->childRelations;
    while (last->next != nullptr) last = last->next;
    last->next = copy;
  }
  // The engine hears of the new relation with the child area current.
  if (copy->child != nullptr) CallWithAreaCurrent(copy->child, &EngineServices::relationSet, copy);
  return 1;
}

// The list is detached before it is walked. The engine callback and the pending-relation check are
// skipped for children no longer registered, since such areas must not be read.
QRD_EXPORT uint16_t QRD_CALL dbfClearRel(WORKAREA* parent) {
  if (parent == nullptr) return 1;
  TaskContext* task = TaskOf(parent);
  DBRELINFO* rel = parent->childRelations;
  parent->childRelations = nullptr;
  while (rel != nullptr) {
    DBRELINFO* next = rel->next;
    if (AreaRegistered(task, rel->child)) {
      CallWithAreaCurrent(rel->child, &EngineServices::relationCleared, rel);
      // A positioning still owed through this relation is owed no more.
      if (rel->child->pendingRelation == rel) rel->child->pendingRelation = nullptr;
    }
    FreeRelationCopy(rel);
    rel = next;
  }
  return 1;
}

// Only records which relation the child owes; dbfForceRel does the positioning. A null relation
// clears what is owed.
QRD_EXPORT uint16_t QRD_CALL dbfChildSync(WORKAREA* child, DBRELINFO* rel) {
  if (child != nullptr) child->pendingRelation = rel;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfChildStart(WORKAREA* child, DBRELINFO* rel) {
  if (!Prepare(child, "R")) return 0;
  // Counts starts. dbfChildEnd decrements the count but never below zero.
  ++child->childStartCount;
  return dbfChildSync(child, rel);
}

QRD_EXPORT uint16_t QRD_CALL dbfChildEnd(WORKAREA* child, DBRELINFO*) {
  if (!Prepare(child, "R")) return 0;
  if (child->childStartCount > 0) --child->childStartCount;
  return 1;
}

// Prefers the engine's synchroniseChild, with the child current; without it, each child is marked
// owed directly.
QRD_EXPORT uint16_t QRD_CALL dbfSyncChildren(WORKAREA* parent) {
  if (parent == nullptr) return 1;
  EngineServices* engine = Engine();
  for (DBRELINFO* rel = parent->childRelations; rel != nullptr; rel = rel->next) {
    if (rel->child == nullptr) continue;
    if (engine != nullptr && engine->synchroniseChild != nullptr) {
      CallWithAreaCurrent(rel->child, &EngineServices::synchroniseChild, rel);
    } else {
      dbfChildSync(rel->child, rel);
    }
  }
  return 1;
}

// Settles an owed relation: the child's own pending changes are committed, the parent's key is
// evaluated into its result item, and the child is positioned. With nothing owed, only the commit
// happens.
QRD_EXPORT uint16_t QRD_CALL dbfForceRel(WORKAREA* child) {
  if (child == nullptr) return 1;
  DBRELINFO* rel = child->pendingRelation;
  child->pendingRelation = nullptr;
  dbf::TableState* state = dbf::StateOf(child);
  if (state == nullptr) return 1;
  if (!dbf::CommitPending(child, *state)) return 0;
  if (rel == nullptr) return 1;
  TaskContext* task = TaskOf(child);
  WORKAREA* parent = rel->parent;
  // A parent missing from the area table is treated as absent, and the child goes to the phantom
  // record.
  dbf::TableState* parentState =
      AreaRegistered(task, parent) ? dbf::StateOf(parent) : nullptr;
  // A parent that is itself a child settles its own relation first.
  if (parentState != nullptr && !Prepare(parent, "R")) parentState = nullptr;
  child->pendingRelation = nullptr;  // settling the parent owed this one again
  bool ok = true;
  // A parent at end of file or without a result item gives no key, so the child goes to the
  // phantom record.
  if (parentState == nullptr || parentState->eof || parent->resultItem == nullptr) {
    dbf::GoPhantom(*state);
  } else {
    EngineServices* engine = Engine();
    VALUE* item = parent->resultItem;
    // Zeroing leaves no type and a null data pointer if evaluation fails, which PositionChild
    // treats as no key.
    std::memset(item, 0, sizeof(VALUE));
    // The engine's forceRelation evaluates the key when offered; otherwise dbfRelEval runs with
    // the parent current.
    if (engine != nullptr && engine->forceRelation != nullptr) {
      CallWithAreaCurrent(parent, &EngineServices::forceRelation, rel);
    } else {
      expr::CurrentAreaSwitch current(*task, parent->areaNumber);
      dbfRelEval(parent, rel);
    }
    ok = PositionChild(child, *state, *item);
  }
  // After the child moves, its own children are synced in turn, so a chain of relations follows
  // down.
  if (child->childRelations != nullptr) dbfSyncChildren(child);
  return ok ? 1 : 0;
}

// Evaluates the relation on the area's current record, loaded first, into the area's result item.
// The item points into the evaluator's result bytes rather than a copy. A failed evaluation sets
// the null type and returns 0 without raising.
QRD_EXPORT uint16_t QRD_CALL dbfRelEval(WORKAREA* wa, DBRELINFO* rel) {
  VALUE* item = wa != nullptr ? wa->resultItem : nullptr;
  if (item == nullptr || rel == nullptr || rel->compiled == nullptr) {
    return RaiseError(kErrInvalidAddress);
  }
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (!dbf::LoadCurrent(wa, *state)) return 0;
  const auto* compiled = static_cast<const expr::CompiledExpr*>(rel->compiled->data.ptr);
  const uint8_t* result = compiled != nullptr ? expr::Evaluate(wa, compiled) : nullptr;
  if (result == nullptr) {
    item->type = kValueNull;
    return 0;
  }
  const expr::ResultShape shape = expr::LastResult(*TaskOf(wa));
  item->data.ptr = const_cast<uint8_t*>(result);
  // For a numeric result the length is the 8 bytes of the double, not its display width.
  item->length = shape.type == 'N' ? 8 : shape.length;
  item->decimals = shape.decimals;
  item->type = TypeCodeOf(shape.type);
  return 1;
}
