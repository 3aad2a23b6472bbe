/*
 * Owns one process-wide X connection that grabs hotkeys on the root window and turns their presses
 * back into shortcut codes. Grab and Release keep a count per code in grabbed_, so the server sees
 * only a code's first grab and its last release. GrabVariantsOf sends one XGrabKey or XUngrabKey
 * per Caps Lock and Num Lock variant while a temporary error handler records a refusal. Once the
 * descriptor is readable, TakePresses drains the pending events and reports only the codes still
 * in grabbed_.
 */
#include "app/desktop/x_hotkey_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <memory>

namespace rure::desktop {
namespace {

// Errors of this connection while grabbing: a BadAccess means another
// program holds the combination. Nothing is printed.
bool grabRefused = false;
// Every error is swallowed here; only BadAccess is recorded in grabRefused, which GrabVariantsOf
// clears before its requests and reads after them.
int NoteGrabError(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) grabRefused = true;
  return 0;
}

unsigned FindNumLockMask(Display* display) {
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  if (numLock == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  unsigned mask = 0;
  // Scans the eight modifier rows, each max_keypermod keycodes long, for Num Lock's keycode: a
  // match in row 4 gives mask 16. The first match ends the search; with no match the mask is 0.
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
        mask = 1u << modifier;
        break;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

XHotkeyConnection* XHotkeyConnection::Shared() {
  static std::unique_ptr<XHotkeyConnection> shared = []() -> std::unique_ptr<XHotkeyConnection> {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    return std::unique_ptr<XHotkeyConnection>(new XHotkeyConnection(display));
  }();
  return shared.get();
}

XHotkeyConnection::XHotkeyConnection(Display* display)
    : display_(display),
      root_(DefaultRootWindow(display)),
      numLockMask_(FindNumLockMask(display)) {
  XSelectInput(display_, root_, NoEventMask);
}

XHotkeyConnection::~XHotkeyConnection() { XCloseDisplay(display_); }

int XHotkeyConnection::Descriptor() const { return ConnectionNumber(display_); }

bool XHotkeyConnection::GrabVariantsOf(const XShortcut& shortcut, bool grab) {
  const KeyCode keycode = XKeysymToKeycode(display_, shortcut.keysym);
  if (keycode == 0) return false;
  // The first XSync flushes earlier requests so their errors don't reach NoteGrabError; the second
  // waits until every reply has arrived, so each refusal is seen before the previous handler comes
  // back.
  XSync(display_, False);
  grabRefused = false;
  XErrorHandler previous = XSetErrorHandler(NoteGrabError);
  for (unsigned modifiers : GrabVariants(shortcut.modifiers, numLockMask_)) {
    if (grab) {
      XGrabKey(display_, keycode, modifiers, root_, False, GrabModeAsync, GrabModeAsync);
    } else {
      XUngrabKey(display_, keycode, modifiers, root_);
    }
  }
  XSync(display_, False);
  XSetErrorHandler(previous);
  return !grabRefused;
}

bool XHotkeyConnection::Grab(int32_t code) {
  const std::optional<XShortcut> shortcut = XShortcutOf(code);
  if (!shortcut) return false;
  // A repeated grab only raises the count and sends no request.
  auto found = grabbed_.find(code);
  if (found != grabbed_.end()) {
    ++found->second;
    return true;
  }
  if (!GrabVariantsOf(*shortcut, true)) {
    // Some variants may have been taken: give back what was granted.
    GrabVariantsOf(*shortcut, false);
    return false;
  }
  grabbed_[code] = 1;
  return true;
}

void XHotkeyConnection::Release(int32_t code) {
  auto found = grabbed_.find(code);
  if (found == grabbed_.end()) return;
  // Only the last release ungrabs at the server; a code that was never grabbed is ignored.
  if (--found->second > 0) return;
  grabbed_.erase(found);
  if (const std::optional<XShortcut> shortcut = XShortcutOf(code)) {
    GrabVariantsOf(*shortcut, false);
  }
}

bool XHotkeyConnection::IsGrabbed(int32_t code) const { return grabbed_.count(code) != 0; }

std::vector<int32_t> XHotkeyConnection::TakePresses() {
  std::vector<int32_t> presses;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress) continue;
    XUngrabKeyboard(display_, CurrentTime);
    // The keysym at group 0, level 0 is used, so Shift+W reports XK_w and the Shift bit comes from
    // the state instead.
    const KeySym keysym = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(event.xkey.keycode),
                                             0, 0);
    const int32_t code = ShortcutOfKeyPress(keysym, event.xkey.state);
    if (grabbed_.count(code) != 0) presses.push_back(code);
  }
  XFlush(display_);
  return presses;
}

}  // namespace rure::desktop
