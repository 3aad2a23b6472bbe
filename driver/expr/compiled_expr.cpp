// Access to a compiled expression's block.
#include <cstring>

#include "driver/expr/compiled_block.h"
#include "driver/expr/expression.h"
#include "driver/frame/engine_link.h"

namespace qrd::expr {

void FreeCompiled(CompiledExpr* expr) {
  if (expr != nullptr) Release(expr);
}

const char* SourceText(const CompiledExpr* expr) {
  // The source text starts after the two header items, the leading item and the source length.
  return reinterpret_cast<const char*>(BlockItems(expr) + 2);
}

// The compile-time area is the item just before the first code item.
uint16_t CompiledArea(const CompiledExpr* expr) { return CodeOf(expr)[-1]; }

bool SingleFieldOf(const CompiledExpr* expr, uint16_t* area, uint16_t* fieldNumber) {
  const uint16_t* code = CodeOf(expr);
  // A single field reference is one opcode no higher than kOpNumericTextField, its two inline
  // items, then the end marker.
  if (code[0] > kOpNumericTextField || code[3] != kEndMarker) return false;
  *fieldNumber = code[1];
  *area = code[2];
  return true;
}

char ResultType(const CompiledExpr* expr) {
  const uint16_t* at = CodeOf(expr);
  while (*at != kEndMarker) at += 1 + InlineItems(at);
  char type = static_cast<char>(at[1]);
  // Lowercase 'n' and 'd' are reported as 'N' and 'D'.
  if (type == 'n') return 'N';
  if (type == 'd') return 'D';
  return type;
}

}  // namespace qrd::expr
