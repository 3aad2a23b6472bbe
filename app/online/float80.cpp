/*
 * Reads and writes the archive's 10-byte extended floats as doubles. Reading builds the
 * little-endian 64-bit significand and the 16-bit sign and exponent, then scales with ldexp.
 * Writing takes a double apart with frexp and stores the same fields. The special cases are done
 * before the arithmetic: all-ones exponents when reading; NaN, infinity and zero when writing.
 */
#include "app/online/float80.h"

#include <cmath>
#include <limits>

namespace rure::online {
namespace {

constexpr int kExponentBias = 16383;
constexpr int kExponentAllOnes = 0x7FFF;

}  // namespace

double ReadFloat80(const uint8_t* bytes) {
  uint64_t significand = 0;
  // Bytes 0 to 7 hold the significand, least significant first, so the loop shifts in from byte 7
  // down.
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
  const unsigned signAndExponent = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
  const bool negative = (signAndExponent & 0x8000) != 0;
  const int exponent = static_cast<int>(signAndExponent & 0x7FFF);
  double value;
  if (exponent == kExponentAllOnes) {
    // Infinity when only the integer bit is set, NaN otherwise.
    value = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::quiet_NaN();
  } else {
    // ldexp saturates to infinity or flushes to 0 outside a double's range.
    value = std::ldexp(static_cast<double>(significand), exponent - kExponentBias - 63);
  }
  return negative ? -value : value;
}

void WriteFloat80(double value, uint8_t* bytes) {
  uint64_t significand = 0;
  unsigned exponent = 0;
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    // Both the integer bit and the top fraction bit are set; the sign still comes from signbit.
    significand = 0xC000000000000000u;
    exponent = kExponentAllOnes;
  } else if (std::isinf(value)) {
    significand = 0x8000000000000000u;
    exponent = kExponentAllOnes;
  } else if (value != 0) {
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);  // in [0.5, 1)
    // The fraction's 53 bits shifted to the top of 64: exact.
    significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
    // The exponent is e - 1 because bit 63 stands for 2^0. For 1.0, frexp gives 0.5 and e = 1, so
    // the stored exponent is 16383. Zero keeps significand and exponent 0, with the sign bit kept
    // for -0.0.
    exponent = static_cast<unsigned>(binaryExponent - 1 + kExponentBias);
  }
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  const unsigned signAndExponent = exponent | (negative ? 0x8000u : 0u);
  bytes[8] = static_cast<uint8_t>(signAndExponent);
  bytes[9] = static_cast<uint8_t>(signAndExponent >> 8);
}

}  // namespace rure::online
