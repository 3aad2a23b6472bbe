/*
 * Decodes dictd index lines: DigitValue maps one base-64 digit, DecodeDictdNumber folds digits
 * into a 64-bit value, and ParseDictdIndexLine splits a line at tabs and decodes its offset and
 * length. IsDictdInfoHeadword recognizes the database's own entries by prefix.
 */
#include "tools/dictbuild/dictd_index.h"

namespace rure::dictbuild {
namespace {

// -1 marks any character that is no digit, including "=".
int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<uint64_t> DecodeDictdNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    const int digit = DigitValue(c);
    if (digit < 0) return std::nullopt;
    // Before each six-bit shift the top six bits must be empty: "P//////////" fills exactly 64
    // bits and passes, while "g//////////" would need 66 and stops at the eleventh digit.
    if (value > (UINT64_MAX >> 6)) return std::nullopt;
    // E.g. "BA" gives (1 << 6) | 0 = 64.
    value = (value << 6) | static_cast<uint64_t>(digit);
  }
  return value;
}

std::optional<DictdIndexLine> ParseDictdIndexLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const size_t first = line.find('\t');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // A fourth column (the original headword of some databases) is ignored.
  const size_t third = line.find('\t', second + 1);
  // E.g. "D7" is 3 * 64 + 59 = 251.
  const auto offset = DecodeDictdNumber(line.substr(first + 1, second - first - 1));
  // Without a third tab the length runs to the end of the line; an empty length, as in
  // "kaputt\tA\t", fails decoding.
  const auto length = DecodeDictdNumber(
      line.substr(second + 1, third == std::string_view::npos ? std::string_view::npos
                                                              : third - second - 1));
  if (!offset || !length) return std::nullopt;
  // The headword may be empty, so a line that starts with a tab still parses.
  return DictdIndexLine{std::string(line.substr(0, first)), *offset, *length};
}

bool IsDictdInfoHeadword(std::string_view headword) {
  return headword.starts_with("00-database") || headword.starts_with("00database");
}

}  // namespace rure::dictbuild
