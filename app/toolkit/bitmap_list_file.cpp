/*
 * Reads and writes the bitmap-list byte layout. ParseBitmapList walks the bytes with a single
 * cursor, reading the little-endian count and then each length prefix and piece, and refuses the
 * input at the first field that does not fit. WriteBitmapList emits the same fields in the same
 * order, so its output parses back to the pieces it was given. Read errors come back through Fail
 * as an empty result with a message; oversized input on writing throws instead.
 */
#include "app/toolkit/bitmap_list_file.h"

#include <cstdint>
#include <stdexcept>

namespace rure::toolkit {
namespace {

constexpr size_t kCountSize = 2;
constexpr size_t kLengthSize = 4;

// Assembles `size` bytes starting at `at`, lowest byte first, so the bytes 2C 01 give 300. The
// caller must already have checked that these bytes exist.
uint32_t ReadLittleEndian(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

void AppendLittleEndian(std::string& bytes, uint32_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Stores the message only when the caller passed somewhere to put it, then returns the empty
// result.
std::optional<std::vector<std::string>> Fail(std::string* error, const char* message) {
  if (error) *error = message;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> ParseBitmapList(std::string_view bytes,
                                                        std::string* error) {
  // At least six bytes are needed, the magic and the two-byte count; shorter input, or input with
  // another start, is refused.
  if (bytes.size() < kBitmapListMagic.size() + kCountSize ||
      bytes.substr(0, kBitmapListMagic.size()) != kBitmapListMagic) {
    return Fail(error, "not a bitmap list");
  }
  const uint32_t count = ReadLittleEndian(bytes, kBitmapListMagic.size(), kCountSize);
  size_t at = kBitmapListMagic.size() + kCountSize;
  std::vector<std::string> pieces;
  // The count has only two bytes, so this reservation is at most 65535 entries whatever the input
  // says.
  pieces.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // `at` never passes the end because each step is checked before it is taken, so this
    // subtraction cannot wrap.
    if (bytes.size() - at < kLengthSize) return Fail(error, "a piece's length is cut off");
    const uint32_t length = ReadLittleEndian(bytes, at, kLengthSize);
    at += kLengthSize;
    // Comparing the remaining size with `length`, rather than `at + length` with the size, keeps a
    // length near 4 GiB from overflowing the sum.
    if (bytes.size() - at < length) return Fail(error, "a piece reaches beyond the end");
    pieces.emplace_back(bytes.substr(at, length));
    at += length;
  }
  if (at != bytes.size()) return Fail(error, "bytes follow the last piece");
  return pieces;
}

std::string WriteBitmapList(const std::vector<std::string>& pieces) {
  // The count field holds two bytes; a longer list throws rather than writing a count that has
  // wrapped.
  if (pieces.size() > 0xFFFF) throw std::length_error("a bitmap list holds at most 65535 pieces");
  std::string bytes(kBitmapListMagic);
  AppendLittleEndian(bytes, static_cast<uint32_t>(pieces.size()), kCountSize);
  for (const std::string& piece : pieces) {
    // Each length field holds four bytes, so a larger piece throws instead of being truncated.
    if (piece.size() > 0xFFFFFFFFu) throw std::length_error("a piece is too large");
    AppendLittleEndian(bytes, static_cast<uint32_t>(piece.size()), kLengthSize);
    bytes += piece;
  }
  return bytes;
}

}  // namespace rure::toolkit
