// The byte cipher of encrypted tables, and the record key made from a
// table password.
//
// A key of 8 bytes seeds a 32-bit multiplicative generator; each data byte
// is rotated by the low three bits of the current key byte and offset by the
// key byte, which then advances with the generator and the key's 16-bit
// words. The same key and the same starting point give the same stream, so a
// record is always encrypted and decrypted as a whole, from its first body
// byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrd::files {

constexpr size_t kCipherKeySize = 8;

void EncryptBytes(const uint8_t* key, uint8_t* data, size_t count);
void DecryptBytes(const uint8_t* key, uint8_t* data, size_t count);

// The record key of a password: its first 8 characters (zero-padded when
// shorter) encrypted under themselves. The password itself is not kept.
void DeriveRecordKey(const char* password, uint8_t* key);

}  // namespace qrd::files
