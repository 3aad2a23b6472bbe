/*
 * Checks a written list byte by byte against the layout, checks that it reads back unchanged,
 * including an empty list, and checks that each kind of damaged input is refused with its own
 * message.
 */
#include "app/toolkit/bitmap_list_file.h"

#include <gtest/gtest.h>

namespace rure::toolkit {
namespace {

TEST(BitmapListFileTest, WritesTheDocumentedLayoutAndReadsItBack) {
  const std::vector<std::string> pieces = {"ab", "", std::string(300, 'x')};
  const std::string bytes = WriteBitmapList(pieces);
  // The magic, a count of 3, the first length of 2, and then "ab".
  EXPECT_EQ(bytes.substr(0, 12), std::string("BML1\x03\x00\x02\x00\x00\x00" "ab", 12));
  // The empty piece's length of 0, followed by 300 in little-endian order.
  EXPECT_EQ(bytes.substr(12, 8), std::string("\x00\x00\x00\x00\x2c\x01\x00\x00", 8));
  // 4 + 2 + 12 + 2 + 300 = 320 bytes in all.
  EXPECT_EQ(bytes.size(), 4u + 2 + 3 * 4 + 2 + 300);
  EXPECT_EQ(ParseBitmapList(bytes), pieces);
  EXPECT_EQ(ParseBitmapList(WriteBitmapList({})), std::vector<std::string>{});
}

TEST(BitmapListFileTest, DamagedFilesAreRefused) {
  const std::string good = WriteBitmapList({"abc", "de"});
  struct Case {
    std::string bytes;
    const char* error;
  };
  // Keeping 15 bytes leaves the first piece whole but only two bytes of the second length.
  // Dropping the final byte shortens "de" instead.
  const Case cases[] = {
      {"", "not a bitmap list"},
      {"BML1\x01", "not a bitmap list"},
      {"BMP1" + good.substr(4), "not a bitmap list"},
      {good.substr(0, good.size() - 1), "a piece reaches beyond the end"},
      {good.substr(0, 4 + 2 + 4 + 3 + 2), "a piece's length is cut off"},
      {good + "!", "bytes follow the last piece"},
      // A length near 4 GiB must not wrap around the bounds check.
      {std::string("BML1\x01\x00\xff\xff\xff\xff", 10) + "x", "a piece reaches beyond the end"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseBitmapList(c.bytes, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace rure::toolkit
