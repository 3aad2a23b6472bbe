#include "app/shell/window/menu_captions.h"

#include <gtest/gtest.h>

namespace rure::shell {
namespace {

TEST(GermanFileMenuCaptionTest, MovesTheAccessKeyBehindTheFirstLetter) {
  EXPECT_EQ(GermanFileMenuCaption("&Datei"), "D&atei");
  EXPECT_EQ(GermanFileMenuCaption("Da&tei"), "D&atei");
  EXPECT_EQ(GermanFileMenuCaption("Datei"), "D&atei");
  EXPECT_EQ(GermanFileMenuCaption("&&D&atei"), "D&atei");
  // Too short for a second letter: no access key.
  EXPECT_EQ(GermanFileMenuCaption("&D"), "D");
  EXPECT_EQ(GermanFileMenuCaption(""), "");
}

}  // namespace
}  // namespace rure::shell
