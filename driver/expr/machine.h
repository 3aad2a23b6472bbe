// The state of one running evaluation: the value stack over the task's
// StringSpace, and the helpers that routines use to read their arguments
// and write their result in place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "driver/dbf/table_state.h"
#include "driver/expr/areas.h"
#include "driver/frame/records.h"

namespace qrd::expr {

constexpr int kStringSpaceSize = kScratchBufferSize;  // 32,750 bytes
constexpr int kStackCapacity = 20;
constexpr int kMaxStackValues = 19;

// An entry is set whole (StackEntry{} first) when it is pushed, so the
// stack of a new machine is left uninitialised: no evaluation pays for
// clearing entries it never uses.
struct StackEntry {
  char type;         // C N L d D n
  int32_t length;    // bytes; negative marks a failed routine
  uint8_t* data;
  uint16_t opcode;   // opcode being executed
  bool null;
};

struct ExprRow;

struct Machine {
  TaskContext* task = nullptr;
  uint8_t* space = nullptr;          // the StringSpace
  const ExprRow* rows = nullptr;     // the function table
  uint16_t evalAreaNumber = 0;       // area whose record functions report
  WORKAREA* evalArea = nullptr;      // its work area, or null
  // Its table state when this driver serves it, or null: looked up once per
  // evaluation (and again after a user-defined function, which may reach
  // the engine) rather than for every field and comparison.
  dbf::TableState* evalState = nullptr;
  StackEntry stack[kStackCapacity];
  int top = 0;                       // entries in use
};

// Free bytes of the StringSpace.
inline uint32_t FreeBytes(const Machine& m) { return m.task->freeStringSpace; }

// The driver's own table state of the evaluation area, or null.
inline dbf::TableState* EvalState(const Machine& m) { return m.evalState; }
// The blank date value of the evaluation area.
double BlankDate(const Machine& m);
// Whether the evaluation area's table holds OEM text.
inline bool EvalAreaOem(const Machine& m) {
  dbf::TableState* state = EvalState(m);
  return state != nullptr && state->oem;
}

// Marks the entry failed without a message.
inline void Fail(StackEntry* e) { e->length = -1; }
// Raises 7000 and marks the entry failed; false.
bool NoRoom(StackEntry* e);
// Checks that `bytes` + 1 fit in the free StringSpace; otherwise raises 7000
// and marks the entry failed. Inline, as are the result writers below: every
// operand and routine of every evaluation goes through them.
inline bool Reserve(Machine& m, StackEntry* e, size_t bytes) {
  return bytes + 1 <= FreeBytes(m) || NoRoom(e);
}

inline double NumberOf(const StackEntry* e) {
  double v;
  std::memcpy(&v, e->data, sizeof v);
  return v;
}
inline bool LogicalOf(const StackEntry* e) {
  int32_t v;
  std::memcpy(&v, e->data, sizeof v);
  return v != 0;
}
inline std::string_view TextOf(const StackEntry* e) {
  return {reinterpret_cast<const char*>(e->data), static_cast<size_t>(e->length)};
}
// An N argument used as a count, width or code: truncated toward zero and
// kept within the 32-bit range.
int32_t IntegerOf(const StackEntry* e);
int32_t IntegerOfNumber(double number);

// Result writers. The number and logical writers never need more room than
// the arguments they replace, except for functions without arguments, which
// reserve first.
inline bool SetNumber(Machine& m, StackEntry* e, double value, char type = 'N') {
  if (!Reserve(m, e, sizeof value)) return false;
  std::memcpy(e->data, &value, sizeof value);
  e->type = type;
  e->length = sizeof value;
  e->null = false;
  return true;
}
inline bool SetLogical(Machine& m, StackEntry* e, bool value) {
  if (!Reserve(m, e, sizeof(int32_t))) return false;
  int32_t v = value ? 1 : 0;
  std::memcpy(e->data, &v, sizeof v);
  e->type = 'L';
  e->length = sizeof v;
  e->null = false;
  return true;
}
// Copies text (which may overlap the entry's own bytes) as a C result.
inline bool SetText(Machine& m, StackEntry* e, std::string_view text, char type = 'C') {
  if (!Reserve(m, e, text.size())) return false;
  if (!text.empty()) std::memmove(e->data, text.data(), text.size());
  e->type = type;
  e->length = static_cast<int32_t>(text.size());
  e->null = false;
  return true;
}

}  // namespace qrd::expr
