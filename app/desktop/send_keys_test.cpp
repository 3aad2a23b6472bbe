#include "app/desktop/send_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "app/desktop/virtual_keys.h"

namespace rure::desktop {
namespace {

KeyEvent Down(uint8_t key) { return {kWmKeyDown, key}; }
KeyEvent Up(uint8_t key) { return {kWmKeyUp, key}; }
KeyEvent SysDown(uint8_t key) { return {kWmSysKeyDown, key}; }
KeyEvent SysUp(uint8_t key) { return {kWmSysKeyUp, key}; }

TEST(SendKeysParseTest, TokensBecomeKeyEvents) {
  const struct {
    std::string keys;
    KeyQueue queue;
  } cases[] = {
      {"^C", {Down(kVkControl), Down('C'), Up('C'), Up(kVkControl)}},
      // Shift of the character itself is not pressed while Ctrl is held.
      {"^c", {Down(kVkControl), Down('C'), Up('C'), Up(kVkControl)}},
      {"{ENTER}", {Down(kVkReturn), Up(kVkReturn)}},
      {"{enter}", {Down(kVkReturn), Up(kVkReturn)}},
      {"~", {Down(kVkReturn), Up(kVkReturn)}},
      {"a", {Down('A'), Up('A')}},
      {"A", {Down(kVkShift), Down('A'), Up('A'), Up(kVkShift)}},
      {"+a", {Down(kVkShift), Down('A'), Up('A'), Up(kVkShift)}},
      // Alt with a letter: system-key messages for Alt and the letter.
      {"%a", {SysDown(kVkMenu), SysDown('A'), SysUp('A'), SysUp(kVkMenu)}},
      // Alt with a key that is no letter: only Alt itself is a system key.
      {"%{F4}", {SysDown(kVkMenu), Down(kVkF1 + 3), Up(kVkF1 + 3), SysUp(kVkMenu)}},
      // Alt and Ctrl: the letter is an ordinary key; the order of the
      // modifiers is Alt, Ctrl, Shift down and Shift, Ctrl, Alt up.
      {"%^x",
       {SysDown(kVkMenu), Down(kVkControl), Down('X'), Up('X'), Up(kVkControl), SysUp(kVkMenu)}},
      {"%+x",
       {SysDown(kVkMenu), Down(kVkShift), SysDown('X'), SysUp('X'), Up(kVkShift),
        SysUp(kVkMenu)}},
      // Modifiers hold for one key only.
      {"^ab", {Down(kVkControl), Down('A'), Up('A'), Up(kVkControl), Down('B'), Up('B')}},
      {"{{}", {Down(kVkShift), Down(kVkOemOpenBracket), Up(kVkOemOpenBracket), Up(kVkShift)}},
      {"{}}",
       {Down(kVkShift), Down(kVkOemCloseBracket), Up(kVkOemCloseBracket), Up(kVkShift)}},
      {"{BS}{bksp}", {Down(kVkBack), Up(kVkBack), Down(kVkBack), Up(kVkBack)}},
      {"{SCROLLLOCK}{F12}", {Down(kVkScroll), Up(kVkScroll), Down(123), Up(123)}},
      {"{PgDn}{PGUP}", {Down(kVkNext), Up(kVkNext), Down(kVkPrior), Up(kVkPrior)}},
      {"1 ", {Down('1'), Up('1'), Down(kVkSpace), Up(kVkSpace)}},
      {"!", {Down(kVkShift), Down('1'), Up('1'), Up(kVkShift)}},
      {"", {}},
      {"^", {}},  // a modifier without a key sends nothing
  };
  for (const auto& c : cases) {
    const ParsedKeys parsed = ParseSendKeys(c.keys);
    EXPECT_EQ(parsed.error, "") << c.keys;
    EXPECT_EQ(parsed.queue, c.queue) << c.keys;
  }
}

TEST(SendKeysParseTest, WrongTokensGiveTheirErrorAndNoEvents) {
  const struct {
    std::string keys;
    std::string error;
  } cases[] = {
      {"{NOSUCHKEY}", kInvalidToken},
      {"a{F13}", kInvalidToken},
      {"{ENTER", kNoClosingBrace},
      {"{", kNoClosingBrace},
      {"{}", kNoClosingBrace},
      // Twelve characters followed by "}" are a name (unknown); twelve
      // without "}" after them are not.
      {"{ABCDEFGHIJKL}", kInvalidToken},
      {"{ABCDEFGHIJKLM}", kNoClosingBrace},
      {"{a}", kInvalidToken},
      {"x\xe4", kInvalidToken},  // no key of the keyboard types it
  };
  for (const auto& c : cases) {
    const ParsedKeys parsed = ParseSendKeys(c.keys);
    EXPECT_EQ(parsed.error, c.error) << c.keys;
    EXPECT_TRUE(parsed.queue.empty()) << c.keys;
  }
}

TEST(SendKeysParseTest, EveryKeyNameIsKnownInAnyCase) {
  const struct {
    const char* name;
    uint8_t key;
  } names[] = {
      {"BACKSPACE", 8}, {"BKSP", 8},        {"BS", 8},         {"CAPS", 20},
      {"CAPSLOCK", 20}, {"CLEAR", 12},      {"DEL", 46},       {"DELETE", 46},
      {"DOWN", 40},     {"END", 35},        {"ENTER", 13},     {"ESC", 27},
      {"ESCAPE", 27},   {"HOME", 36},       {"INS", 45},       {"INSERT", 45},
      {"LEFT", 37},     {"NUM", 144},       {"NUMLOCK", 144},  {"PAGEDOWN", 34},
      {"PGDN", 34},     {"PAGEUP", 33},     {"PGUP", 33},      {"RIGHT", 39},
      {"SCROLL", 145},  {"SCROLLLOCK", 145}, {"TAB", 9},       {"UP", 38},
  };
  for (const auto& n : names) {
    EXPECT_EQ(NamedKey(n.name), n.key) << n.name;
    std::string lower = n.name;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(NamedKey(lower), n.key) << lower;
  }
  for (int f = 1; f <= 12; ++f) {
    EXPECT_EQ(NamedKey("F" + std::to_string(f)), 111 + f);
  }
  EXPECT_EQ(NamedKey("F0"), 0);
  EXPECT_EQ(NamedKey(""), 0);
}

// Records what it is given; may answer with another outcome or call back
// into the sender while it plays.
class RecordingPlayer : public KeyPlayer {
 public:
  Outcome Play(const KeyQueue& queue) override {
    played.push_back(queue);
    if (duringPlayback) duringPlayback();
    return outcome;
  }
  std::vector<KeyQueue> played;
  Outcome outcome = Outcome::kPlayed;
  std::function<void()> duringPlayback;
};

TEST(KeySenderTest, ResultsAndTheirTexts) {
  RecordingPlayer player;
  KeySender sender(player);
  EXPECT_EQ(sender.SendKeys("^C"), kSendKeysStarted);
  ASSERT_EQ(player.played.size(), 1u);
  EXPECT_EQ(player.played[0].size(), 4u);

  EXPECT_EQ(sender.SendKeys(""), kSendKeysStarted);  // nothing to send
  EXPECT_EQ(sender.SendKeys("{BAD}"), kSendKeysInvalid);
  EXPECT_EQ(sender.LastError(), kInvalidToken);
  EXPECT_EQ(sender.SendKeys("{ENTER"), kSendKeysInvalid);
  EXPECT_EQ(sender.LastError(), kNoClosingBrace);
  EXPECT_EQ(player.played.size(), 1u);  // neither empty text nor errors played

  player.outcome = KeyPlayer::Outcome::kNoHook;
  EXPECT_EQ(sender.SendKeys("^C"), kSendKeysNoHook);
  EXPECT_EQ(sender.LastError(), kCouldNotSetHook);
  player.outcome = KeyPlayer::Outcome::kFailed;
  EXPECT_EQ(sender.SendKeys("^C"), kSendKeysFailed);
  EXPECT_FALSE(sender.PlaybackRunning());
}

TEST(KeySenderTest, NothingIsSentWhileAPlaybackRuns) {
  RecordingPlayer player;
  KeySender sender(player);
  int nestedResult = -1;
  player.duringPlayback = [&] {
    EXPECT_TRUE(sender.PlaybackRunning());
    nestedResult = sender.SendKeys("x");
  };
  EXPECT_EQ(sender.SendKeys("^C"), kSendKeysStarted);
  EXPECT_EQ(nestedResult, kSendKeysStarted);
  EXPECT_EQ(player.played.size(), 1u);
  EXPECT_FALSE(sender.PlaybackRunning());
  player.duringPlayback = nullptr;
  EXPECT_EQ(sender.SendKeys("x"), kSendKeysStarted);
  EXPECT_EQ(player.played.size(), 2u);
}

TEST(KeySenderTest, APlayerThatThrowsEndsThePlayback) {
  RecordingPlayer player;
  KeySender sender(player);
  player.duringPlayback = [] { throw std::runtime_error("display gone"); };
  EXPECT_EQ(sender.SendKeys("^C"), kSendKeysFailed);
  EXPECT_EQ(sender.LastError(), "display gone");
  EXPECT_FALSE(sender.PlaybackRunning());
}

}  // namespace
}  // namespace rure::desktop
