// dbfGetValue and dbfPutValue: one field of the current record between its
// bytes in the record buffer and an engine VALUE. The VALUE's type code names
// the representation the caller wants or gives; the field's type letter says
// how the bytes are stored.
#include <algorithm>
#include <cstring>

#include "driver/dbf/dates.h"
#include "driver/dbf/memo_values.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_state.h"
#include "driver/dbf/variable_fields.h"
#include "driver/frame/binding.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"

namespace qrd::dbf {
namespace {

// Longest text handed to a caller's buffer, which holds 1024 bytes.
constexpr uint16_t kMaxCopyLength = 1023;
// Leading characters that the integer and double readers look at.
constexpr size_t kIntegerTextLength = 127;
constexpr size_t kDoubleTextLength = 49;

// These type codes are stored through the memo code path (PutMemoValue) instead of the record
// bytes.
bool IsMemoCode(uint16_t code) {
  return code == kValueMemoText || code == kValuePicture || code == kValueBlob || code == kValueBlobBytes;
}

// T, Y, t and y read as true. Every other byte reads as false.
bool IsTrueLetter(uint8_t ch) { return ch == 'T' || ch == 'Y' || ch == 't' || ch == 'y'; }
// Any byte other than T, Y, F or N (in either case) makes a logical field count as empty.
bool IsLogicalLetter(uint8_t ch) {
  return IsTrueLetter(ch) || ch == 'F' || ch == 'N' || ch == 'f' || ch == 'n';
}

// Only sets the type code for the field's letter. For 'N' and 'F' the letter itself goes into
// data.i16, so callers can tell them apart.
void Describe(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  value->blobSize = 0;
  switch (field.type) {
    case 'C': value->type = kValueCharacter; break;
    case 'D': value->type = kValueDayNumber; break;
    case 'N':
    case 'F':
      value->type = kValueNumeric;
      value->data.i16 = field.type;
      break;
    case 'G': value->type = kValueGeneral; break;
    case 'L': value->type = kValueLogical; break;
    case 'M': DescribeMemoField(wa, state, field, value); break;
    default: value->type = kValueDescribe; break;
  }
}

// The number is read from at most 49 characters. Empty means the number is 0 and the text is
// blank, zero-length, or starts with '#' or '*'. "   0.00" is not empty. With testEmpty 0,
// value->empty is left unchanged.
void GetDouble(const char* text, uint16_t length, int32_t testEmpty, VALUE* value) {
  size_t count = std::min<size_t>(length, kDoubleTextLength);
  double number = ReadDouble(text, count, DecimalSeparator());
  value->data.number = number;
  if (testEmpty == 0) return;
  bool looksEmpty = length == 0 || text[0] == '#' || text[0] == '*' ||
                    std::all_of(text, text + length, [](char ch) { return ch == ' '; });
  value->empty = number == 0.0 && looksEmpty ? 1 : 0;
}

uint16_t GetFieldValue(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value,
                       int32_t testEmpty) {
  // Points into the record buffer. The field bytes carry no terminator.
  const char* text = reinterpret_cast<const char*>(state.record + field.offset);
  value->decimals = static_cast<int16_t>(field.decimals);
  // 1-based position of the field inside the record.
  value->position = static_cast<uint16_t>(field.offset + 1);
  if (value->type != kValuePicture && value->type != kValueMemoText) value->length = field.length;
  // At most 1023 bytes, so the terminator fits the 1024-byte buffer. A 32767-character field is
  // handed over cut.
  uint16_t copyLength = std::min(field.length, kMaxCopyLength);

  switch (value->type) {
    case kValueDescribe:
      Describe(wa, state, field, value);
      return 1;
    case kValueInteger16:
      // Sixteen-bit reads look at no more than 127 characters of the field.
      value->data.i16 = ReadInt16(text, std::min<size_t>(copyLength, kIntegerTextLength));
      return 1;
    case kValueInteger32:
      value->data.i32 = ReadInt32(text, copyLength);
      return 1;
    case kValueDouble:
      GetDouble(text, field.length, testEmpty, value);
      return 1;
    case kValueDayNumber:
      if (field.type == 'D') {
        int32_t dayNumber = 0;
        // Only a 'D' field whose text converts changes data.i32. Otherwise the caller's value
        // stays as it was.
        if (DayNumberOfText(text, &dayNumber)) value->data.i32 = dayNumber;
      }
      return 1;
    case kValueLogical:
      if (field.type == 'L') {
        auto ch = static_cast<uint8_t>(text[0]);
        value->data.i32 = IsTrueLetter(ch) ? 1 : 0;
        if (testEmpty != 0) value->empty = IsLogicalLetter(ch) ? 0 : 1;
      }
      return 1;
    case kValueCharacter:
      std::memcpy(value->data.text, text, copyLength);
      value->data.text[copyLength] = '\0';
      return 1;
    case kValueDateText:
      // Other field types leave the caller's text buffer untouched.
      if (field.type == 'D') FormatDate(text, wa->task->datePicture, value->data.text);
      return 1;
    case kValueMemoText:
    case kValuePicture:
    case kValueBlobBytes:
      return GetMemoValue(wa, state, field, value);
    default:
      return 1;
  }
}

// Writes text into the field, cut to the field length and padded with spaces.
void StorePadded(uint8_t* bytes, uint16_t fieldLength, const char* text, size_t length) {
  size_t count = std::min<size_t>(length, fieldLength);
  std::memcpy(bytes, text, count);
  std::memset(bytes + count, ' ', fieldLength - count);
}

void StoreNumber(uint8_t* bytes, const FieldEntry& field, double number) {
  char text[kMaxNumberWidth + 1];
  // The width passed is capped at kMaxNumberWidth, so text fits its buffer. The result is then
  // padded to the full field length.
  int width = FormatNumber(number, std::min<int>(field.length, kMaxNumberWidth),
                           static_cast<int16_t>(field.decimals), text);
  StorePadded(bytes, field.length, text, static_cast<size_t>(width));
}

// Changes the field bytes; false after a raised error.
bool PutFieldValue(const FieldEntry& field, uint8_t* bytes, const VALUE* value,
                   const TaskContext& task) {
  switch (value->type) {
    case kValueInteger16:
      StoreNumber(bytes, field, value->data.i16);
      return true;
    case kValueInteger32:
      StoreNumber(bytes, field, value->data.i32);
      return true;
    case kValueDouble:
      StoreNumber(bytes, field, value->data.number);
      return true;
    case kValueDayNumber: {
      char date[kDateTextLength + 1];
      // Day number 0 blanks the whole field.
      if (value->data.i32 == 0) {
        std::memset(bytes, ' ', field.length);
        return true;
      }
      if (!DateTextOfDayNumber(value->data.i32, date)) return false;
      StorePadded(bytes, field.length, date, kDateTextLength);
      return true;
    }
    case kValueLogical:
      // A zero-length field is left untouched.
      if (field.length > 0) bytes[0] = value->data.i32 != 0 ? 'T' : 'F';
      return true;
    case kValueCharacter: {
      const char* text = value->data.text != nullptr ? value->data.text : "";
      // strnlen stops at the field length, so at most that many bytes of the caller's text are
      // read.
      StorePadded(bytes, field.length, text, strnlen(text, field.length));
      return true;
    }
    case kValueDateText: {
      char date[kDateTextLength + 1];
      ParseDate(value->data.text != nullptr ? value->data.text : "", task.datePicture, task.epoch,
                date);
      // Copies no more than the field holds.
      std::memcpy(bytes, date, std::min<size_t>(kDateTextLength, field.length));
      return true;
    }
    // Other type codes store nothing but still report success.
    default:
      return true;
  }
}

}  // namespace
}  // namespace qrd::dbf

// Number 0 copies the whole record, status byte included, into data.ptr. 'V' fields are read
// elsewhere.
QRD_EXPORT uint16_t QRD_CALL dbfGetValue(WORKAREA* wa, uint16_t number, VALUE* value,
                                         int32_t testEmpty) {
  if (!qrd::Prepare(wa, "RL")) return 0;
  using namespace qrd::dbf;
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  // No current record, or a field number past the last, returns 0 without raising an error.
  if (state->recno < 1 || number > state->fieldCount) return 0;
  if (number == 0) {
    std::memcpy(value->data.ptr, state->record, state->recordLength);
    return 1;
  }
  const FieldEntry& field = state->fields[number - 1];
  if (field.type == 'V') return GetVariableValue(wa, *state, field, value);
  return GetFieldValue(wa, *state, field, value, testEmpty);
}

QRD_EXPORT uint16_t QRD_CALL dbfPutValue(WORKAREA* wa, uint16_t number, VALUE* value) {
  // The checks run in order: preparation, table state, current record, field number, loading the
  // record and change permission. Only then are bytes written.
  if (!qrd::Prepare(wa, "RWL")) return 0;
  using namespace qrd::dbf;
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  if (state->recno < 1) return qrd::RaiseError(qrd::kErrRecordNumber);
  if (number < 1 || number > state->fieldCount) return 0;
  // Refused before anything is stored, the memo file included.
  if (!state->eof && !LoadCurrent(wa, *state)) return 0;
  if (!ChangeAllowed(wa, *state)) return 0;
  const FieldEntry& field = state->fields[number - 1];
  if (field.type == 'V') return PutVariableValue(wa, *state, field, value);
  // Length and decimals are set from the field before the memo path sees the value.
  if (value->type != kValueMemoText) value->length = field.length;
  value->decimals = static_cast<int16_t>(field.decimals);
  if (IsMemoCode(value->type)) return PutMemoValue(wa, *state, field, value);
  // When the field bytes cannot be stored, the call returns 0 and GoHot is not called.
  if (!PutFieldValue(field, state->record + field.offset, value, *wa->task)) return 0;
  return GoHot(wa, *state) ? 1 : 0;
}
