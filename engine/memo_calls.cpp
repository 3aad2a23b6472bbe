// Memo texts and blobs of the selected table's M fields, and typed
// replacement of any field. Memo texts, pictures and other blobs live in the
// table's DBT file; the record holds only their block reference.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/errors.h"
#include "engine/field_values.h"
#include "engine/memory.h"
#include "engine/named_field.h"
#include "engine/qrd60.h"

namespace qm {

// Compares a public code with a driver code by numeric value, since the two belong to different
// enum types.
constexpr bool SameCode(QmValueType code, ValueType driverCode) {
  return static_cast<int32_t>(code) == static_cast<int32_t>(driverCode);
}
// Because the codes match, qm_Replace can put the caller's type straight into VALUE.type and hand
// it to the driver without translating it.
static_assert(SameCode(QM_INTEGER, kValueInteger32) && SameCode(QM_DOUBLE, kValueDouble) &&
                  SameCode(QM_DAY_NUMBER, kValueDayNumber) &&
                  SameCode(QM_LOGICAL, kValueLogical) && SameCode(QM_TEXT, kValueCharacter) &&
                  SameCode(QM_DATE_TEXT, kValueDateText) &&
                  SameCode(QM_MEMO_TEXT, kValueMemoText) &&
                  SameCode(QM_PICTURE, kValuePicture) && SameCode(QM_BLOB, kValueBlob),
              "the public representation codes are the driver's value type codes");

namespace {

// Only pictures and blobs count here; a memo holding text reports neither code.
bool IsBlobCode(uint16_t code) { return code == kValuePicture || code == kValueBlob; }

// An M field of the selected table, else empty with the error raised.
NamedField MemoField(const char* name) {
  NamedField field = Named(name);
  // An empty field passes through untouched, because Named has already raised its own error; only
  // a field that exists but is not of type M raises memo-required here.
  if (field && field.info->type != 'M') {
    RaiseError(kErrMemoFieldRequired, nullptr);
    return {};
  }
  return field;
}

// Fills the VALUE for a typed replacement; false for a code that
// qm_Replace does not take or a missing value.
bool Replacement(int32_t type, const void* data, VALUE* value) {
  // A null value is turned into the replacement-type error by the caller.
  if (data == nullptr) return false;
  value->type = static_cast<uint16_t>(type);
  switch (type) {
    // These three read four bytes from the caller's pointer; memcpy avoids any alignment demand on
    // it.
    case kValueInteger32: case kValueDayNumber: case kValueLogical:
      std::memcpy(&value->data.i32, data, sizeof(int32_t));
      return true;
    case kValueDouble:
      std::memcpy(&value->data.number, data, sizeof(double));
      return true;
    // No copy is made: the VALUE points into the caller's buffer, which must stay alive until
    // WriteValue returns. For pictures and blobs the tests pass a file path here. The const_cast
    // is there only because the text member is not const.
    case kValueCharacter: case kValueDateText: case kValuePicture: case kValueBlob:
      value->data.text = static_cast<char*>(const_cast<void*>(data));
      return true;
    // Memo text is absent here on purpose: qm_Replace handles it before calling, so it never
    // reaches this switch.
    default:
      return false;
  }
}

}  // namespace
}  // namespace qm

QM_API int32_t qm_BlobType(const char* name) {
  qm::NamedField field = qm::MemoField(name);
  qm::Description description;
  if (!field || !qm::Describe(field.wa, field.number, &description)) return -1;
  // An empty memo field and a memo holding text both give 0; a picture or blob gives its own code.
  return qm::IsBlobCode(description.code) ? description.code : 0;
}

QM_API int32_t qm_GetBlobLength(const char* name) {
  qm::NamedField field = qm::MemoField(name);
  qm::Description description;
  if (!field || !qm::Describe(field.wa, field.number, &description)) return -1;
  if (qm::IsBlobCode(description.code)) return static_cast<int32_t>(description.blobSize);
  // A text memo's length is worked out by reading a full copy (width 0) and measuring it, so it
  // counts bytes up to the first NUL.
  char* text = qm::ReadMemoCopy(field.wa, field.number, 0);
  if (text == nullptr) return -1;
  auto length = static_cast<int32_t>(std::strlen(text));
  qm::Release(text);
  return length;
}

QM_API int32_t qm_GetBlob(const char* name, void* buffer, int32_t size) {
  qm::NamedField field = qm::MemoField(name);
  qm::Description description;
  if (!field || !qm::Describe(field.wa, field.number, &description)) return -1;
  if (!qm::IsBlobCode(description.code)) return qm::RaiseError(qm::kErrBlobRequired, nullptr), -1;
  std::vector<uint8_t> bytes;
  if (!qm::ReadBlobBytes(field.wa, field.number, description.blobSize, &bytes)) return -1;
  // The copy is cut to the buffer and gets no terminator. The result is the count of bytes copied,
  // not the blob size. Example: a 1300-byte blob with size 8 copies 8 and returns 8.
  size_t copied = buffer != nullptr && size > 0 ? std::min(bytes.size(), static_cast<size_t>(size)) : 0;
  if (copied > 0) std::memcpy(buffer, bytes.data(), copied);
  return static_cast<int32_t>(copied);
}

QM_API char* qm_GetMemo(const char* name, int32_t wrapWidth) {
  qm::NamedField field = qm::MemoField(name);
  if (!field) return nullptr;
  // Clamping keeps the cast from wrapping: -5 becomes 0 and 70000 becomes 65535.
  auto width = static_cast<uint16_t>(std::clamp(wrapWidth, 0, 0xFFFF));
  return qm::ReadMemoCopy(field.wa, field.number, width);
}

QM_API void qm_MemDealloc(void* block) { qm::Release(block); }

QM_API int32_t qm_PutBlob(const char* name, const void* data, int32_t length) {
  qm::NamedField field = qm::MemoField(name);
  if (!field) return -1;
  // A length of 0 with null data is allowed and writes an empty blob, which blanks the field.
  if (length < 0 || (length > 0 && data == nullptr)) {
    return qm::RaiseError(qm::kErrReplacementType, nullptr), -1;
  }
  if (!qm::WriteBlobBytes(field.wa, field.number, data, static_cast<uint32_t>(length))) return -1;
  return length;
}

QM_API int32_t qm_Replace(const char* name, int32_t type, const void* value) {
  qm::NamedField field = qm::Named(name);
  if (!field) return 0;
  // The error count is taken before the write so that Transferred can tell a failed write to a V
  // field from one that succeeded, since the driver returns 0 for both.
  uint64_t errorsBefore = qm::ErrorCount();
  // Memo text goes through WriteMemo rather than a VALUE, because Replacement rejects this code.
  if (type == kValueMemoText) {
    if (value == nullptr) return qm::RaiseError(qm::kErrReplacementType, nullptr), 0;
    bool ok = qm::WriteMemo(field.wa, field.number, static_cast<const char*>(value));
    return qm::Transferred(field, ok, errorsBefore) ? 1 : 0;
  }
  VALUE replacement{};
  if (!qm::Replacement(type, value, &replacement)) {
    return qm::RaiseError(qm::kErrReplacementType, nullptr), 0;
  }
  bool ok = qm::WriteValue(field.wa, field.number, &replacement);
  return qm::Transferred(field, ok, errorsBefore) ? 1 : 0;
}
