#include "platform/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Unicode code points of the bytes 0x80 to 0xFF of code page 850.
constexpr uint16_t kOem850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Unicode code points of the bytes 0x80 to 0x9F of code page 1252; the bytes
// 0xA0 to 0xFF are the code points of the same number.
constexpr uint16_t kAnsi1252Low[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t AnsiCodePoint(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  return kAnsi1252Low[b - 0x80];
}

uint32_t OemCodePoint(unsigned char b) { return b < 0x80 ? b : kOem850[b - 0x80]; }

// The byte of `codePoint` in the code page given by `codePointOf`, or -1.
int ByteOf(uint32_t codePoint, uint32_t (*codePointOf)(unsigned char)) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  for (int b = 0x80; b < 0x100; ++b) {
    if (codePointOf(static_cast<unsigned char>(b)) == codePoint) return b;
  }
  return -1;
}

using ByteTable = std::array<unsigned char, 256>;

// Upper-case partner of a byte of code page 1252 (the byte itself when none).
unsigned char AnsiUpperByte(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<unsigned char>(b - 32);
  switch (b) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return b;
  }
}

unsigned char AnsiLowerByte(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 32);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<unsigned char>(b + 32);
  switch (b) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return b;
  }
}

struct Tables {
  ByteTable oemToAnsi{};
  ByteTable ansiToOem{};
  ByteTable ansiUpper{};
  ByteTable ansiLower{};
  ByteTable oemUpper{};
  ByteTable oemLower{};

  Tables() {
    for (int i = 0; i < 256; ++i) {
      auto b = static_cast<unsigned char>(i);
      int ansi = ByteOf(OemCodePoint(b), AnsiCodePoint);
      int oem = ByteOf(AnsiCodePoint(b), OemCodePoint);
      oemToAnsi[b] = static_cast<unsigned char>(ansi < 0 ? '?' : ansi);
      ansiToOem[b] = static_cast<unsigned char>(oem < 0 ? '?' : oem);
      ansiUpper[b] = AnsiUpperByte(b);
      ansiLower[b] = AnsiLowerByte(b);
    }
    for (int i = 0; i < 256; ++i) {
      auto b = static_cast<unsigned char>(i);
      oemUpper[b] = oemLower[b] = b;
      if (ansi_of(b) < 0) continue;
      auto a = static_cast<unsigned char>(ansi_of(b));
      int upper = ByteOf(AnsiCodePoint(ansiUpper[a]), OemCodePoint);
      int lower = ByteOf(AnsiCodePoint(ansiLower[a]), OemCodePoint);
      if (upper >= 0) oemUpper[b] = static_cast<unsigned char>(upper);
      if (lower >= 0) oemLower[b] = static_cast<unsigned char>(lower);
    }
  }

  int ansi_of(unsigned char oem) const { return ByteOf(OemCodePoint(oem), AnsiCodePoint); }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

void MapInPlace(char* text, size_t length, const ByteTable& table) {
  for (size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
  }
}

// Maps text through a case table of code page 1252, whose ASCII part only
// moves the 26 letters from `first` on by 32: eight bytes at a time while
// they are all ASCII (flipping bit 0x20 of those letters), through the table
// otherwise.
template <char first>
void FlipAsciiLettersInPlace(char* text, size_t length, const ByteTable& table) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr unsigned kFirst = static_cast<unsigned char>(first);
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= length; at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
    if ((word & kHighBits) != 0) {
      MapInPlace(text + at, sizeof word, table);
      continue;
    }
    // Every byte is below 0x80, so no sum carries into the next byte: bit 7
    // of a byte says whether it reaches `first`, and whether it lies past the
    // 26th letter.
    const uint64_t fromFirst = word + kOnes * (0x80 - kFirst);
    const uint64_t pastLast = word + kOnes * (0x80 - (kFirst + 26));
    const uint64_t letters = fromFirst & ~pastLast & kHighBits;
    word ^= letters >> 2;
    std::memcpy(text + at, &word, sizeof word);
  }
  MapInPlace(text + at, length - at, table);
}

std::string Map(std::string_view text, const ByteTable& table) {
  std::string out(text);
  MapInPlace(out.data(), out.size(), table);
  return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 character at text[i]; advances i. Returns -1 for a
// malformed sequence (after skipping one byte).
long DecodeUtf8(std::string_view text, size_t& i) {
  auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  int extra;
  uint32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    cp = b & 0x07;
  } else {
    return -1;
  }
  if (i + static_cast<size_t>(extra) > text.size()) return -1;
  for (int k = 0; k < extra; ++k) {
    auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode are malformed.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return -1;
  }
  i += static_cast<size_t>(extra);
  return static_cast<long>(cp);
}

}  // namespace

std::string OemToAnsi(std::string_view oem) { return Map(oem, TheTables().oemToAnsi); }
std::string AnsiToOem(std::string_view ansi) { return Map(ansi, TheTables().ansiToOem); }
std::string AnsiUpper(std::string_view ansi) { return Map(ansi, TheTables().ansiUpper); }
std::string AnsiLower(std::string_view ansi) { return Map(ansi, TheTables().ansiLower); }
std::string OemUpper(std::string_view oem) { return Map(oem, TheTables().oemUpper); }
std::string OemLower(std::string_view oem) { return Map(oem, TheTables().oemLower); }

void AnsiUpperInPlace(char* text, size_t length) {
  FlipAsciiLettersInPlace<'a'>(text, length, TheTables().ansiUpper);
}
void AnsiLowerInPlace(char* text, size_t length) {
  FlipAsciiLettersInPlace<'A'>(text, length, TheTables().ansiLower);
}
void OemUpperInPlace(char* text, size_t length) { MapInPlace(text, length, TheTables().oemUpper); }
void OemLowerInPlace(char* text, size_t length) { MapInPlace(text, length, TheTables().oemLower); }

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (char c : ansi) AppendUtf8(out, AnsiCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    long cp = DecodeUtf8(utf8, i);
    int b = cp < 0 ? -1 : ByteOf(static_cast<uint32_t>(cp), AnsiCodePoint);
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

}  // namespace platform
