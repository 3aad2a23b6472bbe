// dbfCompile and dbfEvalBlock: the engine's entry to the expression language.
#include "driver/expr/expression.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

namespace {

// Reset so that a failed compile leaves no stale type, length or block pointer in the item.
void ClearResultItem(VALUE* item) {
  if (item == nullptr) return;
  item->type = 0;
  item->length = 0;
  item->decimals = 0;
  item->data.ptr = nullptr;
}

// 'C', 'D' and 'n' report as character, and 'L' as logical. 'N' and 'd' report as double. Any
// other letter keeps the item's current type.
uint16_t TypeCodeOf(char letter, uint16_t unchanged) {
  switch (letter) {
    case 'C':
    case 'D':
    case 'n':
      return kValueCharacter;
    case 'L':
      return kValueLogical;
    case 'N':
    case 'd':
      return kValueDouble;
    default:
      return unchanged;
  }
}

}  // namespace

QRD_EXPORT uint16_t QRD_CALL dbfCompile(WORKAREA* wa, const char* text) {
  if (!qrd::Prepare(wa, "RL")) return 0;
  ClearResultItem(wa->resultItem);
  qrd::expr::CompiledExpr* compiled = qrd::expr::Compile(wa, text);
  if (compiled == nullptr) return 0;
  // Without a result item the block has nowhere to go, so it is freed rather than left allocated.
  if (wa->resultItem == nullptr) {
    qrd::expr::FreeCompiled(compiled);
    return 0;
  }
  wa->resultItem->data.ptr = compiled;
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfEvalBlock(WORKAREA* wa, VALUE* block) {
  VALUE* item = wa->resultItem;
  // A missing block clears the item's pointer and returns 0 before the area is prepared.
  if (block == nullptr || block->data.ptr == nullptr) {
    if (item != nullptr) item->data.ptr = nullptr;
    return 0;
  }
  if (!qrd::Prepare(wa, "RL")) return 0;
  const auto* compiled = static_cast<const qrd::expr::CompiledExpr*>(block->data.ptr);
  const uint8_t* result = qrd::expr::EvaluateRaw(wa, compiled);
  // Without an item, only success or failure is reported.
  if (item == nullptr) return result != nullptr ? 1 : 0;
  item->data.ptr = const_cast<uint8_t*>(result);
  if (result == nullptr) {
    item->type = kValueNull;
    return 0;
  }
  // The item points at the evaluator's raw result bytes, and LastResult supplies the length and
  // type letter of that evaluation.
  qrd::expr::ResultShape shape = qrd::expr::LastResult(*wa->task);
  item->length = shape.length;
  item->type = TypeCodeOf(shape.type, item->type);
  return 1;
}
