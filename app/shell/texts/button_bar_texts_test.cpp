/*
 * Checks ButtonBarCaptionsOf for every layout in every language in range, then spot-checks single
 * words and the fallback for a language out of range.
 */
#include "app/shell/texts/button_bar_texts.h"

#include <gtest/gtest.h>

namespace rure::shell {
namespace {

// Checks every layout, not only single-button ones: the right caption is never empty, and the left
// caption is empty exactly for laOk and laSchliessen.
TEST(ButtonBarTextsTest, SingleButtonLayoutsHaveNoLeftCaption) {
  const tLayout layouts[] = {laOkAbbrechen,          laJaNein,           laOk,
                             laSchliessen,           laWiederholenAbbrechen,
                             laDruckenAbbrechen,     laWiederholenIgnorieren};
  for (tLayout layout : layouts) {
    // Iterates as int and casts back, so every value between the bounds is covered.
    for (int language = dialog_texts::lcDeutsch; language <= dialog_texts::lcSvensk; ++language) {
      ButtonBarCaptions captions =
          ButtonBarCaptionsOf(layout, static_cast<dialog_texts::TLanguage>(language));
      EXPECT_FALSE(captions.right.empty()) << layout << " " << language;
      EXPECT_EQ(captions.left.empty(), layout == laOk || layout == laSchliessen)
          << layout << " " << language;
    }
  }
}

TEST(ButtonBarTextsTest, CaptionsFollowTheLanguage) {
  EXPECT_EQ(ButtonBarCaptionsOf(laJaNein, dialog_texts::lcDeutsch).left, "Ja");
  EXPECT_EQ(ButtonBarCaptionsOf(laJaNein, dialog_texts::lcNederlands).right, "Nee");
  // The split literal keeps the hex escape from taking in the "e" that follows it.
  EXPECT_EQ(ButtonBarCaptionsOf(laSchliessen, dialog_texts::lcDeutsch).right, "Schlie\xDF" "en");
  EXPECT_EQ(ButtonBarCaptionsOf(laWiederholenIgnorieren, dialog_texts::lcFrancais).left,
            "R\xE9p\xE9ter");
  EXPECT_EQ(ButtonBarCaptionsOf(laOkAbbrechen, dialog_texts::lcSvensk).right, "Avbryt");
  // A language value from nowhere falls back to German.
  EXPECT_EQ(ButtonBarCaptionsOf(laDruckenAbbrechen, static_cast<dialog_texts::TLanguage>(9)).left,
            "Drucken");
}

}  // namespace
}  // namespace rure::shell
