// The function table of the expression language: one row for every
// constant, operator and function overload, and the 64 slots of user-defined
// functions. A row's opcode is its index + 8; opcodes 0 to 7 are operands.
#pragma once

#include <cstdint>

namespace qrd::expr {

struct Machine;
struct StackEntry;

// Computes a row's result in place: `first` is the stack entry of the first
// argument (or the fresh entry for a function without arguments); the
// routine sets its type, length and bytes. A negative length means failure.
using Routine = void (*)(Machine& machine, StackEntry* first);

// Optimizer classes read by the query optimiser.
enum OptimizerClass : uint8_t {
  kClassOther = 0,
  kClassArithmetic = 1,
  kClassComparison = 2,
  kClassLogical = 3,
  kClassConstant = 4,
  kClassVolatile = 5,  // value changes between evaluations (DATE(), RECNO() ...)
};

constexpr int kRowNameSize = 12;

struct ExprRow {
  uint16_t family;         // consecutive rows with one family are overloads
  uint16_t matchLength;    // minimum match length
  char name[kRowNameSize + 1];
  Routine routine;
  uint16_t precedence;     // operators only
  char resultType;
  uint16_t paramCount;     // 0 to 3
  char paramTypes[3];      // 0 when absent
  uint8_t optimizerClass;
  void* entryPoints[4];    // user-defined functions: one per parameter count
  void* library;           // user-defined functions: library handle
};

// Operand opcodes.
enum OperandOpcode : uint16_t {
  kOpCharField = 0,
  kOpLogicalField = 1,
  kOpDateField = 2,
  kOpDateTextField = 3,
  kOpNumericField = 4,
  kOpNumericTextField = 5,
  kOpString = 6,
  kOpNumber = 7,
};

constexpr uint16_t kFirstRowOpcode = 8;
constexpr int kRowCount = 207;
// Opcode ranges searched by the compiler.
constexpr uint16_t kFirstConstant = 8;     // .TRUE. ... NOT
constexpr uint16_t kLastConstant = 16;
constexpr uint16_t kFirstOperator = 17;
constexpr uint16_t kLastOperator = 68;
constexpr uint16_t kFirstFunction = 69;
constexpr uint16_t kLastFunction = 150;
constexpr uint16_t kFirstUdfSlot = 151;
constexpr uint16_t kLastUdfSlot = 214;
constexpr int kUdfSlotCount = 64;
constexpr uint16_t kUdfFamily = 500;
constexpr uint16_t kEndOfTableFamily = 0xFFFF;
// Opcodes of the prefix NOT forms (an operand position lookup may find them).
constexpr uint16_t kFirstNotOpcode = 14;

// The table (kRowCount rows plus the end row whose family is 0xFFFF).
ExprRow* Rows();
inline ExprRow& RowOf(uint16_t opcode) { return Rows()[opcode - kFirstRowOpcode]; }
inline bool IsRowOpcode(uint16_t opcode) {
  return opcode >= kFirstRowOpcode && opcode < kFirstRowOpcode + kRowCount;
}

// Opcode of the first row with that exact name in [first, last], or 0.
uint16_t OpcodeOfName(const char* name, uint16_t first = kFirstConstant,
                      uint16_t last = kLastFunction);

// Names of the built-in functions that the compiler completes with implicit
// arguments.
bool IsRowNamed(uint16_t opcode, const char* name);

}  // namespace qrd::expr
