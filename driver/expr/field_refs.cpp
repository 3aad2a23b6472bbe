/*
 * Resolves a field name of an area at compile time into a FieldRef holding its operand opcode,
 * 1-based number, type, length and decimals. A table of this driver is searched through its own
 * field entries. Any other area is searched through the engine's field services, with that area
 * made current. Names are compared ignoring ASCII case, and the first match is returned. A field
 * whose type has no operand opcode is reported as kNoOperand, not as not found.
 */
#include "driver/expr/field_refs.h"

#include <string>

#include "driver/expr/areas.h"
#include "driver/expr/expr_table.h"
#include "driver/expr/lexer.h"
#include "driver/frame/engine_link.h"

namespace qrd::expr {
namespace {

constexpr uint16_t kNoOperand = 0xFFFF;

// Returns true only when the names are the same length and match letter by letter ignoring ASCII
// case. b's terminator is tested before each comparison, so a shorter b ends the loop without
// reading past its end.
bool SameNameNoCase(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == 0 || platform::AsciiUpper(a[i]) != platform::AsciiUpper(b[i])) return false;
  }
  return b[i] == 0;
}

FieldLookup Found(FieldRef* out, uint16_t number, char type, uint16_t length, int16_t decimals,
                  bool driverTable) {
  out->opcode = OperandOpcodeOfType(type, length);
  if (out->opcode == kNoOperand) return FieldLookup::kNoOperand;
  out->number = number;
  out->type = type;
  out->length = length;
  out->decimals = decimals;
  out->driverTable = driverTable;
  return FieldLookup::kFound;
}

}  // namespace

// C and M share the character operand, and N and F share the numeric one. A V field is chosen by
// its length: length 3 gives kOpDateField, 4 gives kOpNumericField, and any other length gives
// kOpCharField.
uint16_t OperandOpcodeOfType(char type, uint16_t length) {
  switch (platform::AsciiUpper(type)) {
    case 'C':
    case 'M':
      return kOpCharField;
    case 'L':
      return kOpLogicalField;
    case 'D':
      return kOpDateField;
    case 'N':
    case 'F':
      return kOpNumericField;
    case 'V':
      // Variable fields: 3 bytes hold a date, 4 an integer, longer ones text.
      if (length == 3) return kOpDateField;
      if (length == 4) return kOpNumericField;
      return kOpCharField;
    default:
      return kNoOperand;
  }
}

FieldLookup ResolveField(TaskContext& task, uint16_t area, std::string_view name, FieldRef* out) {
  if (dbf::TableState* state = DriverTableState(task, area)) {
    for (uint16_t i = 0; i < state->fieldCount; ++i) {
      const dbf::FieldEntry& f = state->fields[i];
      if (SameNameNoCase(name, f.name)) {
        return Found(out, static_cast<uint16_t>(i + 1), f.type, f.length,
                     static_cast<int16_t>(f.decimals), true);
      }
    }
    // For a driver table its own entries decide: a miss there is kNotFound, and the engine is not
    // asked.
    return FieldLookup::kNotFound;
  }
  EngineServices* engine = Engine();
  // These four services are required for the search. Length and decimals are optional and default
  // to 0.
  if (engine == nullptr || engine->fieldCount == nullptr || engine->fieldNameByNumber == nullptr ||
      engine->fieldType == nullptr) {
    return FieldLookup::kNotFound;
  }
  CurrentAreaSwitch select(task, area);
  FieldServiceScope scope(task, nullptr);
  uint16_t count = engine->fieldCount();
  for (uint16_t number = 1; number <= count; ++number) {
    const char* fieldName = engine->fieldNameByNumber(number, 0);
    if (fieldName == nullptr || !SameNameNoCase(name, fieldName)) continue;
    // The name is copied so the later service calls receive a string owned here rather than the
    // pointer the engine returned.
    std::string kept(fieldName);
    const char* type = engine->fieldType(kept.c_str());
    uint16_t length = engine->fieldLength != nullptr ? engine->fieldLength(kept.c_str()) : 0;
    int16_t decimals = engine->fieldDecimals != nullptr ? engine->fieldDecimals(kept.c_str()) : 0;
    // A missing type gives type letter 0, which OperandOpcodeOfType maps to kNoOperand.
    return Found(out, number, type != nullptr ? type[0] : 0, length, decimals, false);
  }
  return FieldLookup::kNotFound;
}

}  // namespace qrd::expr
