#include "driver/dbf/number_format.h"

#include <algorithm>
#include <charconv>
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

RoundedDigits Round(double value, int decimals) {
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
  RoundedDigits result;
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
