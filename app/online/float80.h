// The 80-bit extended-precision floating-point numbers of the info archive
// (x87 layout, little-endian): a 64-bit significand with an explicit integer
// bit, then 15 exponent bits with a bias of 16383 and the sign in the top bit.
#pragma once

#include <cstdint>

namespace rure::online {

inline constexpr int kFloat80Size = 10;

// The value of the 10 bytes at `bytes`, rounded to a double. Infinities and
// NaNs come back as such; values beyond the range of a double become
// infinite, values below it 0.
double ReadFloat80(const uint8_t* bytes);

// Writes `value` exactly (every double fits) as 10 bytes at `bytes`.
void WriteFloat80(double value, uint8_t* bytes);

}  // namespace rure::online
