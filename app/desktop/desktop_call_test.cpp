#include "app/desktop/desktop_call.h"

#include <gtest/gtest.h>

namespace rure::desktop {
namespace {

TEST(DesktopCallTest, ShowAndCaptureWithTheirErrors) {
  using Kind = DesktopCall::Kind;
  const struct {
    std::vector<std::string> arguments;
    Kind kind;
    int side;
    bool error;
  } cases[] = {
      {{}, Kind::kNone, 0, false},
      {{"newservice"}, Kind::kNone, 0, false},
      {{"--lookup", "Haus"}, Kind::kNone, 0, false},  // the terminal lookup's
      {{"--show"}, Kind::kShow, 0, false},
      {{"--capture", "1"}, Kind::kCapture, 1, false},
      {{"--capture", "2"}, Kind::kCapture, 2, false},
      {{"--capture=2"}, Kind::kCapture, 2, false},
      {{"--capture"}, Kind::kNone, 0, true},
      {{"--capture", "3"}, Kind::kNone, 0, true},
      {{"--capture", "12"}, Kind::kNone, 0, true},
      {{"--capture="}, Kind::kNone, 0, true},
      {{"--capture", "1", "x"}, Kind::kNone, 0, true},
      {{"--show", "now"}, Kind::kNone, 0, true},
  };
  for (const auto& c : cases) {
    const DesktopCall call = ParseDesktopCall(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(call.kind, c.kind) << shown;
    EXPECT_EQ(call.side, c.side) << shown;
    EXPECT_EQ(!call.error.empty(), c.error) << shown << call.error;
  }
}

}  // namespace
}  // namespace rure::desktop
