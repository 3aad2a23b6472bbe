/*
 * Answers the driver's field, alias, memo and descending-key service calls for the task's selected
 * area. Each call resolves the field name afresh through FindField or FieldNumber on that area,
 * then reads the layout or the current record through field_values. Texts returned sit in static
 * buffers that the next call of the same service overwrites.
 */
#include "engine/field_services.h"

#include "engine/driver_loader.h"
#include "engine/field_values.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace qm {
namespace {

const FieldInfo* CurrentField(const char* fieldName) {
  return FindField(SelectedArea(), fieldName);
}

}  // namespace

const char* QRD_CALL FieldTypeService(const char* fieldName) {
  static char type[2];
  const FieldInfo* field = CurrentField(fieldName);
  type[0] = field != nullptr ? field->type : '\0';
  type[1] = '\0';
  return type;
}

const char* QRD_CALL FieldTextService(const char* fieldName) {
  static char text[kFieldTextSize];
  // Cleared first, so an unknown field gives an empty text.
  text[0] = '\0';
  int number = FieldNumber(SelectedArea(), fieldName);
  WORKAREA* wa = WorkAreaOf(SelectedArea());
  if (number > 0) ReadFieldBytes(wa, number, text);
  return text;
}

const char* QRD_CALL FieldNameService(uint16_t number, int32_t) {
  AreaRecord* record = RecordOf(SelectedArea());
  if (record == nullptr || number < 1 || number > record->fields.size()) return "";
  return record->fields[number - 1].name.c_str();
}

int32_t QRD_CALL LogicalFieldService(const char* fieldName) {
  int number = FieldNumber(SelectedArea(), fieldName);
  // 0 both for an unknown field and for a false value.
  if (number == 0) return 0;
  return ReadLogical(WorkAreaOf(SelectedArea()), number) ? 1 : 0;
}

uint16_t QRD_CALL FieldCountService() {
  AreaRecord* record = RecordOf(SelectedArea());
  return record != nullptr ? static_cast<uint16_t>(record->fields.size()) : 0;
}

int16_t QRD_CALL FieldDecimalsService(const char* fieldName) {
  const FieldInfo* field = CurrentField(fieldName);
  return field != nullptr ? static_cast<int16_t>(field->decimals) : 0;
}

uint16_t QRD_CALL FieldLengthService(const char* fieldName) {
  const FieldInfo* field = CurrentField(fieldName);
  return field != nullptr ? static_cast<uint16_t>(field->width) : 0;
}

uint16_t QRD_CALL AliasToAreaService(const char* alias) {
  return static_cast<uint16_t>(AreaOfAlias(alias));
}

char* QRD_CALL MemoTextService(const char* fieldName) {
  int number = FieldNumber(SelectedArea(), fieldName);
  if (number == 0) return nullptr;
  // Wrap width 0: the memo comes back unwrapped.
  return ReadMemoCopy(WorkAreaOf(SelectedArea()), number, 0);
}

void QRD_CALL DescendKeyService(TaskContext*, char* text) {
  if (text == nullptr) return;
  for (auto* byte = reinterpret_cast<unsigned char*>(text); *byte != 0; ++byte) {
    *byte = static_cast<unsigned char>(256 - *byte);
  }
}

}  // namespace qm
