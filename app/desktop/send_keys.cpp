#include "app/desktop/send_keys.h"

#include <cctype>
#include <exception>
#include <optional>

#include "app/desktop/virtual_keys.h"

namespace rure::desktop {
namespace {

struct KeyName {
  const char* name;
  uint8_t virtualKey;
};

// The names a key may be given between braces. "DOWN" is listed twice, as
// it always was; the first entry answers.
constexpr KeyName kKeyNames[] = {
    {"BACKSPACE", kVkBack},  {"BKSP", kVkBack},         {"BS", kVkBack},
    {"CAPS", kVkCapital},    {"CAPSLOCK", kVkCapital},  {"CLEAR", kVkClear},
    {"DEL", kVkDelete},      {"DELETE", kVkDelete},     {"DOWN", kVkDown},
    {"DOWN", kVkDown},       {"END", kVkEnd},           {"ENTER", kVkReturn},
    {"ESC", kVkEscape},      {"ESCAPE", kVkEscape},     {"HOME", kVkHome},
    {"INS", kVkInsert},      {"INSERT", kVkInsert},     {"LEFT", kVkLeft},
    {"NUM", kVkNumLock},     {"NUMLOCK", kVkNumLock},   {"PAGEDOWN", kVkNext},
    {"PGDN", kVkNext},       {"PAGEUP", kVkPrior},      {"PGUP", kVkPrior},
    {"RIGHT", kVkRight},     {"SCROLL", kVkScroll},     {"SCROLLLOCK", kVkScroll},
    {"TAB", kVkTab},         {"UP", kVkUp},             {"F1", kVkF1},
    {"F2", kVkF1 + 1},       {"F3", kVkF1 + 2},         {"F4", kVkF1 + 3},
    {"F5", kVkF1 + 4},       {"F6", kVkF1 + 5},         {"F7", kVkF1 + 6},
    {"F8", kVkF1 + 7},       {"F9", kVkF1 + 8},         {"F10", kVkF1 + 9},
    {"F11", kVkF1 + 10},     {"F12", kVkF1 + 11},
};
static_assert(std::size(kKeyNames) == 41);

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// A key event is a system-key event when it is the Alt key itself, or a
// letter while Alt is held without Ctrl.
bool IsSystemKey(uint8_t key, const Modifiers& held) {
  if (key == kVkMenu) return true;
  return key >= 'A' && key <= 'Z' && held.alt && !held.ctrl;
}

void Queue(KeyQueue& queue, uint8_t key, bool down, const Modifiers& held) {
  const bool system = IsSystemKey(key, held);
  const uint32_t message = down ? (system ? kWmSysKeyDown : kWmKeyDown)
                                : (system ? kWmSysKeyUp : kWmKeyUp);
  queue.push_back({message, key});
}

// One key with its modifiers: Alt, Ctrl, then Shift (only without Ctrl)
// go down, the key goes down and up, and the pressed modifiers come up in
// the order Shift, Ctrl, Alt.
void QueueKey(KeyQueue& queue, uint8_t key, const Modifiers& held) {
  const bool shift = held.shift && !held.ctrl;
  if (held.alt) Queue(queue, kVkMenu, true, held);
  if (held.ctrl) Queue(queue, kVkControl, true, held);
  if (shift) Queue(queue, kVkShift, true, held);
  Queue(queue, key, true, held);
  Queue(queue, key, false, held);
  if (shift) Queue(queue, kVkShift, false, held);
  if (held.ctrl) Queue(queue, kVkControl, false, held);
  if (held.alt) Queue(queue, kVkMenu, false, held);
}

// The key that types `c`, its needed modifiers added to those held.
bool QueueCharacter(KeyQueue& queue, char c, Modifiers held) {
  const std::optional<CharacterKey> key = KeyForCharacter(c);
  if (!key) return false;
  if (key->modifiers & kCharShift) held.shift = true;
  if (key->modifiers & kCharCtrl) held.ctrl = true;
  if (key->modifiers & kCharAlt) held.alt = true;
  QueueKey(queue, key->virtualKey, held);
  return true;
}

ParsedKeys Failure(const char* error) { return ParsedKeys{{}, error}; }

}  // namespace

uint8_t NamedKey(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const KeyName& entry : kKeyNames) {
    if (upper == entry.name) return entry.virtualKey;
  }
  return 0;
}

ParsedKeys ParseSendKeys(std::string_view keys) {
  ParsedKeys parsed;
  Modifiers held;
  size_t i = 0;
  while (i < keys.size()) {
    const char c = keys[i++];
    switch (c) {
      case '+':
        held.shift = true;
        continue;
      case '^':
        held.ctrl = true;
        continue;
      case '%':
        held.alt = true;
        continue;
      case '~':
        QueueKey(parsed.queue, kVkReturn, held);
        break;
      case '{': {
        // The name runs to the next "}"; a brace right after "{" is the
        // name itself ("{{}", "{}}").
        std::string name;
        bool closed = false;
        while (i < keys.size()) {
          const char n = keys[i];
          if (n == '}' && !name.empty()) {
            closed = true;
            ++i;
            break;
          }
          if (name.size() == kMaxKeyNameLength) break;
          name += n;
          ++i;
        }
        if (!closed) return Failure(kNoClosingBrace);
        if (name == "{" || name == "}") {
          if (!QueueCharacter(parsed.queue, name[0], held)) return Failure(kInvalidToken);
          break;
        }
        const uint8_t key = NamedKey(name);
        if (key == 0) return Failure(kInvalidToken);
        QueueKey(parsed.queue, key, held);
        break;
      }
      default:
        if (!QueueCharacter(parsed.queue, c, held)) return Failure(kInvalidToken);
        break;
    }
    held = Modifiers{};
  }
  return parsed;
}

int KeySender::SendKeys(std::string_view keys) {
  lastError_.clear();
  if (keys.empty() || running_) return kSendKeysStarted;
  try {
    ParsedKeys parsed = ParseSendKeys(keys);
    if (!parsed.error.empty()) {
      lastError_ = parsed.error;
      return kSendKeysInvalid;
    }
    running_ = true;
    KeyPlayer::Outcome outcome;
    try {
      outcome = player_.Play(parsed.queue);
    } catch (...) {
      running_ = false;
      throw;
    }
    running_ = false;
    switch (outcome) {
      case KeyPlayer::Outcome::kPlayed:
        return kSendKeysStarted;
      case KeyPlayer::Outcome::kNoHook:
        lastError_ = kCouldNotSetHook;
        return kSendKeysNoHook;
      case KeyPlayer::Outcome::kFailed:
        break;
    }
  } catch (const std::exception& error) {
    lastError_ = error.what();
  }
  return kSendKeysFailed;
}

}  // namespace rure::desktop
