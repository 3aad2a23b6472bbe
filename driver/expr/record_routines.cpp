// Functions that report on the evaluation area: its record, flags and alias,
// and QM_VFGET, a field fetched through the engine.
#include <string>

#include "driver/dbf/record_access.h"
#include "driver/expr/areas.h"
#include "driver/expr/routines.h"
#include "driver/frame/engine_link.h"
#include "platform/code_page.h"

namespace qrd::expr {

void RoutineDeleted(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  // The first byte of the record buffer holds the deletion status. With no table state or no
  // record buffer, the answer is false.
  bool deleted = state != nullptr && state->record != nullptr &&
                 dbf::IsDeletedStatus(state->record[0]);
  SetLogical(m, first, deleted);
}

void RoutineRecno(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  // When this driver does not serve the evaluation area, the record routines here answer false, 0
  // or an empty alias instead of failing.
  SetNumber(m, first, state != nullptr ? state->recno : 0);
}

void RoutineRecCount(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  SetNumber(m, first, state != nullptr ? dbf::RecordCount(*state) : 0);
}

void RoutineEof(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  SetLogical(m, first, state != nullptr && state->eof);
}

void RoutineBof(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  SetLogical(m, first, state != nullptr && state->bof);
}

void RoutineFound(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  SetLogical(m, first, state != nullptr && state->found);
}

void RoutineSelect(Machine& m, StackEntry* first) { SetNumber(m, first, m.evalAreaNumber); }

void RoutineAlias(Machine& m, StackEntry* first) {
  dbf::TableState* state = EvalState(m);
  std::string alias = state != nullptr ? state->alias : "";
  // For a table holding OEM text, the stored alias goes through AnsiToOem before it is returned.
  if (state != nullptr && state->oem) alias = platform::AnsiToOem(alias);
  SetText(m, first, alias);
}

// QM_VFGET(value, width, name): the field's text from the engine, cut or
// blank-padded to the width.
void RoutineQmVfget(Machine& m, StackEntry* first) {
  // Room for the full width is checked before the engine is called. A width that cannot fit raises
  // 7000 and leaves the entry failed.
  int32_t width = IntegerOf(first + 1);
  if (width > 0 && !Reserve(m, first, static_cast<size_t>(width))) return;
  std::string name(TextOf(first + 2));
  std::string text;
  EngineServices* engine = Engine();
  if (engine != nullptr && engine->fieldText != nullptr) {
    // The scope is built from the table state of the task's current area, not the evaluation area,
    // and it lasts only for the fieldText call.
    FieldServiceScope scope(*m.task, DriverTableState(*m.task, m.task->currentArea));
    const char* value = engine->fieldText(name.c_str());
    if (value != nullptr) text = value;
  }
  // Width 5 turns "AB" into "AB   " and "ABCDEFG" into "ABCDE". A width of 0 or less gives an
  // empty text, and a null answer from the engine gives all blanks.
  text.resize(width > 0 ? static_cast<size_t>(width) : 0, ' ');
  SetText(m, first, text);
}

}  // namespace qrd::expr
