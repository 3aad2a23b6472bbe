// Field values of the table component and their conversion from and to the
// bytes of a raw record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

enum class FieldKind {
  kText,      // C
  kSmallInt,  // N of width 4 or less without decimals: 16-bit integer
  kInteger,   // I: 32-bit integer
  kBoolean,   // L
  kFloat,     // N with decimals or wider than 4
  kDate,      // D
  kMemo,      // M
  kBlob,      // B, G, P
};

// The kind of a field from its engine type letter; none for a type the
// component has no field object for (F included).
std::optional<FieldKind> FieldKindOf(char typeLetter, int width, int decimals);

// One field's value. Only the member of the field's kind is used.
struct FieldValue {
  bool isNull = true;
  std::string text;     // text; the block reference of a memo or blob
  int64_t integer = 0;  // integers; booleans as 0 or 1; dates as yyyymmdd, 0 for date 0
  double number = 0;    // floats
};

// The value stored in the field's bytes.
FieldValue ReadRaw(FieldKind kind, std::string_view raw);

// What a field reads as in an encrypted table opened without password:
// asterisks over a text field's width, 0 in any other field, never null.
FieldValue MaskedValue(FieldKind kind, int width);

// The field's bytes for a value, exactly width long. A number that does not
// fit the width raises EOrreryError "Translate error. Value out of bounds";
// a text longer than the width is cut. A date year below 100 gets its
// century from epoch.
std::string WriteRaw(FieldKind kind, const FieldValue& value, int width, int decimals,
                     int epoch);

// The year of a two-digit year: the hundreds of epoch added, then moved by a
// century into the window epoch .. epoch + 100.
int YearWithCentury(int year, int epoch);

}  // namespace orrery
