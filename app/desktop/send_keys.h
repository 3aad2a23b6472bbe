// SendKeys: a text of keystroke tokens becomes a queue of key events that a
// player replays into the window in front. "+", "^" and "%" hold Shift,
// Ctrl and Alt for the next key, "~" is Enter, "{NAME}" a named key and any
// other character the key that types it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rure::desktop {

struct KeyEvent {
  uint32_t message = 0;  // kWmKeyDown, kWmKeyUp, kWmSysKeyDown or kWmSysKeyUp
  uint8_t virtualKey = 0;
  bool operator==(const KeyEvent&) const = default;
};
using KeyQueue = std::vector<KeyEvent>;

// Results of SendKeys.
inline constexpr int kSendKeysStarted = 0;  // also for an empty text or while a playback runs
inline constexpr int kSendKeysNoHook = 1;   // the keystrokes could not be replayed
inline constexpr int kSendKeysInvalid = 2;  // a token is wrong
inline constexpr int kSendKeysFailed = 3;   // any other failure

inline constexpr const char* kInvalidToken = "Invalid token!";
inline constexpr const char* kNoClosingBrace = "No closing brace!";
inline constexpr const char* kCouldNotSetHook = "Could not set hook!";

// A key name between braces has at most this many characters before "}".
inline constexpr size_t kMaxKeyNameLength = 12;

struct ParsedKeys {
  KeyQueue queue;
  std::string error;  // empty, kInvalidToken or kNoClosingBrace; the queue is empty then
};

// Parses `keys` from left to right into key events.
ParsedKeys ParseSendKeys(std::string_view keys);

// The virtual key of a name between braces (upper-cased before the
// comparison), or 0 for an unknown name.
uint8_t NamedKey(std::string_view name);

// Replays a queue of key events into the window in front.
class KeyPlayer {
 public:
  enum class Outcome { kPlayed, kNoHook, kFailed };
  virtual ~KeyPlayer() = default;
  virtual Outcome Play(const KeyQueue& queue) = 0;
};

// SendKeys with its player; one playback at a time.
class KeySender {
 public:
  explicit KeySender(KeyPlayer& player) : player_(player) {}

  // One of the kSendKeys results; the text of a failure is LastError().
  int SendKeys(std::string_view keys);
  const std::string& LastError() const { return lastError_; }
  bool PlaybackRunning() const { return running_; }

 private:
  KeyPlayer& player_;
  bool running_ = false;
  std::string lastError_;
};

}  // namespace rure::desktop
