// Little-endian integers and doubles at byte offsets of a file image. The
// trainer's files are byte layouts; they are never read by casting a struct
// over the bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace rure::trainer {

inline uint32_t ReadLe32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void WriteLe32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint64_t ReadLe64(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

inline void WriteLe64(uint8_t* bytes, uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// An IEEE 754 double stored little-endian.
inline double ReadLeDouble(const uint8_t* bytes) { return std::bit_cast<double>(ReadLe64(bytes)); }
inline void WriteLeDouble(uint8_t* bytes, double value) {
  WriteLe64(bytes, std::bit_cast<uint64_t>(value));
}

}  // namespace rure::trainer
