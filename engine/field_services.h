// The field, alias and expression services of the engine (service slots 6,
// 7, 9, 13, 19, 20, 21, 22, 32 and 33). The field services act on the
// task's current area and answer from the area's field layout and the
// driver's dbfGetValue. Texts handed out stay valid until the next call of
// the same service, except the memo text, which the caller frees.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qm {

const char* QRD_CALL FieldTypeService(const char* fieldName);
const char* QRD_CALL FieldTextService(const char* fieldName);
const char* QRD_CALL FieldNameService(uint16_t number, int32_t zero);
int32_t QRD_CALL LogicalFieldService(const char* fieldName);
uint16_t QRD_CALL FieldCountService();
int16_t QRD_CALL FieldDecimalsService(const char* fieldName);
uint16_t QRD_CALL FieldLengthService(const char* fieldName);
uint16_t QRD_CALL AliasToAreaService(const char* alias);
// The memo text of a field in a new block of engine memory (slot 28 frees
// it); empty when the field holds none, null for an unknown field.
char* QRD_CALL MemoTextService(const char* fieldName);
// Turns a zero-terminated text into its descending-key form in place: every
// byte b becomes 256 - b, so that the byte order of such texts is the
// reverse of the originals' and no byte becomes zero.
void QRD_CALL DescendKeyService(TaskContext* task, char* text);

}  // namespace qm
