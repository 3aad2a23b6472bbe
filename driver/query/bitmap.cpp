/*
 * Keeps one bit per record number in a byte array taken from the engine's memory service. Grow is
 * the only path that allocates or enlarges the array, and it zeroes the new bytes, so bits past
 * the old end read as clear. MakeBitmap, CopyBitmap, SetBit and ToggleBit all go through Grow. The
 * allZero mark is set true only by a fresh bitmap or by TestAllZero. Setting, toggling and the
 * combining calls clear it without looking, so a false mark does not prove that a bit is set.
 * Record number 0 is ignored by every per-bit call.
 */
#include "driver/query/bitmap.h"

#include <cstring>

#include "driver/frame/engine_link.h"

namespace qrd::query {
namespace {

// Example: record 1 gives 0x80 and record 8 gives 0x01 (both in byte 0), and record 9 gives 0x80
// again (in byte 1). Callers reject record 0 before calling this.
uint8_t Mask(uint32_t recno) { return static_cast<uint8_t>(0x80u >> ((recno - 1) % 8)); }

// Only lengthens the array, never shortens it. On allocation failure the bitmap keeps its old
// bytes and size. The memset clears exactly the bytes between the old and the new size.
bool Grow(Bitmap& bitmap, uint32_t size) {
  if (size <= bitmap.size) return true;
  uint8_t* bytes = static_cast<uint8_t*>(
      bitmap.bytes == nullptr ? Allocate(size) : Reallocate(bitmap.bytes, size));
  if (bytes == nullptr) return false;
  std::memset(bytes + bitmap.size, 0, size - bitmap.size);
  bitmap.bytes = bytes;
  bitmap.size = size;
  return true;
}

}  // namespace

// Zero records still gets one byte. For example, 8 records need 1 byte, 9 need 2, and 17 need 3.
uint32_t BitmapBytesFor(uint32_t records) { return records == 0 ? 1 : (records - 1) / 8 + 1; }

bool MakeBitmap(Bitmap& bitmap, uint32_t records) {
  FreeBitmap(bitmap);
  return Grow(bitmap, BitmapBytesFor(records));
}

void FreeBitmap(Bitmap& bitmap) {
  Release(bitmap.bytes);
  bitmap = Bitmap{};
}

bool CopyBitmap(Bitmap& target, const Bitmap& source) {
  // A self-copy must return here, because FreeBitmap(target) would otherwise release the source's
  // bytes before the copy.
  if (&target == &source) return true;
  FreeBitmap(target);
  if (!Grow(target, source.size)) return false;
  if (source.size != 0) std::memcpy(target.bytes, source.bytes, source.size);
  target.allZero = source.allZero;
  return true;
}

bool SetBit(Bitmap& bitmap, uint32_t recno) {
  if (recno == 0) return true;
  uint32_t index = (recno - 1) / 8;
  // SetBit calls Grow only past the end. ToggleBit calls it every time, but Grow returns at once
  // when the size already suffices.
  if (index >= bitmap.size && !Grow(bitmap, index + 1)) return false;
  bitmap.bytes[index] |= Mask(recno);
  bitmap.allZero = false;
  return true;
}

bool ToggleBit(Bitmap& bitmap, uint32_t recno) {
  if (recno == 0) return true;
  uint32_t index = (recno - 1) / 8;
  if (!Grow(bitmap, index + 1)) return false;
  bitmap.bytes[index] ^= Mask(recno);
  bitmap.allZero = false;
  return true;
}

void ClearBit(Bitmap& bitmap, uint32_t recno) {
  if (recno == 0) return;
  uint32_t index = (recno - 1) / 8;
  // Clearing past the end does nothing, since those bits already read as 0. The allZero mark is
  // left as it is.
  if (index < bitmap.size) bitmap.bytes[index] &= static_cast<uint8_t>(~Mask(recno));
}

bool TestBit(const Bitmap& bitmap, uint32_t recno) {
  if (recno == 0) return false;
  uint32_t index = (recno - 1) / 8;
  return index < bitmap.size && (bitmap.bytes[index] & Mask(recno)) != 0;
}

bool TestAllZero(Bitmap& bitmap) {
  uint32_t i = 0;
  // Reads eight bytes at a time through memcpy so no aligned load is needed, then checks the
  // remaining tail byte by byte.
  for (; i + 8 <= bitmap.size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bitmap.bytes + i, sizeof word);
    if (word != 0) return bitmap.allZero = false;
  }
  for (; i < bitmap.size; ++i) {
    if (bitmap.bytes[i] != 0) return bitmap.allZero = false;
  }
  return bitmap.allZero = true;
}

void Complement(Bitmap& bitmap) {
  for (uint32_t i = 0; i < bitmap.size; ++i) bitmap.bytes[i] = static_cast<uint8_t>(~bitmap.bytes[i]);
  // Also sets the padding bits after the last record in the final byte. This is why CountBits
  // takes a record count.
  bitmap.allZero = false;
}

// With OR and XOR, target bytes past the source's end stay as they are, and source bytes past the
// target's end are dropped; the target never grows.
void OrInto(Bitmap& target, const Bitmap& source) {
  uint32_t n = target.size < source.size ? target.size : source.size;
  for (uint32_t i = 0; i < n; ++i) target.bytes[i] |= source.bytes[i];
  target.allZero = false;
}

void AndInto(Bitmap& target, const Bitmap& source) {
  uint32_t n = target.size < source.size ? target.size : source.size;
  for (uint32_t i = 0; i < n; ++i) target.bytes[i] &= source.bytes[i];
  if (target.size > n) std::memset(target.bytes + n, 0, target.size - n);
  target.allZero = false;
}

void XorInto(Bitmap& target, const Bitmap& source) {
  uint32_t n = target.size < source.size ? target.size : source.size;
  for (uint32_t i = 0; i < n; ++i) target.bytes[i] ^= source.bytes[i];
  target.allZero = false;
}

namespace {

// Set bits of a 64-bit word (no population-count instruction is assumed).
uint32_t BitsIn(uint64_t x) {
  // Counts set bits in parallel: first per bit pair, then per nibble, then per byte. The multiply
  // then sums all byte counts into the top byte.
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
}

}  // namespace

uint32_t CountBits(const Bitmap& bitmap, uint32_t records) {
  // Only whole bytes below records / 8 are counted in bulk. For records = 20 that is bytes 0 and
  // 1, and records 17 to 20 are then tested one by one, so padding bits are skipped.
  uint32_t whole = records / 8;
  if (whole > bitmap.size) whole = bitmap.size;
  uint32_t count = 0;
  uint32_t i = 0;
  for (; i + 8 <= whole; i += 8) {
    uint64_t word;
    std::memcpy(&word, bitmap.bytes + i, sizeof word);
    count += BitsIn(word);
  }
  for (; i < whole; ++i) count += BitsIn(bitmap.bytes[i]);
  for (uint32_t r = whole * 8 + 1; r <= records && (r - 1) / 8 < bitmap.size; ++r) {
    if (TestBit(bitmap, r)) ++count;
  }
  return count;
}

void MoveBitmap(Bitmap& target, Bitmap& source) {
  // Returns early on self-move, since FreeBitmap(target) would otherwise free the bytes being
  // handed over.
  if (&target == &source) return;
  FreeBitmap(target);
  target = source;
  source = Bitmap{};
}

}  // namespace qrd::query
