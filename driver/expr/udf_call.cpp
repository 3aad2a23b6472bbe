// Calling a registered user-defined function: arguments are passed by
// address (texts as zero-terminated copies), the result is copied back.
#include <algorithm>
#include <cstring>

#include "driver/expr/routines.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::expr {
namespace {

using Function0 = void* (*)();
using Function1 = void* (*)(void*);
using Function2 = void* (*)(void*, void*);
using Function3 = void* (*)(void*, void*, void*);

void* Call(void* entry, int count, void* const* args) {
  switch (count) {
    case 0: return reinterpret_cast<Function0>(entry)();
    case 1: return reinterpret_cast<Function1>(entry)(args[0]);
    case 2: return reinterpret_cast<Function2>(entry)(args[0], args[1]);
    default: return reinterpret_cast<Function3>(entry)(args[0], args[1], args[2]);
  }
}

// Room for an 8-byte double or a 32-bit logical, suitably aligned.
union AlignedValue {
  double number;
  int32_t logical;
  uint8_t bytes[8];
};

bool IsTextType(char type) { return type == 'C' || type == 'D'; }

}  // namespace

void RoutineUserFunction(Machine& m, StackEntry* first) {
  const ExprRow& row = RowOf(first->opcode);
  int count = row.paramCount;
  void* entry = row.entryPoints[count];
  if (!Reserve(m, first, static_cast<size_t>(first->length))) return;
  if (entry == nullptr) return Fail(first);

  void* args[3] = {};
  void* copies[3] = {};
  AlignedValue values[3] = {};
  bool copied = true;
  for (int i = 0; i < count; ++i) {
    StackEntry* arg = first + i;
    if (IsTextType(row.paramTypes[i])) {
      size_t length = static_cast<size_t>(arg->length);
      copies[i] = Allocate(static_cast<uint32_t>(length + 1));
      if (copies[i] == nullptr) {
        copied = false;
        break;
      }
      std::memcpy(copies[i], arg->data, length);
      static_cast<char*>(copies[i])[length] = 0;
      args[i] = copies[i];
    } else {
      // Values are stacked without alignment in the StringSpace; the
      // function gets an aligned copy it may read as a double or an int.
      std::memcpy(&values[i], arg->data, std::min<size_t>(sizeof values[i], arg->length));
      args[i] = &values[i];
    }
  }
  void* result = copied ? Call(entry, count, args) : nullptr;

  if (!copied) {
    RaiseError(kErrAllocation);
    Fail(first);
  } else if (result == nullptr) {
    // A function that hands back no value fails the evaluation.
    RaiseErrorText(kErrEvaluation, row.name);
    Fail(first);
  } else if (IsTextType(row.resultType)) {
    SetText(m, first, static_cast<const char*>(result), row.resultType);
  } else if (row.resultType == 'L') {
    int32_t value;
    std::memcpy(&value, result, sizeof value);
    SetLogical(m, first, value != 0);
  } else {
    double value;
    std::memcpy(&value, result, sizeof value);
    SetNumber(m, first, value, row.resultType);
  }
  for (void* copy : copies) {
    if (copy != nullptr) Release(copy);
  }
}

}  // namespace qrd::expr
