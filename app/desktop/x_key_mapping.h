// Shortcut codes and virtual keys on X11: a shortcut code (the virtual key
// in the low byte, 8192 Shift, 16384 Ctrl, 32768 Alt) becomes a keysym and a
// modifier mask for XGrabKey, and a key press of the X server becomes a
// shortcut code again. Plain C++: only X's constants are used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rure::desktop {

inline constexpr int32_t kShortcutShift = 8192;
inline constexpr int32_t kShortcutCtrl = 16384;
inline constexpr int32_t kShortcutAlt = 32768;

// X's modifier masks for Shift, Lock, Control and Mod1 (Alt).
inline constexpr unsigned kXShiftMask = 1u << 0;
inline constexpr unsigned kXLockMask = 1u << 1;
inline constexpr unsigned kXControlMask = 1u << 2;
inline constexpr unsigned kXAltMask = 1u << 3;

// The keysym of a virtual key (US keyboard), or 0 when it has none.
unsigned long KeysymOfVirtualKey(uint8_t virtualKey);

// The virtual key of a keysym, or 0; lower and upper case letters alike.
uint8_t VirtualKeyOfKeysym(unsigned long keysym);

struct XShortcut {
  unsigned long keysym = 0;
  unsigned modifiers = 0;  // kXShiftMask | kXControlMask | kXAltMask
  bool operator==(const XShortcut&) const = default;
};

// The X form of a shortcut code; none for code 0 or a key X has no keysym for.
std::optional<XShortcut> XShortcutOf(int32_t code);

// The shortcut code of a key press: its keysym and the state's Shift,
// Control and Alt; Caps Lock, Num Lock and the mouse buttons do not count.
int32_t ShortcutOfKeyPress(unsigned long keysym, unsigned state);

// The modifier masks one shortcut is grabbed with, so that it works whatever
// the state of Caps Lock and Num Lock (`numLockMask`, 0 when no modifier
// holds Num Lock).
std::vector<unsigned> GrabVariants(unsigned modifiers, unsigned numLockMask);

// The text a shortcut field shows: "Strg + Umschalt + Alt + W"; "Keine"
// for code 0.
std::string ShortcutText(int32_t code);

}  // namespace rure::desktop
