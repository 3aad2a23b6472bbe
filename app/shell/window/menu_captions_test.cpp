#include "app/shell/window/menu_captions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
TEST(AccessKeysTest, LaterCaptionsGiveWayToEarlierOnes) {
  const struct {
    std::vector<std::string> captions;
    std::vector<std::string> unique;
  } kCases[] = {
      // The German window: "D&atei" meets "Filter &an" and moves on.
      {{"&Deutsch", "&Englisch", "Filter &an", "Filter a&us", "D&atei", "E&xtras"},
       {"&Deutsch", "&Englisch", "Filter &an", "Filter a&us", "Da&tei", "E&xtras"}},
      // Case does not matter, also for accented letters; a letter held by a
      // later caption is not taken either.
      {{"&Sprache", "&suchen", "S&peak"}, {"&Sprache", "s&uchen", "S&peak"}},
      {{"&\xC4nderung", "&\xE4hnlich", "&Hilfe"}, {"&\xC4nderung", "\xE4h&nlich", "&Hilfe"}},
      {{"&Ab", "&Ab"}, {"&Ab", "A&b"}},
      // No free letter: the caption goes without a key. "&&" is no key.
      {{"&A", "&B", "&AB"}, {"&A", "&B", "AB"}},
      {{"Save && &quit", "Fish && &quick"}, {"Save && &quit", "&Fish && quick"}},
      {{"no key", "&Other"}, {"no key", "&Other"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> captions = c.captions;
    MakeAccessKeysUnique(captions);
    EXPECT_EQ(captions, c.unique) << c.captions.back();
  }
  EXPECT_EQ(AccessKeyOf("Filter &An"), 'a');
  EXPECT_EQ(AccessKeyOf("A && B"), 0);
  EXPECT_EQ(AccessKeyOf("&"), 0);
}

}  // namespace rure::shell
