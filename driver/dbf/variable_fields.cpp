/*
 * Reads and writes V fields in the current record buffer. Each entry point first runs Classify
 * over the field's bytes. Classify returns a Layout saying which shape the bytes hold and where
 * the inline part, block number and kind code sit, and it may rewrite blank integer or trailer
 * bytes in place. Reads dispatch on the requested value code and then on the shape, fetching
 * number records and long text tails through ReadVariableTail. Writes go through StoreValue, which
 * picks a Store routine by value type; only a result other than kFailed lets PutVariableValue mark
 * the record hot.
 */
#include "driver/dbf/variable_fields.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "driver/dbf/dates.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Caller buffers for text values hold 1024 bytes: at most 1023 characters
// and the terminating zero.
constexpr uint32_t kMaxTextCopy = 1023;
// Width of integer text, and the length Describe reports for numeric shapes: -123456 formats as
// three spaces and seven characters.
constexpr int kIntegerTextWidth = 10;
// Digits kept when a number is measured and rounded; both CountDigits and StoreNumber write with
// %.14e, one digit before the point and fourteen after.
constexpr int kSignificantDigits = 15;

// The little-endian number in the first count bytes (fields shorter than
// the integer asked for give only their own bytes).
uint32_t LoadLeading(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  // Walks from the last byte down so that byte 0 ends up lowest: bytes 01 02 03 with count 3 give
  // 0x030201.
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

double LoadDouble(const uint8_t* bytes) {
  uint64_t bits = 0;
  // The same little-endian assembly over eight bytes; the bit pattern is then taken as a double
  // without any numeric conversion.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  return std::bit_cast<double>(bits);
}

void StoreDouble(uint8_t* bytes, double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  // Inverse of LoadDouble, lowest byte first.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool AllSpaces(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (bytes[i] != ' ') return false;
  }
  return true;
}

int32_t ClampToInt32(double value) {
  // NaN has no order for clamp, so it maps to 0 up front. Infinities clamp to the int32 limits;
  // 12.9 truncates to 12 and -12.9 to -12.
  if (std::isnan(value)) return 0;
  double truncated = std::trunc(value);
  truncated = std::clamp(truncated, static_cast<double>(std::numeric_limits<int32_t>::min()),
                         static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(truncated);
}

enum class Shape { kShortDate, kInteger, kLogical, kNumber, kText };

// How one V field of the current record is stored.
struct Layout {
  uint8_t* bytes;
  int length;        // L
  Shape shape;
  uint32_t textLength = 0;  // text kind: the whole text's length
  // A trailer needs at least six bytes, so lengths 1, 2 and 5 have none.
  bool hasTrailer() const { return length >= kVariableTrailerLength; }
  // L = 6 leaves zero inline bytes; the max keeps shorter fields from going negative.
  int inlineLength() const { return std::max(length - kVariableTrailerLength, 0); }
  uint8_t* blockBytes() const { return bytes + length - kVariableTrailerLength; }
  uint8_t* kindBytes() const { return bytes + length - 2; }
  uint32_t block() const { return GetLe32(blockBytes()); }
  // The text continues in the memo file.
  bool textHasTail() const {
    // Text of up to L - 2 bytes fits over the block number, so only a longer length makes the
    // block number real. With L = 16, a length of 14 stays inline and 15 needs a tail.
    return shape == Shape::kText && hasTrailer() && textLength > static_cast<uint32_t>(length - 2);
  }
  bool numberHasTail() const {
    // Fields of 13 bytes or more hold the number record inline. With L = 10 the record sits in the
    // memo block that the trailer names.
    return shape == Shape::kNumber && length < kInlineNumberFieldLength;
  }
};

// Classifies the field. Reading settles two blank forms in the buffer: four
// spaces of an integer field become 0, and a blank trailer gets the kind code
// of an inline text.
Layout Classify(uint8_t* bytes, int length) {
  Layout layout{bytes, length, Shape::kText};
  // Length alone settles 3- and 4-byte fields; they carry no kind code.
  if (length == 3) {
    layout.shape = Shape::kShortDate;
    return layout;
  }
  if (length == 4) {
    if (AllSpaces(bytes, 4)) PutLe32(bytes, 0);
    layout.shape = Shape::kInteger;
    return layout;
  }
  if (!layout.hasTrailer()) {
    // Not a length that V fields are created with: plain inline bytes.
    layout.textLength = static_cast<uint32_t>(length);
    return layout;
  }
  // A blank trailer gets its inline length as kind. For L = 16 the kind becomes 10, so the field
  // then reads as ten spaces.
  if (AllSpaces(layout.blockBytes(), kVariableTrailerLength)) {
    PutLe16(layout.kindBytes(), static_cast<uint16_t>(layout.inlineLength()));
  }
  uint32_t kind = GetLe16(layout.kindBytes());
  // The four kind codes lie just above 64000, the largest text length, so a code can never also be
  // a length.
  switch (kind) {
    case kVariableShortDate: layout.shape = Shape::kShortDate; break;
    case kVariableInteger: layout.shape = Shape::kInteger; break;
    case kVariableLogical: layout.shape = Shape::kLogical; break;
    case kVariableNumber: layout.shape = Shape::kNumber; break;
    default:
      // An unknown kind code is read as the inline bytes only.
      layout.textLength = kind <= kMaxVariableTextLength ? kind
                                                         : static_cast<uint32_t>(layout.inlineLength());
      break;
  }
  return layout;
}

// The block whose contents a rewrite of this field may reuse, 0 for none.
uint32_t ReusableBlock(const Layout& layout) {
  // Only a field that currently has a tail holds a block number. Otherwise those four bytes are
  // inline text or number-record bytes and must not be passed on as an old block.
  return layout.textHasTail() || layout.numberHasTail() ? layout.block() : 0;
}

void SetKind(const Layout& layout, uint16_t kind) {
  // Fields without a trailer (L = 3, 4, 5) have nowhere to keep a kind, so there this does
  // nothing.
  if (layout.hasTrailer()) PutLe16(layout.kindBytes(), kind);
}

// The double of a number record, inline or from its memo block.
bool LoadNumber(WORKAREA* wa, TableState& state, const Layout& layout, double* number) {
  if (!layout.numberHasTail()) {
    *number = LoadDouble(layout.bytes + 2);
    return true;
  }
  uint8_t record[kNumberRecordLength] = {};
  uint32_t count = 0;
  // A failed or short read reports false and leaves number untouched, so the caller's value stays
  // as it was.
  if (!ReadVariableTail(wa, state, layout.block(), record, kNumberRecordLength, &count) ||
      count < kNumberRecordLength) {
    return false;
  }
  *number = LoadDouble(record + 3);
  return true;
}

// The field's text into out (zero-terminated, at most 1023 characters). In
// inline-only mode a field with a trailer yields just its inline bytes.
void LoadText(WORKAREA* wa, TableState& state, const Layout& layout, char* out) {
  // Mode 1 only matters for fields with a trailer; an L = 5 field has none and always gives all
  // five bytes.
  bool inlineOnly = wa->variableTextMode == 1 && layout.hasTrailer();
  auto inlineLength = static_cast<uint32_t>(layout.inlineLength());
  // The cap of 1023 keeps the terminator at out[delivered] inside the caller's 1024-byte buffer.
  uint32_t total = std::min(inlineOnly ? inlineLength : layout.textLength, kMaxTextCopy);
  bool withTail = layout.textHasTail() && !inlineOnly;
  // With a tail, only the L - 6 inline bytes are text, and the rest of the field is block number
  // and kind. Without one, up to L - 2 bytes are copied, reaching over the block number.
  uint32_t delivered = withTail ? std::min(inlineLength, total) : total;
  std::memcpy(out, layout.bytes, delivered);
  // If the tail read fails, what was already copied stays, so the caller sees at least the inline
  // part.
  if (withTail && delivered < total) {
    uint32_t count = 0;
    if (ReadVariableTail(wa, state, layout.block(), reinterpret_cast<uint8_t*>(out) + delivered,
                         total - delivered, &count)) {
      // count is clamped again so that a reader reporting more than it was asked for cannot push
      // the terminator past total.
      delivered += std::min(count, total - delivered);
    }
  }
  out[delivered] = '\0';
}

void Describe(WORKAREA* wa, const Layout& layout, VALUE* value) {
  value->blobSize = 0;
  switch (layout.shape) {
    case Shape::kShortDate:
      value->type = kValueDayNumber;
      value->length = kDateTextLength;
      break;
    case Shape::kInteger:
    case Shape::kNumber:
      value->type = kValueNumeric;
      value->length = kIntegerTextWidth;
      // Integers describe with 0 decimals and number records with 2, overriding the decimals that
      // GetVariableValue copied from the field entry.
      value->decimals = layout.shape == Shape::kNumber ? 2 : 0;
      value->data.i16 = 'N';
      break;
    case Shape::kLogical:
      value->type = kValueLogical;
      break;
    case Shape::kText: {
      bool inlineOnly = wa->variableTextMode == 1 && layout.hasTrailer();
      value->type = kValueCharacter;
      // A text with a tail reports its full stored length (300 for kind 300), even though a later
      // tail read may deliver less. The 16-bit length holds any value up to 64000.
      value->length = static_cast<uint16_t>(
          inlineOnly ? static_cast<uint32_t>(layout.inlineLength()) : layout.textLength);
      break;
    }
  }
}

void GetDate(WORKAREA* wa, const Layout& layout, VALUE* value) {
  int year = 0, month = 0, day = 0;
  bool valid = LoadShortDate(layout.bytes, &year, &month, &day);
  char text[kDateTextLength + 1];
  if (valid) {
    // A valid date has a four-digit year; the remainders tell the compiler so.
    std::snprintf(text, sizeof text, "%04u%02u%02u", static_cast<unsigned>(year) % 10000u,
                  static_cast<unsigned>(month) % 100u, static_cast<unsigned>(day) % 100u);
  } else {
    // An invalid or blank date reads as eight spaces for text codes; for a day number the value is
    // left as it was.
    std::memset(text, ' ', kDateTextLength);
    text[kDateTextLength] = '\0';
  }
  switch (value->type) {
    case kValueDayNumber:
      if (valid) value->data.i32 = DayNumber(year, month, day);
      break;
    case kValueCharacter:
      std::memcpy(value->data.text, text, kDateTextLength + 1);
      break;
    case kValueDateText:
      // The CCYYMMDD text is reshaped through the task's date picture, e.g. 20020312 becomes
      // 12.03.2002 under DD.MM.CCYY.
      FormatDate(text, wa->task->datePicture, value->data.text);
      break;
  }
}

// Significant digits and decimals of a value written with 15 significant
// digits and no trailing zeros after the point.
void CountDigits(double value, int* digits, int* decimals) {
  *digits = 0;
  *decimals = 0;
  // Infinities and NaN report 0 digits and 0 decimals, so their record stores 1 and 0 in its count
  // bytes.
  if (!std::isfinite(value)) return;
  char text[64];
  // The sign is dropped first so that text[0] is always the leading mantissa digit.
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, std::fabs(value));
  int exponent = std::atoi(std::strchr(text, 'e') + 1);
  int significant = kSignificantDigits;
  // text is "d.dddddddddddddde+xx": the last mantissa digit sits at index 15.
  while (significant > 1 && text[significant] == '0') --significant;
  // Worked through 12.5: the mantissa 1.25 gives significant 3 and exponent 1, so afterPoint is 1,
  // beforePoint 2 and digits 3. For 0.000123 the exponent is -4, giving 6 decimals and 7 digits.
  int afterPoint = std::max(significant - 1 - exponent, 0);
  // Values below 1 still count one digit before the point.
  int beforePoint = std::max(exponent + 1, 1);
  *decimals = std::min(afterPoint, 254);
  *digits = std::min(beforePoint + afterPoint, 254);
}

// kFailed: an error has been raised and the field is unchanged.
enum class PutResult { kStored, kUnchanged, kFailed };

PutResult StoreShortDateValue(const Layout& layout, int year, int month, int day) {
  // A 4-byte field is an integer and a field shorter than 3 cannot hold the date. L = 3, L = 5 and
  // longer fields take the three bytes.
  if (layout.length == 4 || layout.length < 3) return PutResult::kUnchanged;
  StoreShortDate(layout.bytes, year, month, day);
  SetKind(layout, kVariableShortDate);
  return PutResult::kStored;
}

PutResult StoreDateText(const Layout& layout, const char* ccyymmdd) {
  int32_t dayNumber = 0;
  // Text that is not a date blanks the three bytes instead, the form LoadShortDate reports as no
  // valid date.
  if (DayNumberOfText(ccyymmdd, &dayNumber)) {
    int year = 0, month = 0, day = 0;
    DateOfDayNumber(dayNumber, &year, &month, &day);
    return StoreShortDateValue(layout, year, month, day);
  }
  if (layout.length == 4 || layout.length < 3) return PutResult::kUnchanged;
  std::memset(layout.bytes, ' ', 3);
  SetKind(layout, kVariableShortDate);
  return PutResult::kStored;
}

PutResult StoreInteger(const Layout& layout, int32_t number) {
  // An integer fits exactly in a 4-byte field, or in the first four bytes of a field with a
  // trailer; L = 3 and L = 5 fields stay unchanged.
  if (layout.length != 4 && !layout.hasTrailer()) return PutResult::kUnchanged;
  PutLe32(layout.bytes, static_cast<uint32_t>(number));
  SetKind(layout, kVariableInteger);
  return PutResult::kStored;
}

PutResult StoreNumber(WORKAREA* wa, TableState& state, const Layout& layout, double number) {
  // A 4-byte field takes the truncated, clamped integer, so 12.9 is stored as 12.
  if (layout.length == 4) return StoreInteger(layout, ClampToInt32(number));
  if (!layout.hasTrailer()) return PutResult::kUnchanged;
  int digits = 0, decimals = 0;
  CountDigits(number, &digits, &decimals);
  char rounded[64];
  // Rounding through %.14e and back makes the stored double agree with the digit counts just
  // taken; non-finite values skip this round trip.
  std::snprintf(rounded, sizeof rounded, "%.*e", kSignificantDigits - 1, number);
  double stored = std::isfinite(number) ? std::strtod(rounded, nullptr) : number;
  uint8_t record[kNumberRecordLength];
  record[0] = 3;
  record[1] = static_cast<uint8_t>(digits + 1);
  record[2] = static_cast<uint8_t>(decimals);
  StoreDouble(record + 3, stored);
  // The ten inline bytes may run over the block number, which the number kind does not use at
  // these lengths.
  if (layout.length >= kInlineNumberFieldLength) {
    std::memcpy(layout.bytes, record + 1, kNumberRecordLength - 1);
  } else {
    uint32_t block = 0;
    // Shorter fields send all eleven bytes to a memo block, reusing the old one only if the field
    // already had a tail. Nothing in the field is written before this call, so a refusal leaves it
    // as it was.
    if (!WriteVariableTail(wa, state, ReusableBlock(layout), record, kNumberRecordLength, &block)) {
      RaiseError(kErrMemoWrite);
      return PutResult::kFailed;
    }
    PutLe32(layout.blockBytes(), block);
  }
  SetKind(layout, kVariableNumber);
  return PutResult::kStored;
}

PutResult StoreText(WORKAREA* wa, TableState& state, const Layout& layout, const char* text) {
  // 3- and 4-byte fields take the text as a date or an integer: " 42" stores 42.
  if (layout.length == 3) return StoreDateText(layout, text);
  if (layout.length == 4) return StoreInteger(layout, ReadInt32(text, std::strlen(text)));
  // Text is cut at 64000 so that its length always stays a text kind rather than one of the codes
  // above it.
  uint32_t n = static_cast<uint32_t>(strnlen(text, kMaxVariableTextLength));
  if (!layout.hasTrailer()) {
    uint32_t count = std::min(n, static_cast<uint32_t>(layout.length));
    std::memset(layout.bytes, ' ', static_cast<size_t>(layout.length));
    std::memcpy(layout.bytes, text, count);
    return PutResult::kStored;
  }
  uint32_t inlineLength = static_cast<uint32_t>(layout.inlineLength());
  // Up to L - 2 characters stay inline, covering the block number. The kind never drops below L -
  // 6, so "Haus" in a 16-byte field records kind 10 and reads back as "Haus" and six spaces.
  if (n <= static_cast<uint32_t>(layout.length - 2)) {
    std::memset(layout.bytes, ' ', inlineLength);
    std::memcpy(layout.bytes, text, n);
    SetKind(layout, static_cast<uint16_t>(std::max(n, inlineLength)));
    return PutResult::kStored;
  }
  uint32_t block = 0;
  // The tail is written first so that a refusal leaves the field's bytes and kind untouched; the
  // inline part and block number follow only after success.
  if (!WriteVariableTail(wa, state, ReusableBlock(layout),
                         reinterpret_cast<const uint8_t*>(text) + inlineLength, n - inlineLength,
                         &block)) {
    RaiseError(kErrMemoWrite);
    return PutResult::kFailed;
  }
  std::memcpy(layout.bytes, text, inlineLength);
  PutLe32(layout.blockBytes(), block);
  SetKind(layout, static_cast<uint16_t>(n));
  return PutResult::kStored;
}

PutResult StoreValue(WORKAREA* wa, TableState& state, const Layout& layout, VALUE* value) {
  switch (value->type) {
    case kValueInteger16:
      return StoreInteger(layout, value->data.i16);
    case kValueInteger32:
      return StoreInteger(layout, value->data.i32);
    case kValueDouble:
      return StoreNumber(wa, state, layout, value->data.number);
    case kValueDayNumber: {
      // Day number 0 leaves the field as it is rather than blanking it.
      if (value->data.i32 == 0) return PutResult::kUnchanged;
      int year = 0, month = 0, day = 0;
      if (!DateOfDayNumber(value->data.i32, &year, &month, &day)) {
        RaiseError(kErrInvalidDate);
        return PutResult::kFailed;
      }
      return StoreShortDateValue(layout, year, month, day);
    }
    case kValueLogical: {
      bool truth = value->data.i32 != 0;
      // Any non-zero input counts as true. A 4-byte field stores it as integer 1 or 0, and a field
      // with a trailer keeps it in byte 0 under the logical kind.
      if (layout.length == 4) return StoreInteger(layout, truth ? 1 : 0);
      if (!layout.hasTrailer()) return PutResult::kUnchanged;
      layout.bytes[0] = truth ? 1 : 0;
      SetKind(layout, kVariableLogical);
      return PutResult::kStored;
    }
    case kValueCharacter:
    case kValueMemoText:
      return StoreText(wa, state, layout, value->data.text != nullptr ? value->data.text : "");
    case kValueDateText: {
      char parsed[kDateTextLength + 1];
      // Picture text is parsed into CCYYMMDD with the task's picture and epoch, then stored as any
      // date text would be.
      ParseDate(value->data.text != nullptr ? value->data.text : "", wa->task->datePicture,
                wa->task->epoch, parsed);
      return StoreDateText(layout, parsed);
    }
    default:
      return PutResult::kUnchanged;
  }
}

}  // namespace

void StoreShortDate(uint8_t* bytes, int year, int month, int day) {
  // Day takes five bits and month four above it: 2002-03-12 packs to 2002 * 512 + 3 * 32 + 12 =
  // 1025132, stored most significant byte first as 0F A4 6C.
  uint32_t packed = static_cast<uint32_t>(year) * 512 + static_cast<uint32_t>(month) * 32 +
                    static_cast<uint32_t>(day);
  bytes[0] = static_cast<uint8_t>(packed >> 16);
  bytes[1] = static_cast<uint8_t>(packed >> 8);
  bytes[2] = static_cast<uint8_t>(packed);
}

bool LoadShortDate(const uint8_t* bytes, int* year, int* month, int* day) {
  uint32_t packed = static_cast<uint32_t>(bytes[0]) << 16 | static_cast<uint32_t>(bytes[1]) << 8 |
                    bytes[2];
  *year = static_cast<int>(packed >> 9);
  *month = static_cast<int>(packed >> 5 & 15);
  *day = static_cast<int>(packed & 31);
  // Any three bytes decode into numbers; only IsValidDate decides whether they form a date.
  return IsValidDate(*year, *month, *day);
}

uint16_t GetVariableValue(WORKAREA* wa, TableState& state, const FieldEntry& field,
                          VALUE* value) {
  // Classify runs before any code is checked, so even a describe or a raw integer read can rewrite
  // blank integer or trailer bytes.
  Layout layout = Classify(state.record + field.offset, field.length);
  value->decimals = static_cast<int16_t>(field.decimals);
  value->position = static_cast<uint16_t>(field.offset + 1);
  // Raw integer codes read up to four leading bytes, never past the field: a 3-byte field gives
  // only its own three bytes.
  int leading = std::min(layout.length, 4);
  switch (value->type) {
    case kValueDescribe:
      Describe(wa, layout, value);
      return 1;
    case kValueInteger16:
      value->data.i16 = static_cast<int16_t>(LoadLeading(layout.bytes, std::min(leading, 2)));
      return 0;
    case kValueInteger32:
      value->data.i32 = static_cast<int32_t>(LoadLeading(layout.bytes, leading));
      return 0;
    case kValueLogical:
      // The logical code reads byte 0 whatever the shape.
      value->data.i32 = layout.length > 0 ? layout.bytes[0] : 0;
      return 0;
    default:
      break;
  }
  // Any other code goes by shape. A code the shape does not serve leaves value unchanged, such as
  // a text request against a number record.
  switch (layout.shape) {
    case Shape::kShortDate:
      GetDate(wa, layout, value);
      break;
    case Shape::kInteger: {
      auto number = static_cast<int32_t>(GetLe32(layout.bytes));
      if (value->type == kValueDouble) value->data.number = number;
      if (value->type == kValueCharacter) FormatInteger(number, kIntegerTextWidth, value->data.text);
      break;
    }
    case Shape::kNumber: {
      double number = 0;
      if (value->type == kValueDouble && LoadNumber(wa, state, layout, &number)) value->data.number = number;
      break;
    }
    case Shape::kText:
      if (value->type == kValueCharacter) LoadText(wa, state, layout, value->data.text);
      break;
    case Shape::kLogical:
      break;
  }
  return 0;
}

uint16_t PutVariableValue(WORKAREA* wa, TableState& state, const FieldEntry& field,
                          VALUE* value) {
  Layout layout = Classify(state.record + field.offset, field.length);
  // kUnchanged still marks the record hot. Only kFailed, where an error has already been raised,
  // skips GoHot; the result is 0 either way.
  if (StoreValue(wa, state, layout, value) != PutResult::kFailed) GoHot(wa, state);
  return 0;
}

}  // namespace qrd::dbf
