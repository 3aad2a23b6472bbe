// Conversions between text and values shared by field reads and functions.
#pragma once

#include <string>
#include <string_view>

namespace qrd::expr {

// Text read as a number as VAL does: at most 49 characters, the system's
// decimal separator counted as the decimal point, no digits read as 0.
double NumberOfText(std::string_view text);

// Whether a numeric field's text marks a missing value: all blanks, or "*"
// or "#" as its first non-blank character.
bool NumericTextIsNull(std::string_view text);

// Whether text is empty or all blanks.
bool IsAllBlanks(std::string_view text);

}  // namespace qrd::expr

namespace qrd::expr {

// "CCYYMMDD" of a date value; eight blanks for an empty date or a day number
// outside the years 1 to 9999.
std::string DateTextOfValue(double dayNumber);

}  // namespace qrd::expr
