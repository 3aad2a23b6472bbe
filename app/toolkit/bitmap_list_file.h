// The bitmap-list file (".bml"): the pieces of a skin in one file, addressed
// by their index. Layout, all numbers little-endian:
//
//   offset 0   4 bytes  "BML1"
//   offset 4   2 bytes  piece count n
//   then n times:
//              4 bytes  byte length m of the piece
//              m bytes  the piece: a PNG image
//
// Nothing may follow the last piece. Pieces are kept as bytes here; the
// toolkit decodes them (bitmap_list.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rure::toolkit {

inline constexpr std::string_view kBitmapListMagic = "BML1";

// The pieces of a bitmap list, or nothing with `error` set when the bytes
// are not one (wrong magic, a length beyond the end, bytes after the last
// piece).
std::optional<std::vector<std::string>> ParseBitmapList(std::string_view bytes,
                                                        std::string* error = nullptr);

// The file bytes of a list of pieces (at most 65535).
std::string WriteBitmapList(const std::vector<std::string>& pieces);

}  // namespace rure::toolkit
