#include "driver/dbf/memo_text_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qrd::dbf {
namespace {

std::string Joined(std::string text) {
  text.resize(JoinSoftBreaks(text.data(), text.size()));
  return text;
}

TEST(MemoTextFormat, SoftLineBreaksBecomeSpaces) {
  EXPECT_EQ(Joined("Haus\x8D\nund\x8D\nHof"), "Haus und Hof");
  // Only the pair counts: a lone 0x8D or a hard line break stays.
  EXPECT_EQ(Joined("a\x8D" "b\r\nc\x8D"), "a\x8D" "b\r\nc\x8D");
  EXPECT_EQ(Joined(""), "");
}

TEST(MemoTextFormat, WrapsLinesAtTheWidth) {
  struct Case {
    const char* text;
    size_t width;
    const char* wrapped;
  } cases[] = {
      // No spaces: cut every width characters.
      {"aaaaaaaaaabbbbbbbbbbcccccccccc", 10, "aaaaaaaaaa\r\nbbbbbbbbbb\r\ncccccccccc"},
      // Cut back to the last space, which is dropped.
      {"der Hund und die Katze", 10, "der Hund\r\nund die\r\nKatze"},
      // A space right after a full-width line is the cut.
      {"abcdefghij klm", 10, "abcdefghij\r\nklm"},
      // Existing line ends are kept, and start a new count.
      {"kurz\r\nnoch eine Zeile hier", 10, "kurz\r\nnoch eine\r\nZeile hier"},
      {"zehn Zeich\r\nx", 10, "zehn Zeich\r\nx"},
      {"short", 10, "short"},
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapLines(c.text, std::strlen(c.text), c.width), c.wrapped) << c.text;
  }
}

}  // namespace
}  // namespace qrd::dbf
