// The structure of the selected table and its fields' values as text and
// numbers. Field names are matched case-insensitively; an unknown name
// fails with error 1500.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/errors.h"
#include "engine/field_values.h"
#include "engine/named_field.h"
#include "engine/qrd60.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace qm {
namespace {

// Reads and writes the fields of the selected table by name, as text or as numbers, and reports
// its field layout. Every named call first resolves the name through Named, getting the work area,
// the 1-based field number and the layout entry. FieldText and PutText then translate between a
// type's stored form and the text handed to or taken from the caller. Reads and writes that reach
// the driver note ErrorCount beforehand and pass it with the driver's result to Transferred, which
// decides whether the call succeeded.
bool IsBlank(char c) { return c == ' '; }

// Trailing blanks always go, leading ones only when asked, and only spaces count: '  12.50 '
// becomes '12.50' with leading and '  12.50' without.
std::string Trimmed(const std::string& text, bool leading) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t begin = 0;
  while (leading && begin < end && IsBlank(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

// Y and N are accepted beside T and F, in either case.
bool IsTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }
bool IsFalse(char c) { return c == 'F' || c == 'f' || c == 'N' || c == 'n'; }

// A field's value as the text qm_GetField hands out.
bool FieldText(const NamedField& field, std::string* text) {
  // A memo is read whole through ReadMemo rather than as the field's stored bytes.
  if (field.info->type == 'M') return ReadMemo(field.wa, field.number, text);
  char bytes[kFieldTextSize];
  uint64_t errorsBefore = ErrorCount();
  if (!Transferred(field, ReadFieldBytes(field.wa, field.number, bytes), errorsBefore)) {
    return false;
  }
  // A character field is its bytes, all of them: a zero byte inside it is
  // data, not the end of the text.
  const bool character = field.info->type == 'C';
  // A character field is cut to its layout width but to at most 1023 bytes, what the driver
  // copies; other types end at the first zero byte.
  const size_t width = character && field.info->width > 0
                           ? std::min<size_t>(static_cast<size_t>(field.info->width), kFieldTextSize - 1)
                           : 0;
  std::string stored = character ? std::string(bytes, width) : std::string(bytes);
  // Zero bytes at the end are padding, as some writers fill fields with them.
  while (character && !stored.empty() && stored.back() == '\0') stored.pop_back();
  switch (field.info->type) {
    case 'L':
      text->clear();
      // A blank or empty flag gives an empty text; any other first byte gives T for T, t, Y or y
      // and F for everything else.
      if (!stored.empty() && !IsBlank(stored[0])) text->push_back(IsTrue(stored[0]) ? 'T' : 'F');
      return true;
    case 'N': case 'F': case 'V':
      *text = Trimmed(stored, true);
      return true;
    // Other types, character included, keep leading blanks: a C value '  Anna    ' reads as '
    // Anna'.
    default:
      *text = Trimmed(stored, false);
      return true;
  }
}

bool ParseNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole text must be a number: '12.5x' stops strtod early and fails.
  return end == text.c_str() + text.size();
}

// Eight digits forming a plausible CCYYMMDD date.
bool IsStoredDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  int month = std::atoi(text.substr(4, 2).c_str());
  int day = std::atoi(text.substr(6, 2).c_str());
  // Only the month and day ranges are checked, so '20000231' is accepted.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool PutText(const NamedField& field, const char* text) {
  // The trimmed value decides numbers, flags and dates; memos and other types get the text as
  // given.
  std::string value = Trimmed(text, true);
  switch (field.info->type) {
    case 'M':
      return WriteMemo(field.wa, field.number, text);
    case 'N': case 'F': {
      double number;
      // An empty text blanks a number or flag field instead of storing zero or false.
      if (value.empty()) return WriteText(field.wa, field.number, "");
      if (!ParseNumber(value, &number)) return RaiseError(kErrReplacementType, nullptr);
      return WriteNumber(field.wa, field.number, number);
    }
    case 'L':
      if (value.empty()) return WriteText(field.wa, field.number, "");
      if (IsTrue(value[0])) return WriteLogical(field.wa, field.number, true);
      if (IsFalse(value[0])) return WriteLogical(field.wa, field.number, false);
      return RaiseError(kErrReplacementType, nullptr);
    case 'D':
      if (!value.empty() && !IsStoredDate(value)) return RaiseError(kErrReplacementType, nullptr);
      return WriteText(field.wa, field.number, value.c_str());
    default:
      return WriteText(field.wa, field.number, text);
  }
}

}  // namespace
}  // namespace qm

QM_API int32_t qm_FieldCount() {
  if (!qm::SelectedTable()) return 0;
  return static_cast<int32_t>(qm::RecordOf(qm::SelectedArea())->fields.size());
}

QM_API const char* qm_FieldName(int32_t number) {
  if (!qm::SelectedTable()) return "";
  const auto& fields = qm::RecordOf(qm::SelectedArea())->fields;
  // Numbers are 1-based; out of range, like having no table, gives an empty name.
  if (number < 1 || number > static_cast<int32_t>(fields.size())) return "";
  return fields[number - 1].name.c_str();
}

QM_API char qm_FieldType(const char* name) {
  qm::NamedField field = qm::Named(name);
  return field ? field.info->type : '\0';
}

// 1-based position of the field's first byte in the raw record, whose first
// byte (position 1) is the deletion flag: the first field is at 2.
QM_API int32_t qm_FieldOffset(const char* name) {
  qm::NamedField field = qm::Named(name);
  return field ? field.info->offset + 1 : 0;
}

QM_API int32_t qm_FieldWidth(const char* name) {
  qm::NamedField field = qm::Named(name);
  return field ? field.info->width : 0;
}

QM_API int32_t qm_FieldDecimals(const char* name) {
  qm::NamedField field = qm::Named(name);
  return field ? field.info->decimals : 0;
}

QM_API int32_t qm_GetField(const char* name, char* buffer, int32_t size) {
  qm::NamedField field = qm::Named(name);
  std::string text;
  if (!field || !qm::FieldText(field, &text)) return -1;
  if (buffer != nullptr && size > 0) {
    // The return is the full length even when the buffer is smaller: 20 characters into a buffer
    // of 10 copy 9 and a zero, and return 20.
    size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int32_t>(text.size());
}

QM_API int32_t qm_PutField(const char* name, const char* text) {
  qm::NamedField field = qm::Named(name);
  if (!field) return 0;
  uint64_t errorsBefore = qm::ErrorCount();
  // A null text is written as an empty one.
  bool ok = qm::PutText(field, text != nullptr ? text : "");
  return qm::Transferred(field, ok, errorsBefore) ? 1 : 0;
}

QM_API int32_t qm_GetFieldNumber(const char* name, double* value) {
  qm::NamedField field = qm::Named(name);
  if (!field || value == nullptr) return 0;
  uint64_t errorsBefore = qm::ErrorCount();
  return qm::Transferred(field, qm::ReadNumber(field.wa, field.number, value), errorsBefore);
}

QM_API int32_t qm_PutFieldNumber(const char* name, double value) {
  qm::NamedField field = qm::Named(name);
  if (!field) return 0;
  uint64_t errorsBefore = qm::ErrorCount();
  return qm::Transferred(field, qm::WriteNumber(field.wa, field.number, value), errorsBefore);
}
