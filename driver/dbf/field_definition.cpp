// Field definitions (dbfAddField) for a table being created.
#include "driver/dbf/field_definition.h"

#include <cstring>

#include "driver/frame/errors.h"
#include "driver/frame/exports.h"

namespace qrd::dbf {
namespace {

// Returns the smaller of length and cap, for example Capped(25, 20) == 20.
uint16_t Capped(uint16_t length, uint16_t cap) { return length > cap ? cap : length; }

}  // namespace

// Bytes from 0x80 up are accepted, so Latin-1 letters pass. A hyphen, a space or an empty name
// fails.
bool IsValidFieldName(const char* name) {
  if (name[0] == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    auto c = static_cast<unsigned char>(*p);
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

void DefineFieldType(FieldEntry& field, uint16_t typeCode, char letter, uint16_t length,
                     uint16_t decimals) {
  // Applies before the type is chosen. A requested length of 0 becomes 1, even when the type stays
  // unknown.
  if (length < 1) length = 1;
  // Stays 0 when neither the code nor the letter names a type. Length and decimals are still set.
  field.type = 0;
  field.length = length;
  field.decimals = 0;
  switch (typeCode) {
    case kValueDescribe:
      if (letter == 'G' || letter == 'g') {
        field.type = 'G';
        field.length = 10;
      } else if (letter == 'I' || letter == 'i') {
        field.type = 'V';
        field.length = 4;
      } else if (letter == 'V' || letter == 'v') {
        field.type = 'V';
        // Six bytes are added to the requested length, then the result is capped to one descriptor
        // byte: 10 gives 16, and 400 gives 255.
        field.length = Capped(static_cast<uint16_t>(length + 6), kMaxByteLength);
      }
      break;
    case kValueNumeric:
      field.type = (letter == 'F' || letter == 'f') ? 'F' : 'N';
      field.length = Capped(length, kMaxNumericLength);
      // Keeps at most length - 2 decimals. For length 5, decimals 4 becomes 3 and decimals 2 stays
      // 2. Lengths 1 and 2 get none.
      if (field.length <= 2) {
        field.decimals = 0;
      } else {
        field.decimals = decimals >= field.length - 1 ? field.length - 2 : decimals;
      }
      break;
    case kValueDayNumber:
      // Only a requested length of 3 gives the three-byte 'V' date. Any other length gives an
      // eight-byte 'D' field.
      field.type = length == 3 ? 'V' : 'D';
      field.length = length == 3 ? 3 : 8;
      break;
    case kValueLogical:
      field.type = 'L';
      field.length = 1;
      break;
    case kValueCharacter:
      field.type = 'C';
      field.length = Capped(length, kMaxCharacterLength);
      break;
    case kValueMemoText:
      field.type = 'M';
      field.length = 10;
      break;
    default:
      break;
  }
}

}  // namespace qrd::dbf

using namespace qrd::dbf;

// Returns 0 when the field is added. It returns 1 on an error, and 2 when the table is already
// open, where no field can be added.
QRD_EXPORT uint16_t QRD_CALL dbfAddField(WORKAREA* wa, DBFIELDINFO* info) {
  TableState* state = StateOf(wa);
  if (state == nullptr) {
    qrd::RaiseError(qrd::kErrFieldAddition);
    return 1;
  }
  if (state->file != nullptr) {
    qrd::RaiseError(qrd::kErrFieldAddition);
    return 2;
  }
  if (state->fields == nullptr) {
    qrd::RaiseError(qrd::kErrFieldExtentUndefined);
    return 1;
  }
  // The field must fit both the engine's extent and the allocated field array.
  if (state->fieldCount >= wa->fieldExtent || state->fieldCount >= state->fieldCapacity) {
    qrd::RaiseError(qrd::kErrFieldExtentExceeded);
    return 1;
  }
  char name[kFieldNameSize] = {};
  // The name is cut to kFieldNameSize - 1 characters before it is checked. A 14-character name is
  // stored as its first 10.
  if (info != nullptr && info->name != nullptr) std::strncpy(name, info->name, kFieldNameSize - 1);
  if (info == nullptr || !IsValidFieldName(name)) {
    qrd::RaiseError(qrd::kErrFieldNameInvalid);
    return 1;
  }
  FieldEntry& field = state->fields[state->fieldCount];
  std::memcpy(field.name, name, kFieldNameSize);
  DefineFieldType(field, info->typeCode, static_cast<char>(info->typeLetter), info->length,
                  info->decimals);
  // The caller's info gets back the adjusted length, and for numeric fields the adjusted decimals.
  info->length = field.length;
  if (field.type == 'N' || field.type == 'F' || info->typeCode == kValueNumeric) {
    info->decimals = field.decimals;
  }
  state->fieldCount++;
  return 0;
}
