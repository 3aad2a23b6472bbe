/*
 * Plays a key queue through XTest on a connection opened by the first Play and kept until
 * destruction. Every key code is resolved before any event is sent; then each event becomes a fake
 * press or release.
 */
#include "app/desktop/xtest_key_player.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

#include "app/desktop/virtual_keys.h"
#include "app/desktop/x_key_mapping.h"

namespace rure::desktop {

XTestKeyPlayer::~XTestKeyPlayer() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool XTestKeyPlayer::Connect() {
  // An open display is reused. A display without XTest is closed again, so the next Play tries
  // anew.
  if (display_ != nullptr) return true;
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return false;
  int eventBase, errorBase, major, minor;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(display_);
    display_ = nullptr;
    return false;
  }
  return true;
}

KeyPlayer::Outcome XTestKeyPlayer::Play(const KeyQueue& queue) {
  if (!Connect()) return Outcome::kNoHook;
  // Every key code first, so that a key missing from this keyboard leaves
  // no key pressed.
  std::vector<KeyCode> codes;
  codes.reserve(queue.size());
  for (const KeyEvent& event : queue) {
    const unsigned long keysym = KeysymOfVirtualKey(event.virtualKey);
    const KeyCode code = keysym == 0 ? 0 : XKeysymToKeycode(display_, keysym);
    if (code == 0) return Outcome::kFailed;
    codes.push_back(code);
  }
  for (size_t i = 0; i < queue.size(); ++i) {
    // Both key-down messages, plain and system, press the key; any other message releases it.
    const bool down = queue[i].message == kWmKeyDown || queue[i].message == kWmSysKeyDown;
    XTestFakeKeyEvent(display_, codes[i], down ? True : False, CurrentTime);
  }
  // XSync sends the events and waits until the server has processed them.
  XSync(display_, False);
  return Outcome::kPlayed;
}

}  // namespace rure::desktop
