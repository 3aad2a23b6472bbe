#include "driver/files/cipher.h"

#include <cstring>

namespace qrd::files {
namespace {

// The generator's multiplier. It must be odd: an even one shifts a zero bit
// into the state with every byte, which reaches zero within 32 bytes and
// leaves the rest of a record under a fixed key.
constexpr uint32_t kMultiplier = 416072305;
constexpr int kKeyWords = 7;  // 16-bit words at key bytes 0-1, 1-2 ... 6-7

uint32_t RotateLeft32(uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

uint8_t RotateRight8(uint8_t value, int bits) {
  return static_cast<uint8_t>((value >> bits) | (value << ((8 - bits) & 7)));
}

uint8_t RotateLeft8(uint8_t value, int bits) {
  return static_cast<uint8_t>((value << bits) | (value >> ((8 - bits) & 7)));
}

class KeyStream {
 public:
  explicit KeyStream(const uint8_t* key) : key_(key) {
    uint32_t h = 0;
    for (int i = 0; i < kKeyWords; ++i) h = RotateLeft32(h, 16) * 17u + Word(i);
    if ((h & 1u) == 0) h += 1;
    state_ = RotateLeft32(h, 16);  // the two halves swapped
    value_ = static_cast<uint16_t>(h);
  }

  // The key byte for the current data byte.
  uint8_t Current() const { return static_cast<uint8_t>(value_); }

  void Advance() {
    state_ *= kMultiplier;
    uint32_t t = state_ >> 16;
    if ((t & 1u) == 0) t += 1;
    value_ = static_cast<uint16_t>(Word(cursor_) + t);
    cursor_ = cursor_ == kKeyWords - 1 ? 0 : cursor_ + 1;
  }

 private:
  uint16_t Word(int i) const {
    return static_cast<uint16_t>(key_[i] | (key_[i + 1] << 8));
  }

  const uint8_t* key_;
  uint32_t state_ = 0;
  uint16_t value_ = 0;
  int cursor_ = 0;
};

}  // namespace

void EncryptBytes(const uint8_t* key, uint8_t* data, size_t count) {
  KeyStream stream(key);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t k = stream.Current();
    data[i] = static_cast<uint8_t>(RotateRight8(data[i], k % 8) + k);
    stream.Advance();
  }
}

void DecryptBytes(const uint8_t* key, uint8_t* data, size_t count) {
  KeyStream stream(key);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t k = stream.Current();
    data[i] = RotateLeft8(static_cast<uint8_t>(data[i] - k), k % 8);
    stream.Advance();
  }
}

void DeriveRecordKey(const char* password, uint8_t* key) {
  uint8_t plain[kCipherKeySize] = {};
  const size_t length = strnlen(password, kCipherKeySize);
  std::memcpy(plain, password, length);
  std::memcpy(key, plain, kCipherKeySize);
  EncryptBytes(plain, key, kCipherKeySize);
}

}  // namespace qrd::files
