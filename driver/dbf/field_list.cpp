// The field list of a table: dbfFieldCount and dbfFieldName.
#include <cstring>

#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

using namespace qrd::dbf;

// Always returns 1. A work area without table state reports 0 fields.
QRD_EXPORT uint16_t QRD_CALL dbfFieldCount(WORKAREA* wa, uint16_t* count) {
  TableState* state = StateOf(wa);
  *count = state != nullptr ? state->fieldCount : 0;
  return 1;
}

// number is 1-based. The name is copied with a terminating byte, and that field becomes
// wa->currentField.
QRD_EXPORT uint16_t QRD_CALL dbfFieldName(WORKAREA* wa, uint16_t number, char* buffer) {
  TableState* state = StateOf(wa);
  if (state == nullptr || number < 1 || number > state->fieldCount) {
    return qrd::RaiseErrorText(qrd::kErrFieldNotFound, nullptr);
  }
  FieldEntry& field = state->fields[number - 1];
  std::memcpy(buffer, field.name, kFieldNameSize);
  buffer[kFieldNameSize - 1] = '\0';
  wa->currentField = &field;
  return 1;
}
