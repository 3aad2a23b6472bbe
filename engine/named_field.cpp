/*
 * Resolves a caller's field name on the selected table to its work area, number and layout, and
 * judges whether a write succeeded, using the error count for V fields.
 */
#include "engine/named_field.h"

#include "engine/errors.h"
#include "engine/task_context.h"

namespace qm {

NamedField Named(const char* name) {
  OpenTable table = SelectedTable();
  if (!table) return {};
  int area = SelectedArea();
  int number = FieldNumber(area, name);
  if (number == 0) {
    RaiseError(kErrFieldNotFound, name);
    return {};
  }
  // Field numbers are 1-based and the layout array is 0-based, so the entry is at number - 1.
  return {table.wa, number, &RecordOf(area)->fields[number - 1]};
}

bool Transferred(const NamedField& field, bool result, uint64_t errorsBefore) {
  return result || (field.info->type == 'V' && ErrorCount() == errorsBefore);
}

}  // namespace qm
