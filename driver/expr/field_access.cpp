// Reading field operands at evaluation time: straight from the record buffer
// of this driver's tables, otherwise through the engine's field services.
#include <algorithm>
#include <string>

#include "driver/dbf/dates.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/expr/areas.h"
#include "driver/expr/expr_table.h"
#include "driver/expr/field_refs.h"
#include "driver/expr/lexer.h"
#include "driver/expr/string_space.h"
#include "driver/expr/value_text.h"
#include "driver/frame/binding.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"

namespace qrd::expr {
namespace {

// These are the record letters for logical fields. Any other byte, such as a blank, reads as false
// and marks the value null (see kOpLogicalField below).
bool IsLogicalTrue(uint8_t c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }
bool IsLogicalFalse(uint8_t c) { return c == 'F' || c == 'f' || c == 'N' || c == 'n'; }

// Settles a relation owed to another area before its fields are read.
void SettleRelation(TaskContext& task, uint16_t area) {
  // The current area needs no settling. Another area is settled only when it has a pending
  // relation and is a table of this driver.
  if (area == task.currentArea) return;
  WORKAREA* wa = AreaWorkArea(task, area);
  if (wa == nullptr || wa->pendingRelation == nullptr) return;
  if (DriverTableState(task, area) == nullptr) return;
  StringSpaceSave save(task);
  dbfForceRel(wa);
}

// Pushes the operand from the field's text (record bytes or service text).
bool PushFromText(Machine& m, StackEntry* e, uint16_t opcode, std::string_view text) {
  // Maps the operand opcode to a stack type. Character, date-text and numeric-text fields keep
  // their bytes as 'C', 'D' and 'n'; date fields become a day number 'd'; numeric fields become a
  // double. An unknown opcode fails without raising an error.
  switch (opcode) {
    case kOpCharField:
      return SetText(m, e, text, 'C');
    case kOpDateTextField:
      return SetText(m, e, text, 'D');
    case kOpNumericTextField:
      return SetText(m, e, text, 'n');
    case kOpLogicalField: {
      uint8_t c = text.empty() ? ' ' : static_cast<uint8_t>(text[0]);
      if (!SetLogical(m, e, IsLogicalTrue(c))) return false;
      e->null = !IsLogicalTrue(c) && !IsLogicalFalse(c);
      return true;
    }
    case kOpDateField: {
      // A text shorter than a full date gives the blank date. A full-length text is converted,
      // with the blank date passed as the value to use when conversion fails.
      double value = BlankDate(m);
      if (text.size() >= dbf::kDateTextLength) {
        value = dbf::DateValueOfText(text.data(), value);
      }
      return SetNumber(m, e, value, 'd');
    }
    case kOpNumericField: {
      double value = NumberOfText(text);
      if (!SetNumber(m, e, value, 'N')) return false;
      // A numeric value is null only when it parses to 0 and NumericTextIsNull also accepts its
      // text.
      e->null = value == 0 && NumericTextIsNull(text);
      return true;
    }
    default:
      return false;
  }
}

bool PushMemo(Machine& m, StackEntry* e, const char* name, dbf::TableState* state) {
  EngineServices* engine = Engine();
  char* memo = nullptr;
  if (engine != nullptr && engine->memoText != nullptr) {
    FieldServiceScope scope(*m.task, state);
    memo = engine->memoText(name);
  }
  // A missing or empty memo is pushed as one blank, so a memo value is never zero-length. Any memo
  // returned is released whether or not it was empty.
  std::string text = memo != nullptr && memo[0] != 0 ? std::string(memo) : std::string(" ");
  if (memo != nullptr) Release(memo);
  return SetText(m, e, text, 'C');
}

bool MemoIsEmpty(std::string_view blockNumber) {
  return blockNumber.find_first_not_of(" 0") == std::string_view::npos;
}

// The field name comes from the driver table when one is given, else from the engine by field
// number. The engine is then asked for the type, the logical value or the text by that name, each
// call inside a FieldServiceScope for the table.
bool PushThroughServices(Machine& m, StackEntry* e, uint16_t opcode, uint16_t number,
                         dbf::TableState* state) {
  EngineServices* engine = Engine();
  std::string name;
  if (state != nullptr) {
    name = state->fields[number - 1].name;
  } else if (engine != nullptr && engine->fieldNameByNumber != nullptr) {
    FieldServiceScope scope(*m.task, nullptr);
    const char* text = engine->fieldNameByNumber(number, 0);
    if (text != nullptr) name = text;
  }
  // Without an engine the field reads as empty text: a logical field becomes false and null, and a
  // date field becomes the blank date.
  if (engine == nullptr) return PushFromText(m, e, opcode, "");
  // Only character operands are checked for memos, because OperandOpcodeOfType maps M fields to
  // kOpCharField.
  if (opcode == kOpCharField && engine->fieldType != nullptr) {
    const char* type;
    {
      FieldServiceScope scope(*m.task, state);
      type = engine->fieldType(name.c_str());
    }
    if (type != nullptr && (type[0] == 'M' || type[0] == 'm')) {
      return PushMemo(m, e, name.c_str(), state);
    }
  }
  // When the engine has its own logical reader, the letter decoding is skipped and the value is
  // never marked null.
  if (opcode == kOpLogicalField && engine->logicalField != nullptr) {
    int32_t value;
    {
      FieldServiceScope scope(*m.task, state);
      value = engine->logicalField(name.c_str());
    }
    return SetLogical(m, e, value != 0);
  }
  std::string text;
  if (engine->fieldText != nullptr) {
    FieldServiceScope scope(*m.task, state);
    const char* value = engine->fieldText(name.c_str());
    if (value != nullptr) text = value;
  }
  return PushFromText(m, e, opcode, text);
}

}  // namespace

// A driver table read by a valid field number is read straight from the record bytes. V and G
// fields, out-of-range numbers and areas that are not driver tables go through the engine
// services. Both paths first settle the area's relation and switch the task's current area to it.
bool PushField(Machine& m, uint16_t opcode, uint16_t number, uint16_t area) {
  StackEntry* e = &m.stack[m.top];
  SettleRelation(*m.task, area);
  CurrentAreaSwitch select(*m.task, area);
  dbf::TableState* state =
      area == m.evalAreaNumber ? EvalState(m) : DriverTableState(*m.task, area);
  // A field number of 0 or one past the last field drops to the service path instead of indexing
  // outside the field entries.
  if (state != nullptr && (number == 0 || number > state->fieldCount)) state = nullptr;
  if (state == nullptr) return PushThroughServices(m, e, opcode, number, nullptr);
  const dbf::FieldEntry& field = state->fields[number - 1];
  char type = platform::AsciiUpper(field.type);
  if (type == 'V' || type == 'G') return PushThroughServices(m, e, opcode, number, state);
  // The record is loaded on the first field read that finds it not yet loaded; a failed load
  // returns false.
  if (!state->loaded && !dbf::LoadCurrent(AreaWorkArea(*m.task, area), *state)) return false;
  std::string_view bytes(reinterpret_cast<const char*>(state->record) + field.offset,
                         field.length);
  if (type == 'M' && opcode == kOpCharField) {
    // The record bytes of a memo field are its block number. All blanks or zeros means there is no
    // memo, which is pushed as one blank, the same as an empty memo text.
    if (MemoIsEmpty(bytes)) return SetText(m, e, " ", 'C');
    return PushMemo(m, e, field.name, state);
  }
  return PushFromText(m, e, opcode, bytes);
}

PartPush PushCharFieldPart(Machine& m, uint16_t number, uint16_t area, double start,
                           double count) {
  dbf::TableState* state =
      area == m.evalAreaNumber ? EvalState(m) : DriverTableState(*m.task, area);
  // A non-driver area, a bad field number or a non-C field returns kNotDirect before anything is
  // settled, switched or pushed.
  if (state == nullptr || number == 0 || number > state->fieldCount) return PartPush::kNotDirect;
  const dbf::FieldEntry& field = state->fields[number - 1];
  if (platform::AsciiUpper(field.type) != 'C') return PartPush::kNotDirect;
  // The whole field and the two numbers must fit, as they must for the
  // general path, so that both fail alike when the StringSpace is full.
  if (static_cast<size_t>(field.length) + 2 * (sizeof(double) + 1) >= FreeBytes(m)) {
    return PartPush::kNotDirect;
  }
  StackEntry* e = &m.stack[m.top];
  SettleRelation(*m.task, area);
  CurrentAreaSwitch select(*m.task, area);
  if (!state->loaded && !dbf::LoadCurrent(AreaWorkArea(*m.task, area), *state)) {
    return PartPush::kFailed;
  }
  // The same bounds as SUBSTR: a start below 1 counts as 1; nothing past the end.
  const size_t length = field.length;
  // Example on a 10-byte field: start 0 and count 2 give offset 0 and keep 2 bytes; start 12 gives
  // offset 11, so kept stays 0 and the substring starts at min(11, 10) = 10, which yields empty
  // text.
  const size_t offset = static_cast<size_t>(std::max(IntegerOfNumber(start), 1) - 1);
  const int32_t wanted = IntegerOfNumber(count);
  size_t kept = 0;
  if (offset < length && wanted > 0) kept = std::min(static_cast<size_t>(wanted), length - offset);
  std::string_view bytes(reinterpret_cast<const char*>(state->record) + field.offset, length);
  // min(offset, length) keeps substr from being called with a position past the end, which it does
  // not allow.
  return SetText(m, e, bytes.substr(std::min(offset, length), kept), 'C') ? PartPush::kPushed
                                                                          : PartPush::kFailed;
}

}  // namespace qrd::expr
