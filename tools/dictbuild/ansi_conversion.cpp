#include "tools/dictbuild/ansi_conversion.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/code_page.h"

namespace rure::dictbuild {
namespace {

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
  if (i + length > text.size()) return {1, kReplacement};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {1, kReplacement};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {1, kReplacement};
  }
  return {length, code};
}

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

}  // namespace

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
    const std::string ansi =
        code == kReplacement ? std::string("?") : platform::Utf8ToAnsi(utf8.substr(i, length));
    // Utf8ToAnsi gives "?" for a character code page 1252 lacks; a real
    // question mark never reaches this branch (it is ASCII).
    if (ansi == "?") {
      ++lost_[code];
      ++lost_count_;
    }
    out += ansi;
    i += length;
  }
  return out;
}

std::string AnsiConversion::Report(size_t limit) const {
  std::vector<std::pair<char32_t, int64_t>> byCount(lost_.begin(), lost_.end());
  std::stable_sort(byCount.begin(), byCount.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string report;
  for (size_t i = 0; i < byCount.size() && i < limit; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "U+%04X %s  %lld times\n", static_cast<unsigned>(byCount[i].first),
                  byCount[i].first == kReplacement ? "(malformed)" : EncodeUtf8(byCount[i].first).c_str(),
                  static_cast<long long>(byCount[i].second));
    report += line;
  }
  if (byCount.size() > limit) {
    report += "... and " + std::to_string(byCount.size() - limit) + " more characters\n";
  }
  return report;
}

}  // namespace rure::dictbuild
