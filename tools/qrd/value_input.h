// Checking and converting the values that `qrd append` is given, before any
// record is written, so that a bad value leaves the table as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrd {

// What the engine reports about one field of an open table.
struct FieldInfo {
  std::string name;
  char type = 0;
  int width = 0;
  int decimals = 0;
};

// A value ready to store: numbers go in as numbers (the driver formats them
// to the field's width and decimals), everything else as table text.
struct PreparedValue {
  bool is_number = false;
  double number = 0;
  std::string text;
};

// Converts a UTF-8 value for the field:
//   C  text that fits the field's width once in Windows-1252;
//   M  any text Windows-1252 can hold;
//   N  and F  a decimal number such as -12.5 that fits the width (after
//      rounding to the field's decimals, as the driver stores it);
//   D  CCYYMMDD or CCYY-MM-DD, a real calendar date;
//   L  T, F, Y, N, true, false, yes or no in any letter case.
// On failure returns nothing and sets `error` to a message naming the field.
std::optional<PreparedValue> PrepareValue(const FieldInfo& field, std::string_view utf8,
                                          std::string* error);

// Whether the driver can store the value in a number field of this width and
// decimals without writing asterisks: formatted with the decimals, or with
// fewer when only zero digits are dropped, it must fit the width.
bool NumberFits(double value, int width, int decimals);

}  // namespace qrd
