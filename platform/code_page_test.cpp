#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <random>

namespace platform {
namespace {

// Byte strings are written with escapes: "\x84" is OEM ä, "\xE4" ANSI ä.
TEST(CodePageTest, ConvertsBetweenOemAndAnsi) {
  struct Case {
    std::string oem;
    std::string ansi;
  };
  const Case cases[] = {
      {"Haus", "Haus"},
      {"\x84\x94\x81\xE1", "\xE4\xF6\xFC\xDF"},          // äöüß
      {"\x8E\x99\x9A", "\xC4\xD6\xDC"},                  // ÄÖÜ
      {"\x82\x8A\x87\xA4\xB7", "\xE9\xE8\xE7\xF1\xC0"},  // éèçñÀ
      {"\xF8\xE6\x9C", "\xB0\xB5\xA3"},                  // °µ£
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OemToAnsi(c.oem), c.ansi);
    EXPECT_EQ(AnsiToOem(c.ansi), c.oem);
  }
  // Characters the other code page lacks.
  EXPECT_EQ(OemToAnsi("\xC9\xCD\xBB\xD5"), "????");  // box drawing, dotless i
  EXPECT_EQ(AnsiToOem("\x80\x93\x94\x85"), "????");  // euro, quotes, ellipsis
}

TEST(CodePageTest, ChangesCase) {
  struct Case {
    std::string lower;
    std::string upper;
  };
  const Case ansi[] = {
      {"haus", "HAUS"},
      {"\xE4\xF6\xFC", "\xC4\xD6\xDC"},          // äöü
      {"\xE9\xE0\xE7\xF8\xFE", "\xC9\xC0\xC7\xD8\xDE"},
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // š œ ž ÿ
  };
  for (const Case& c : ansi) {
    EXPECT_EQ(AnsiUpper(c.lower), c.upper);
    EXPECT_EQ(AnsiLower(c.upper), c.lower);
  }
  // ß, µ, ×, ÷ and digits have no other case.
  EXPECT_EQ(AnsiUpper("\xDF\xB5\xD7\xF7" "1"), "\xDF\xB5\xD7\xF7" "1");
  EXPECT_EQ(AnsiLower("\xDF\xB5\xD7\xF7" "1"), "\xDF\xB5\xD7\xF7" "1");

  EXPECT_EQ(OemUpper("stra\xE1" "e \x84\x94\x81\x82"), "STRA\xE1" "E \x8E\x99\x9A\x90");
  EXPECT_EQ(OemLower("\x8E\x99\x9A\x90"), "\x84\x94\x81\x82");
  // ÿ has no upper case in 850 and box drawing no case at all: they stay.
  EXPECT_EQ(OemUpper("\x98\xC9"), "\x98\xC9");

  EXPECT_EQ(AsciiUpper("stra\xDF" "e \xE4"), "STRA\xDF" "E \xE4");
  EXPECT_EQ(AsciiLower("STRASSE \xC4"), "strasse \xC4");
}

TEST(CodePageTest, ChangesCaseInPlaceAsInACopy) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<char>(i);
  const struct {
    std::string (*copy)(std::string_view);
    void (*inPlace)(char*, size_t);
  } conversions[] = {{AnsiUpper, AnsiUpperInPlace},
                     {AnsiLower, AnsiLowerInPlace},
                     {OemUpper, OemUpperInPlace},
                     {OemLower, OemLowerInPlace}};
  for (const auto& c : conversions) {
    std::string text = all;
    c.inPlace(text.data(), text.size());
    EXPECT_EQ(text, c.copy(all));
  }
  EXPECT_EQ(AnsiUpper("stra\xDF" "e \xE4"), "STRA\xDF" "E \xC4");
}

// The in-place ANSI case changes take ASCII eight bytes at a time; on text
// of every length and mix of ASCII and other bytes they agree with the table.
TEST(CodePageTest, ChangesCaseInPlaceAsTheTableOnMixedText) {
  std::mt19937 random(1252);
  const std::string ascii = "aAzZ@[`{09 ~mM";
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 40, ' ');
    const bool someHigh = random() % 2 == 0;
    for (char& c : text) {
      c = someHigh && random() % 8 == 0 ? static_cast<char>(0x80 + random() % 128)
          : random() % 2 == 0           ? ascii[random() % ascii.size()]
                                        : static_cast<char>(random() % 128);
    }
    std::string upper = text;
    AnsiUpperInPlace(upper.data(), upper.size());
    EXPECT_EQ(upper, AnsiUpper(text));
    std::string lower = text;
    AnsiLowerInPlace(lower.data(), lower.size());
    EXPECT_EQ(lower, AnsiLower(text));
  }
}

TEST(CodePageTest, ConvertsBetweenAnsiAndUtf8) {
  EXPECT_EQ(AnsiToUtf8("\xC4pfel \x80 \x84"), "Äpfel € „");
  EXPECT_EQ(Utf8ToAnsi("Äpfel € „"), "\xC4pfel \x80 \x84");
  EXPECT_EQ(Utf8ToAnsi("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xFC\xDF" "e");

  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);

  // Characters outside 1252 and malformed bytes.
  EXPECT_EQ(Utf8ToAnsi("ı→😀"), "???");
  EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");              // cut off
  EXPECT_EQ(Utf8ToAnsi("\xC0\xAF" "b"), "??b");      // overlong '/'
  EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80"), "???");      // surrogate
  EXPECT_EQ(Utf8ToAnsi("\xFF" "x"), "?x");
}

}  // namespace
}  // namespace platform
