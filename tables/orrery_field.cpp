/*
 * Holds one field of the current record as its parsed value, plus, for memos and blobs, any
 * content written since the record was read. Reads convert the stored value; memo and blob text is
 * asked from the table. Every write first checks that the table is in edit or insert state. It
 * then parses and validates the input and stores it through Assign, which marks the field changed.
 * Rejected input goes to the table's Fail, which records the message and throws EOrreryError.
 */
#include "tables/orrery_field.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace orrery {
namespace {

// Only spaces are trimmed here, not NUL bytes.
std::string_view TrimmedText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// " +12 " parses as 12, while "12a" and "" are rejected, leaving the result unused.
bool ParseInteger(std::string_view text, int64_t* value) {
  text = TrimmedText(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseFloat(std::string_view text, double* value) {
  text = TrimmedText(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ValidDate(int64_t date) {
  // Only ranges are checked: a positive value up to 99991231, with month 1..12 and day 1..31. For
  // 20240315 that is month 3 and day 15.
  int64_t month = date / 100 % 100, day = date % 100;
  return date > 0 && date <= 99991231 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

TOrreryField::TOrreryField(TOrreryTable* table, std::string name, char typeLetter,
                           FieldKind kind, int offset, int width, int decimals)
    : table_(table),
      name_(std::move(name)),
      typeLetter_(typeLetter),
      kind_(kind),
      offset_(offset),
      width_(width),
      decimals_(decimals) {}

bool TOrreryField::IsNull() const {
  // Once a memo or blob has been written, its nullness follows the pending content rather than the
  // value read.
  if (changed_ && (kind_ == FieldKind::kMemo || kind_ == FieldKind::kBlob)) {
    return newContent_.empty();
  }
  return value_.isNull;
}

std::string TOrreryField::AsString() const {
  if (IsNull()) return {};
  switch (kind_) {
    case FieldKind::kText:
      return value_.text;
    case FieldKind::kSmallInt:
    case FieldKind::kInteger:
      return std::to_string(value_.integer);
    case FieldKind::kBoolean:
      return value_.integer != 0 ? "True" : "False";
    case FieldKind::kFloat: {
      char text[64];
      // The field's decimals fix the places: 12.5 with 2 decimals gives "12.50".
      std::snprintf(text, sizeof text, "%.*f", decimals_, value_.number);
      return text;
    }
    case FieldKind::kDate:
      return value_.integer == 0 ? std::string() : std::to_string(value_.integer);
    case FieldKind::kMemo:
    case FieldKind::kBlob:
      // The table's content lookup takes a non-const field, hence the cast.
      return table_->BlobContent(const_cast<TOrreryField&>(*this));
  }
  return {};
}

int32_t TOrreryField::AsInteger() const {
  if (IsNull()) return 0;
  switch (kind_) {
    case FieldKind::kSmallInt:
    case FieldKind::kInteger:
    case FieldKind::kBoolean:
    case FieldKind::kDate:
      return static_cast<int32_t>(value_.integer);
    case FieldKind::kFloat:
      // Floats within the int32 range are rounded half away from zero, so 2.5 gives 3; larger ones
      // fall through to the error.
      if (std::fabs(value_.number) < std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(std::lround(value_.number));
      }
      break;
    case FieldKind::kText:
    case FieldKind::kMemo:
    case FieldKind::kBlob: {
      int64_t value = 0;
      std::string text = AsString();
      // Text is parsed as a trimmed decimal: "  42 " gives 42, while "4.5" or a value beyond int32
      // fails.
      if (ParseInteger(text, &value) && value >= std::numeric_limits<int32_t>::min() &&
          value <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(value);
      }
      break;
    }
  }
  // Fail throws, so no value is returned from here.
  table_->Fail("'" + AsString() + "'" + std::string(messages::kNotAValue) + name_);
}

void TOrreryField::SetAsString(std::string_view text) {
  CheckWritable();
  FieldValue value;
  // An empty text makes any kind except text null; a text field gets an empty, non-null value.
  value.isNull = text.empty() && kind_ != FieldKind::kText;
  bool valid = true;
  if (!value.isNull) {
    switch (kind_) {
      case FieldKind::kText:
        // Text longer than the field is cut to its width.
        value.text = text.substr(0, width_);
        break;
      case FieldKind::kSmallInt:
      case FieldKind::kInteger:
        valid = ParseInteger(text, &value.integer);
        break;
      case FieldKind::kBoolean: {
        std::string_view trimmed = TrimmedText(text);
        char first = trimmed.empty() ? ' ' : trimmed.front();
        // Only the first non-blank letter counts: "Yes" means true, "no" means false, and "x" is
        // rejected.
        valid = std::string_view("TtYyFfNn").find(first) != std::string_view::npos;
        value.integer = first == 'T' || first == 't' || first == 'Y' || first == 'y';
        break;
      }
      case FieldKind::kFloat:
        valid = ParseFloat(text, &value.number);
        break;
      case FieldKind::kDate:
        valid = ParseInteger(text, &value.integer) && ValidDate(value.integer);
        break;
      case FieldKind::kMemo:
      case FieldKind::kBlob:
        // Memo and blob writes go to the pending content and leave value_ as it was.
        newContent_ = text;
        changed_ = true;
        return;
    }
  }
  if (!valid) {
    table_->Fail("'" + std::string(text) + "'" + std::string(messages::kNotAValue) + name_);
  }
  // For a memo or blob this is reached only with empty text, so the pending content is cleared and
  // IsNull then reports null.
  if (kind_ == FieldKind::kMemo || kind_ == FieldKind::kBlob) newContent_.clear();
  Assign(std::move(value));
}

void TOrreryField::SetAsInteger(int32_t value) {
  // Text-like kinds take the decimal text of the number, which also checks writability.
  if (kind_ == FieldKind::kText || kind_ == FieldKind::kMemo || kind_ == FieldKind::kBlob) {
    SetAsString(std::to_string(value));
    return;
  }
  CheckWritable();
  FieldValue converted;
  converted.isNull = false;
  // Booleans store 1 for any non-zero value; number is set too, so a float field gets the value.
  converted.integer = kind_ == FieldKind::kBoolean ? (value != 0) : value;
  converted.number = value;
  // A date must be a valid yyyymmdd number: 20241301 fails on month 13.
  if (kind_ == FieldKind::kDate && !ValidDate(value)) {
    table_->Fail("'" + std::to_string(value) + "'" + std::string(messages::kNotAValue) +
                       name_);
  }
  // Small integers must fit 16 bits, -32768..32767; 40000, for example, is out of bounds.
  if (kind_ == FieldKind::kSmallInt &&
      (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())) {
    table_->Fail(std::string(messages::kValueOutOfBounds));
  }
  Assign(std::move(converted));
}

void TOrreryField::Clear() {
  CheckWritable();
  if (kind_ == FieldKind::kMemo || kind_ == FieldKind::kBlob) {
    // Empty pending content marks a memo or blob as changed and null.
    newContent_.clear();
    changed_ = true;
    return;
  }
  Assign(FieldValue{});
}

void TOrreryField::Assign(FieldValue value) {
  value_ = std::move(value);
  changed_ = true;
}

// A field can be written only while its table is in edit or insert state.
void TOrreryField::CheckWritable() const { table_->CheckEditing(); }

}  // namespace orrery
