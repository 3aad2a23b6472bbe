// Field references: resolving a field name of an area at compile time and
// reading a field's value onto the value stack at evaluation time.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/expr/machine.h"
#include "driver/frame/records.h"

namespace qrd::expr {

struct FieldRef {
  uint16_t opcode = 0;   // kOpCharField, kOpLogicalField, kOpDateField or kOpNumericField
  uint16_t number = 0;   // 1-based
  char type = 0;         // engine type letter of the field
  uint16_t length = 0;
  int16_t decimals = 0;
  bool driverTable = false;  // the area is a table of this driver
};

enum class FieldLookup { kFound, kNotFound, kNoOperand };

// Looks the name up (ignoring case) among the fields of the area: directly
// in a table of this driver, else through the engine's field services.
FieldLookup ResolveField(TaskContext& task, uint16_t area, std::string_view name, FieldRef* out);

// The operand opcode for an engine field type and length (0xFFFF: none).
uint16_t OperandOpcodeOfType(char type, uint16_t length);

// Pushes the value of field `number` of `area` as the operand `opcode`
// requires. Returns false after an error.
bool PushField(Machine& m, uint16_t opcode, uint16_t number, uint16_t area);

// Pushes SUBSTR(field, start, count) of a character field read straight from
// the record buffer, copying only the part kept. kNotDirect (nothing done)
// when the field is not such a field or the StringSpace is nearly full: the
// caller then takes the general path of pushing the field, the numbers and
// calling SUBSTR, which gives the same result.
enum class PartPush { kPushed, kFailed, kNotDirect };
PartPush PushCharFieldPart(Machine& m, uint16_t number, uint16_t area, double start,
                           double count);

}  // namespace qrd::expr
