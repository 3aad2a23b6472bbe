// The field and alias services of the engine (service slots 6, 7, 9, 13,
// 19, 20, 21 and 22). They act on the task's current area and answer from
// the area's field layout and the driver's dbfGetValue. Texts handed out
// stay valid until the next call of the same service.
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

}  // namespace qm
