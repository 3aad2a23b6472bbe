// The program's own connection to the X server for system-wide hotkeys:
// each shortcut is grabbed on the root window (with every Caps Lock and Num
// Lock state), and its key presses come back as shortcut codes. A grab the
// server refuses because another program holds the combination is not
// reported; the other shortcuts still work.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/desktop/x_key_mapping.h"

typedef struct _XDisplay Display;

namespace rure::desktop {

class XHotkeyConnection {
 public:
  // The process's connection, opened on first use; null when there is no X
  // display (a Wayland session without XWayland, a console).
  static XHotkeyConnection* Shared();

  ~XHotkeyConnection();
  XHotkeyConnection(const XHotkeyConnection&) = delete;
  XHotkeyConnection& operator=(const XHotkeyConnection&) = delete;

  // Readable when the server has sent something; then call TakePresses.
  int Descriptor() const;

  // Grabs a shortcut code; false when it has no X form or the server
  // refused every variant. Grabbing a code twice needs two releases.
  bool Grab(int32_t code);
  void Release(int32_t code);
  // Whether the code is grabbed by this connection now.
  bool IsGrabbed(int32_t code) const;

  // Reads what the server sent and returns the codes of grabbed shortcuts
  // pressed since the last call, in order. The keyboard grab a hotkey press
  // starts is ended at once, so that keystrokes replayed next reach the
  // window in front.
  std::vector<int32_t> TakePresses();

 private:
  explicit XHotkeyConnection(Display* display);
  bool GrabVariantsOf(const XShortcut& shortcut, bool grab);

  Display* display_;
  unsigned long root_;
  unsigned numLockMask_;
  std::map<int32_t, int> grabbed_;  // code -> how often it was grabbed
};

}  // namespace rure::desktop
