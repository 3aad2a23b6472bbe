// The status bar control through its window procedure: layout, colours on
// colour and plain displays, text and font, mouse notifications to the
// parent, and a failed creation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/frame/exports.h"
#include "driver/ui/filter_view_protocol.h"
#include "driver/ui/status_bar.h"
#include "platform/message_window.h"

namespace qrd::ui {
namespace {

// One message received by the parent window.
struct Received {
  int message;
  intptr_t wParam;
  intptr_t lParam;
};

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parent records every message it receives, so the bar's notifications can be checked
    // afterwards.
    parent_ = platform::RegisterMessageWindow(
        [](void* context, int message, intptr_t wParam, intptr_t lParam) {
          static_cast<std::vector<Received>*>(context)->push_back({message, wParam, lParam});
        },
        &received_);
  }
  void TearDown() override { platform::UnregisterMessageWindow(parent_); }

  // The defaults make a colour display (1024 wide, 768 high, 256 colours); the parent is 400 by
  // 300 and the char height of 14 gives a bar 24 high.
  void* Create(uint32_t style, int32_t numColours = 256, int32_t width = 1024) {
    StatusBarCreate create{};
    create.parent = parent_;
    create.style = style;
    create.id = kIdStatusBar;
    create.parentWidth = 400;
    create.parentHeight = 300;
    create.screenWidth = width;
    create.screenHeight = 768;
    create.numColours = numColours;
    create.charHeight = 14;
    return CreateStatusBar(create);
  }
  // The reference points into the bar's own paint block, so it is read before the bar is
  // destroyed.
  static const StatusBarPaint& Paint(void* bar) {
    return *reinterpret_cast<const StatusBarPaint*>(StatusBarWndProc(bar, kSbGetPaint, 0, 0));
  }

  void* parent_ = nullptr;
  std::vector<Received> received_;
};

TEST_F(StatusBarTest, DocksAtTheEdgeItsStyleNames) {
  void* bottom = Create(1);
  EXPECT_EQ(Paint(bottom).height, 24);
  EXPECT_EQ(Paint(bottom).width, 400);
  // 300 - 24 + 1 = 277.
  EXPECT_EQ(Paint(bottom).y, 300 - 24 + 1);
  void* top = Create(2);
  EXPECT_EQ(Paint(top).y, -1);
  void* free = Create(4);
  // Style 4 sets neither dock bit, so the layout position 120 becomes y.
  StatusBarWndProc(free, kSbLayout, 0, 120);
  EXPECT_EQ(Paint(free).y, 120);
  // The text sits inside the bar, 12 pixels in at the sides and 5 at top and bottom.
  EXPECT_EQ(Paint(bottom).textLeft, 12);
  EXPECT_EQ(Paint(bottom).textRight, 400 - 12);
  EXPECT_EQ(Paint(bottom).textTop, 5);
  EXPECT_EQ(Paint(bottom).textBottom, 24 - 5);
  for (void* bar : {bottom, top, free}) DestroyStatusBar(bar);
}

TEST_F(StatusBarTest, ColourMessagesReturnThePreviousValueOnlyOnAColourDisplay) {
  void* colour = Create(1);
  EXPECT_EQ(Paint(colour).frameStyle, 1000u);
  EXPECT_EQ(Paint(colour).background, kColourButtonFace);
  // The first set returns the initial button face, and the second returns the value set by the
  // first.
  EXPECT_EQ(StatusBarWndProc(colour, kSbSetBackground, 0, 0x123456), kColourButtonFace);
  EXPECT_EQ(StatusBarWndProc(colour, kSbSetBackground, 0, 0x654321), 0x123456);
  // The text colour starts at 0.
  EXPECT_EQ(StatusBarWndProc(colour, kSbSetTextColour, 0, 0xFF0000), 0);
  EXPECT_EQ(Paint(colour).textColour, 0xFF0000u);
  EXPECT_EQ(StatusBarWndProc(colour, kSbSetFrameStyle, 0, 1001), 1000);
  EXPECT_EQ(Paint(colour).frameStyle, 1001u);
  DestroyStatusBar(colour);
  // A display reporting -1 colours (more than a palette) does not count as
  // colour when compared as a signed number; neither does a small screen.
  for (void* plain : {Create(1, -1), Create(1, 256, 600), Create(1, 8)}) {
    EXPECT_EQ(Paint(plain).frameStyle, 1002u);
    EXPECT_EQ(Paint(plain).background, kColourWhite);
    // The argument comes back and the background stays white.
    EXPECT_EQ(StatusBarWndProc(plain, kSbSetBackground, 0, 0x123456), 0x123456);
    EXPECT_EQ(Paint(plain).background, kColourWhite);
    DestroyStatusBar(plain);
  }
}

TEST_F(StatusBarTest, TextAndFontFollowTheFlags) {
  void* bar = Create(1);
  std::string text = "Count number of items in filter";
  StatusBarWndProc(bar, kSbSetText, kTextBold | kTextUnderline, reinterpret_cast<intptr_t>(text.c_str()));
  // Overwriting the caller's buffer after the set shows that the bar holds its own copy.
  text.assign(text.size(), '#');  // the bar keeps a copy
  EXPECT_STREQ(Paint(bar).text, "Count number of items in filter");
  EXPECT_STREQ(Paint(bar).font.faceName, "System");
  // Bold raises the System font's weight from 400 to 700.
  EXPECT_EQ(Paint(bar).font.weight, 700);
  EXPECT_EQ(Paint(bar).font.underline, 1);
  EXPECT_EQ(Paint(bar).font.italic, 0);
  LogFont font{};
  font.height = 10;
  font.weight = 500;
  std::strcpy(font.faceName, "MS Sans Serif");
  StatusBarWndProc(bar, kSbSetFont, 0, reinterpret_cast<intptr_t>(&font));
  // The text's flags now apply to the custom font; its weight stays 500 because bold is not among
  // the flags.
  StatusBarWndProc(bar, kSbSetText, kTextItalic | kTextStrikeOut, reinterpret_cast<intptr_t>("x"));
  EXPECT_STREQ(Paint(bar).font.faceName, "MS Sans Serif");
  EXPECT_EQ(Paint(bar).font.weight, 500);
  EXPECT_EQ(Paint(bar).font.italic, 1);
  EXPECT_EQ(Paint(bar).font.strikeOut, 1);
  // A null font returns the bar to System.
  StatusBarWndProc(bar, kSbSetFont, 0, 0);
  EXPECT_STREQ(Paint(bar).font.faceName, "System");
  char small[4];
  // A buffer of 4 holds the 1-character text "x" and its terminator.
  EXPECT_EQ(StatusBarWndProc(bar, kWmGetText, sizeof small, reinterpret_cast<intptr_t>(small)), 1);
  EXPECT_STREQ(small, "x");
  DestroyStatusBar(bar);
}

TEST_F(StatusBarTest, MouseButtonsAreReportedToTheParent) {
  void* bar = Create(1);
  const uint32_t messages[] = {kWmLButtonUp, kWmLButtonDblClk, kWmMButtonUp,
                               kWmMButtonDblClk, kWmRButtonUp, kWmRButtonDblClk};
  for (uint32_t message : messages) platform::SendMessage(bar, static_cast<int>(message), 0, 0);
  ASSERT_EQ(received_.size(), 6u);
  for (size_t i = 0; i < received_.size(); ++i) {
    EXPECT_EQ(received_[i].message, static_cast<int>(kWmCommand));
    // The i-th button message arrives as code i + 1 in the high bits above the bar's id.
    EXPECT_EQ(received_[i].wParam, static_cast<intptr_t>(kIdStatusBar | ((i + 1) << 16)));
    EXPECT_EQ(received_[i].lParam, reinterpret_cast<intptr_t>(bar));
  }
  DestroyStatusBar(bar);
  // Destroy removed the state, so the bar's messages now return 0.
  EXPECT_EQ(StatusBarWndProc(bar, kSbGetPaint, 0, 0), 0) << "a destroyed bar is unknown";
}

TEST_F(StatusBarTest, FailedAllocationGivesNoWindow) {
  // Only the next create fails; the one after it succeeds.
  FailNextStatusBarAllocation();
  EXPECT_EQ(Create(1), nullptr);
  void* bar = Create(1);
  EXPECT_NE(bar, nullptr);
  DestroyStatusBar(bar);
}

}  // namespace
}  // namespace qrd::ui
