#include "driver/dbf/number_format.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace qrd::dbf {
namespace {

constexpr int kMaxDecimals = 15;

// A value rounded to a number of decimals, as significant digits without
// leading zeros, the position of the decimal point among them (0: just before
// the first digit; negative: that many zeros come between point and digits)
// and the sign.
struct RoundedDigits {
  std::string digits;
  int point = 0;
  bool negative = false;
};

// The rounded digits straight from the binary value: the magnitude is
// mantissa x 2^shift, so magnitude x 10^decimals splits exactly into an
// integer part and a remainder, and the first digit beyond the kept decimals
// is 5 or more exactly when the remainder is at least half. Serves every value
// whose rounded digits fit 64 bits and whose binary fraction has at most 96
// bits; false for the others.
bool RoundExactly(double value, int decimals, RoundedDigits& result) {
  __extension__ typedef unsigned __int128 Wide;
  static constexpr uint64_t kPowersOfTen[kMaxDecimals + 1] = {
      1ull,           10ull,           100ull,           1000ull,
      10000ull,       100000ull,       1000000ull,       10000000ull,
      100000000ull,   1000000000ull,   10000000000ull,   100000000000ull,
      1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull};
  const double magnitude = std::fabs(value);
  Wide rounded = 0;
  if (magnitude != 0.0) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // in [0.5, 1)
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    if (shift >= 0) {
      if (shift > 10) return false;
      rounded = scaled << shift;
    } else {
      const int bits = -shift;
      if (bits > 96) return false;
      const Wide one = static_cast<Wide>(1) << bits;
      const Wide remainder = scaled & (one - 1);
      rounded = (scaled >> bits) + (remainder * 2 >= one ? 1 : 0);
    }
  }
  if (rounded > UINT64_MAX) return false;
  char text[24];
  auto [end, error] = std::to_chars(text, text + sizeof text, static_cast<uint64_t>(rounded));
  (void)error;
  if (rounded == 0) end = text;  // no significant digits
  result.digits.assign(text, end);
  result.point = static_cast<int>(end - text) - decimals;
  // A value that rounds to zero is printed without a sign.
  result.negative = value < 0 && !result.digits.empty();
  return true;
}

RoundedDigits Round(double value, int decimals) {
  RoundedDigits result;
  if (RoundExactly(value, decimals, result)) return result;
  // 309 integer digits at most, a point and 15 decimals.
  // Exact halves round away from zero, as xBase does (12.5 in a field with
  // no decimals shows 13): print extra digits of the exact binary value and
  // round by hand, since printf would round halves to even.
  constexpr int kGuardDigits = 30;
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals + kGuardDigits, std::fabs(value));
  char* dot0 = std::strchr(text, '.');
  char* cut = dot0 + 1 + decimals;  // first digit beyond the kept decimals
  bool roundUp = *cut >= '5';
  *(decimals > 0 ? cut : dot0) = '\0';
  if (roundUp) {
    char* digit = text + std::strlen(text) - 1;
    for (;; --digit) {
      if (*digit == '.') continue;
      if (*digit != '9') {
        ++*digit;
        break;
      }
      *digit = '0';
      if (digit == text) {
        std::memmove(text + 1, text, std::strlen(text) + 1);
        text[0] = '1';
        break;
      }
    }
  }
  const char* dot = std::strchr(text, '.');
  size_t integerDigits = dot != nullptr ? static_cast<size_t>(dot - text) : std::strlen(text);
  result.digits.assign(text, integerDigits);
  if (dot != nullptr) result.digits.append(dot + 1);
  result.point = static_cast<int>(integerDigits);
  size_t leadingZeros = result.digits.find_first_not_of('0');
  if (leadingZeros == std::string::npos) leadingZeros = result.digits.size();
  result.digits.erase(0, leadingZeros);
  result.point -= static_cast<int>(leadingZeros);
  // A value that rounds to zero is printed without a sign.
  result.negative = value < 0 && !result.digits.empty();
  return result;
}

void Fill(char* out, int width, char ch) {
  std::memset(out, ch, static_cast<size_t>(width));
  out[width] = '\0';
}

// One formatting attempt with fixed decimals; false when the value does not
// fit into the width.
bool TryFormat(const RoundedDigits& value, int width, int decimals, char* out) {
  int point = decimals > 0 ? width - decimals - 1 : width;
  int q = value.point;
  int signAt = q >= 1 ? point - q - 1 : (point != 1 ? point - 2 : 0);
  if (q > point || point < 0 || (value.negative && signAt < 0)) return false;

  Fill(out, width, '0');
  if (q >= 1) {
    std::memset(out, ' ', static_cast<size_t>(point - q));
    std::memcpy(out + point - q, value.digits.data(), static_cast<size_t>(q));
  } else if (point >= 2) {
    std::memset(out, ' ', static_cast<size_t>(point - 1));
  }
  if (value.negative) out[signAt] = '-';
  if (decimals > 0) {
    out[point] = '.';
    std::string fraction = q >= 1 ? value.digits.substr(static_cast<size_t>(q))
                                  : std::string(static_cast<size_t>(-q), '0') + value.digits;
    size_t count = std::min(fraction.size(), static_cast<size_t>(decimals));
    std::memcpy(out + point + 1, fraction.data(), count);
  }
  return true;
}

// Reads an optionally signed run of digits after leading blanks, saturating
// at the bounds of int64_t.
int64_t ReadInteger(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 1;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  return negative ? -magnitude : magnitude;
}

// Reads the common case of field text, blanks, an optional sign, digits and
// at most one decimal point ("." or the separator), with at most 15 digits,
// and no exponent, infinity or NaN after it. The digits make an exact
// integer and the power of ten is exact, so their quotient is the correctly
// rounded value that the general reading below also finds. False for all
// other text.
bool ReadPlainDecimal(const char* text, size_t length, char separator, double* value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (separator != '.' && separator != ',') return false;
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < length && text[i] == '+') ++i;
  bool negative = false;
  if (i < length && text[i] == '-') {
    negative = true;
    ++i;
  }
  uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  bool point = false;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++decimals;
    } else if (!point && (c == '.' || c == separator)) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  if (i < length && std::isalpha(static_cast<unsigned char>(text[i]))) return false;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  *value = negative ? -magnitude : magnitude;
  return true;
}

template <typename Int>
Int Clamp(int64_t value) {
  return static_cast<Int>(std::clamp<int64_t>(value, std::numeric_limits<Int>::min(),
                                              std::numeric_limits<Int>::max()));
}

}  // namespace

int FormatNumber(double value, int width, int decimals, char* out) {
  int w = std::min(std::abs(width), kMaxNumberWidth);
  if (!std::isfinite(value)) {
    Fill(out, w, '*');
    return w;
  }
  int p = decimals;
  for (;;) {
    p = p > 0 ? std::min({p, kMaxDecimals, w - 1}) : 0;
    RoundedDigits rounded = Round(value, p);
    if (TryFormat(rounded, w, p, out)) {
      out[w] = '\0';
      return w;
    }
    // Too wide: give up decimals that are zero anyway, then try again.
    int dropped = 0;
    while (p > 0 && !rounded.digits.empty() && rounded.digits.back() == '0') {
      rounded.digits.pop_back();
      --p;
      ++dropped;
    }
    if (dropped == 0) {
      Fill(out, w, '*');
      return w;
    }
  }
}

int FormatInteger(int64_t value, int width, char* out) {
  int w = std::max(width, 0);
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  int count = std::snprintf(digits, sizeof digits, "%llu",
                            static_cast<unsigned long long>(magnitude));
  int needed = count + (value < 0 ? 1 : 0);
  if (needed > w) {
    Fill(out, w, '*');
    return w;
  }
  Fill(out, w, ' ');
  std::memcpy(out + w - count, digits, static_cast<size_t>(count));
  if (value < 0) out[w - count - 1] = '-';
  return w;
}

int16_t ReadInt16(const char* text, size_t length) {
  return Clamp<int16_t>(ReadInteger(text, length));
}

int32_t ReadInt32(const char* text, size_t length) {
  return Clamp<int32_t>(ReadInteger(text, length));
}

double ReadDouble(const char* text, size_t length, char decimalSeparator) {
  double plain = 0.0;
  if (ReadPlainDecimal(text, length, decimalSeparator, &plain)) return plain;
  std::string copy(text, strnlen(text, length));
  if (decimalSeparator != '.') {
    size_t at = copy.find(decimalSeparator);
    if (at != std::string::npos) copy[at] = '.';
  }
  size_t start = copy.find_first_not_of(" \t");
  if (start == std::string::npos) return 0.0;
  if (copy[start] == '+') ++start;
  double result = 0.0;
  auto [end, error] = std::from_chars(copy.data() + start, copy.data() + copy.size(), result);
  (void)end;
  return error == std::errc() ? result : 0.0;
}

}  // namespace qrd::dbf
