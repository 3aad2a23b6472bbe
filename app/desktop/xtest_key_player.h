// Replays a keystroke queue through the XTest extension: each virtual key
// becomes the key code of its keysym, pressed or released as the queue says,
// and reaches the window that has the keyboard focus.
#pragma once

#include "app/desktop/send_keys.h"

typedef struct _XDisplay Display;

namespace rure::desktop {

class XTestKeyPlayer : public KeyPlayer {
 public:
  XTestKeyPlayer() = default;
  ~XTestKeyPlayer() override;
  XTestKeyPlayer(const XTestKeyPlayer&) = delete;
  XTestKeyPlayer& operator=(const XTestKeyPlayer&) = delete;

  // kNoHook without an X display or without the XTest extension; kFailed
  // when a key has no key code on this keyboard (nothing is pressed then).
  Outcome Play(const KeyQueue& queue) override;

 private:
  bool Connect();
  Display* display_ = nullptr;
};

}  // namespace rure::desktop
