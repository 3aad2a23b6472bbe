/*
 * Converts UTF-8 text to Windows-1252 one character at a time and counts, per code point, what the
 * code page could not hold. Convert copies ASCII bytes straight through and decodes every other
 * sequence with DecodeAt. It hands those bytes to platform::Utf8ToAnsi and, when that yields "?",
 * asks Substitute for a spelling in plain letters. The maps lost_ and substituted_ grow over every
 * Convert call on the same object, so counts and reports cover all text converted so far. ReportOf
 * turns either map into text lines, using EncodeUtf8 to show each character.
 */
#include "tools/dictbuild/ansi_conversion.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/code_page.h"

namespace rure::dictbuild {
namespace {

// Every malformed sequence is recorded under this one code point, so all malformed bytes share a
// single counter in lost_.
constexpr char32_t kReplacement = 0xFFFD;

// Length of the UTF-8 sequence at text[i] and its code point; a malformed
// sequence gives length 1 and the replacement character.
std::pair<size_t, char32_t> DecodeAt(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {1, lead};
  size_t length = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; }
  else return {1, kReplacement};
  // A sequence cut off by the end of the text is malformed; only its lead byte is consumed, so
  // decoding resumes at the next byte.
  if (i + length > text.size()) return {1, kReplacement};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {1, kReplacement};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest code point each length may carry, indexed by length; a smaller value is an
  // overlong form, e.g. C0 AF decodes to 0x2F, which is below 0x80 and is rejected.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Values past U+10FFFF and surrogate halves are rejected too; each rejection consumes one byte,
  // so the following bytes are decoded on their own and may each count again.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {1, kReplacement};
  }
  return {length, code};
}

// Picks the length from the same bounds DecodeAt checks: 0x3B1 is below 0x800, so it becomes two
// bytes, 0xC0|0x0E and 0x80|0x31.
std::string EncodeUtf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

// Base letters of U+0100 to U+017F (Latin Extended-A); "*" marks the
// letters that code page 1252 has or that are spelled otherwise.
constexpr std::string_view kExtendedABase =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRrSsSs"
    "Ss**TtTtTtUuUuUuUuUuUuWwYy*ZzZz**s";

// A spelling in code page 1252 of a character it lacks, or empty.
std::string_view Substitute(char32_t code) {
  // The fixed spellings are checked before the table, so they win for any code point both cover.
  switch (code) {
    case 0x0132: return "IJ";
    case 0x0133: return "ij";
    case 0x1E9E: return "SS";  // capital sharp s
    case 0x2010: case 0x2011: return "-";
    case 0x0218: return "S";
    case 0x0219: return "s";
    case 0x021A: return "T";
    case 0x021B: return "t";
    default: break;
  }
  // The table holds one character per code point from U+0100 on, so the index is code - 0x0100;
  // codes past its end and "*" entries fall through to an empty result.
  if (code >= 0x0100 && code < 0x0100 + kExtendedABase.size()) {
    const std::string_view base = kExtendedABase.substr(code - 0x0100, 1);
    if (base != "*") return base;
  }
  return {};
}

}  // namespace

// ASCII bytes are copied without decoding; for every other sequence i advances by the decoded
// length, which is 1 for a malformed byte.
std::string AnsiConversion::Convert(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const auto [length, code] = DecodeAt(utf8, i);
    // Malformed bytes skip the platform call and become "?" directly, so they end up counted under
    // U+FFFD.
    std::string ansi =
        code == kReplacement ? std::string("?") : platform::Utf8ToAnsi(utf8.substr(i, length));
    // Utf8ToAnsi gives "?" for a character code page 1252 lacks; a real
    // question mark never reaches this branch (it is ASCII).
    if (ansi == "?") {
      if (const std::string_view spelled = Substitute(code); !spelled.empty()) {
        ansi = spelled;
        // Counted by the original code point, e.g. "fĳn" gives "fijn" and adds one to
        // substituted_[0x133].
        ++substituted_[code];
      } else {
        ++lost_[code];
      }
    }
    out += ansi;
    i += length;
  }
  return out;
}

// Sums the counts of all characters, e.g. {α: 2, Ω: 1} gives 3; an empty map gives 0.
int64_t AnsiConversion::Total(const std::map<char32_t, int64_t>& counts) {
  int64_t total = 0;
  for (const auto& [code, count] : counts) total += count;
  return total;
}

std::string AnsiConversion::ReportOf(const std::map<char32_t, int64_t>& counts, size_t limit) {
  // Copied into a vector because a map can only be ordered by code point.
  std::vector<std::pair<char32_t, int64_t>> byCount(counts.begin(), counts.end());
  // The stable sort keeps equal counts in the map's ascending code-point order: with α 2, Ω 1 and
  // β 1 the lines come as α, Ω, β.
  std::stable_sort(byCount.begin(), byCount.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string report;
  for (size_t i = 0; i < byCount.size() && i < limit; ++i) {
    char line[64];
    // U+FFFD is printed as "(malformed)" rather than encoded, since it stands for bytes that were
    // no character.
    std::snprintf(line, sizeof line, "U+%04X %s  %lld times\n", static_cast<unsigned>(byCount[i].first),
                  byCount[i].first == kReplacement ? "(malformed)" : EncodeUtf8(byCount[i].first).c_str(),
                  static_cast<long long>(byCount[i].second));
    report += line;
  }
  // Characters beyond the limit share one summary line, e.g. four characters with limit 2 add "...
  // and 2 more characters".
  if (byCount.size() > limit) {
    report += "... and " + std::to_string(byCount.size() - limit) + " more characters\n";
  }
  return report;
}

}  // namespace rure::dictbuild
