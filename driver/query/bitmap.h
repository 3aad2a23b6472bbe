// Record bitmaps: one bit per record, the bit of record r being bit
// 7 - ((r - 1) mod 8) of byte (r - 1) / 8, so record 1 is the most
// significant bit of byte 0. Bytes come from the engine's memory service.
//
// A bitmap carries an all-zero mark: set when it is made and whenever
// TestAllZero finds no bit set, cleared by every operation that sets or
// combines bits. Setting a bit beyond the end enlarges the bitmap; testing
// beyond the end answers 0.
#pragma once

#include <cstdint>

namespace qrd::query {

struct Bitmap {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;  // bytes
  bool allZero = true;
};

// Bytes of a bitmap for n records: (n - 1) / 8 + 1.
uint32_t BitmapBytesFor(uint32_t records);

// Makes an all-zero bitmap for n records (freeing what it held). False when
// memory is short (the bitmap is then empty).
bool MakeBitmap(Bitmap& bitmap, uint32_t records);
void FreeBitmap(Bitmap& bitmap);
bool CopyBitmap(Bitmap& target, const Bitmap& source);
// Hands source's bytes to target (freeing target's); source becomes empty.
void MoveBitmap(Bitmap& target, Bitmap& source);

// False only when the bitmap had to grow and memory was short.
bool SetBit(Bitmap& bitmap, uint32_t recno);
bool ToggleBit(Bitmap& bitmap, uint32_t recno);
void ClearBit(Bitmap& bitmap, uint32_t recno);
bool TestBit(const Bitmap& bitmap, uint32_t recno);

// Scans every byte; sets and returns the all-zero mark.
bool TestAllZero(Bitmap& bitmap);

// Complements every byte.
void Complement(Bitmap& bitmap);
// Byte-wise combinations of source into target over the shorter length.
// For AND, target bytes beyond the source's end are cleared, since the
// source's missing bits read as 0.
void OrInto(Bitmap& target, const Bitmap& source);
void AndInto(Bitmap& target, const Bitmap& source);
void XorInto(Bitmap& target, const Bitmap& source);

// Number of set bits among records 1 to records.
uint32_t CountBits(const Bitmap& bitmap, uint32_t records);

}  // namespace qrd::query
