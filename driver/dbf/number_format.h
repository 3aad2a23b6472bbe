// Numbers as field text: fixed-width formatting with rounding and "*" fill on
// overflow, and reading decimal text back into integers and doubles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrd::dbf {

// Widest number text that FormatNumber produces.
constexpr int kMaxNumberWidth = 128;

// Writes value right-aligned into |width| characters (at most 128) with
// `decimals` fractional digits, followed by a zero byte; out needs room for
// |width| + 1 bytes. Decimals are capped at 15 and at width - 1. A value that
// does not fit loses trailing zero decimals first; when it still does not fit
// the text is all "*". Returns the number of characters written.
int FormatNumber(double value, int width, int decimals, char* out);

// Writes the decimal digits of value right-aligned into width characters,
// with "-" just before the first digit of a negative value, followed by a zero
// byte. All "*" when the digits and sign do not fit.
int FormatInteger(int64_t value, int width, char* out);

// Read the leading decimal integer of text (leading blanks and a sign
// allowed, reading stops at the first other character). Unreadable text reads
// as 0; values beyond the type's range are clamped to it.
int16_t ReadInt16(const char* text, size_t length);
int32_t ReadInt32(const char* text, size_t length);

// Reads the leading decimal number of text. The first occurrence of
// decimalSeparator, when it is not ".", counts as the decimal point.
// Unreadable text reads as 0.
double ReadDouble(const char* text, size_t length, char decimalSeparator);

}  // namespace qrd::dbf
