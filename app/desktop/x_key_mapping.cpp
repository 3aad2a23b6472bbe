/*
 * Translates between the virtual-key numbers that shortcut settings store and X keysyms, in both
 * directions, and builds the label a shortcut field shows. Ranges (letters, digits, keypad digits,
 * F1 to F24) are computed by offset; other keys come from kKeys, and kAlsoKeys adds keysyms that
 * only map back to a virtual key. XShortcutOf and ShortcutOfKeyPress wrap these lookups with the
 * modifier bits, and GrabVariants adds the lock bits a grab must cover.
 */
#include "app/desktop/x_key_mapping.h"

#include <X11/keysym.h>

#include <cstdio>

#include "app/desktop/virtual_keys.h"

namespace rure::desktop {
namespace {

// One named key: its virtual key, its keysym and its label. kAlsoKeys leaves the label null
// because ShortcutText reads only kKeys.
struct KeyPair {
  uint8_t virtualKey;
  unsigned long keysym;
  const char* name;  // shown in a shortcut field
};

// Keys other than letters, digits and F1 to F24.
constexpr KeyPair kKeys[] = {
    {kVkBack, XK_BackSpace, "Rücktaste"},
    {kVkTab, XK_Tab, "Tab"},
    {kVkClear, XK_Clear, "Clear"},
    {kVkReturn, XK_Return, "Eingabe"},
    {kVkShift, XK_Shift_L, "Umschalt"},
    {kVkControl, XK_Control_L, "Strg"},
    {kVkMenu, XK_Alt_L, "Alt"},
    {kVkPause, XK_Pause, "Pause"},
    {kVkCapital, XK_Caps_Lock, "Feststell"},
    {kVkEscape, XK_Escape, "Esc"},
    {kVkSpace, XK_space, "Leer"},
    {kVkPrior, XK_Prior, "Bild auf"},
    {kVkNext, XK_Next, "Bild ab"},
    {kVkEnd, XK_End, "Ende"},
    {kVkHome, XK_Home, "Pos1"},
    {kVkLeft, XK_Left, "Nach-links"},
    {kVkUp, XK_Up, "Nach-oben"},
    {kVkRight, XK_Right, "Nach-rechts"},
    {kVkDown, XK_Down, "Nach-unten"},
    {kVkInsert, XK_Insert, "Einfg"},
    {kVkDelete, XK_Delete, "Entf"},
    {kVkMultiply, XK_KP_Multiply, "Num *"},
    {kVkAdd, XK_KP_Add, "Num +"},
    {kVkSubtract, XK_KP_Subtract, "Num -"},
    {kVkDecimal, XK_KP_Decimal, "Num ,"},
    {kVkDivide, XK_KP_Divide, "Num /"},
    {kVkNumLock, XK_Num_Lock, "Num"},
    {kVkScroll, XK_Scroll_Lock, "Rollen"},
    {kVkOemSemicolon, XK_semicolon, ";"},
    {kVkOemPlus, XK_equal, "="},
    {kVkOemComma, XK_comma, ","},
    {kVkOemMinus, XK_minus, "-"},
    {kVkOemPeriod, XK_period, "."},
    {kVkOemSlash, XK_slash, "/"},
    {kVkOemGrave, XK_grave, "`"},
    {kVkOemOpenBracket, XK_bracketleft, "["},
    {kVkOemBackslash, XK_backslash, "\\"},
    {kVkOemCloseBracket, XK_bracketright, "]"},
    {kVkOemQuote, XK_apostrophe, "'"},
};

// Keysyms that also mean one of the keys above: the right-hand modifiers,
// the keypad's own Enter, and the shifted forms of the US punctuation.
constexpr KeyPair kAlsoKeys[] = {
    {kVkShift, XK_Shift_R, nullptr},       {kVkControl, XK_Control_R, nullptr},
    {kVkMenu, XK_Alt_R, nullptr},          {kVkMenu, XK_Meta_L, nullptr},
    {kVkReturn, XK_KP_Enter, nullptr},     {kVkTab, XK_ISO_Left_Tab, nullptr},
    {kVkOemSemicolon, XK_colon, nullptr},  {kVkOemPlus, XK_plus, nullptr},
    {kVkOemComma, XK_less, nullptr},       {kVkOemMinus, XK_underscore, nullptr},
    {kVkOemPeriod, XK_greater, nullptr},   {kVkOemSlash, XK_question, nullptr},
    {kVkOemGrave, XK_asciitilde, nullptr}, {kVkOemOpenBracket, XK_braceleft, nullptr},
    {kVkOemBackslash, XK_bar, nullptr},    {kVkOemCloseBracket, XK_braceright, nullptr},
    {kVkOemQuote, XK_quotedbl, nullptr},
};

// F1 to F24 inclusive: 135 - 112 + 1 = 24 keys.
constexpr int kFunctionKeys = kVkF24 - kVkF1 + 1;

}  // namespace

unsigned long KeysymOfVirtualKey(uint8_t virtualKey) {
  // Letter virtual keys are upper case ASCII but give the lower case keysym: 'W' (87) gives XK_w.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
  if (virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad0 + 9) {
    return XK_KP_0 + (virtualKey - kVkNumpad0);
  }
  if (virtualKey >= kVkF1 && virtualKey <= kVkF24) return XK_F1 + (virtualKey - kVkF1);
  for (const KeyPair& key : kKeys) {
    if (key.virtualKey == virtualKey) return key.keysym;
  }
  return 0;
}

uint8_t VirtualKeyOfKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<uint8_t>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<uint8_t>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<uint8_t>(keysym);
  // Shift and a digit gives a punctuation keysym on most layouts; the
  // shortcut still names the digit's key.
  constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  for (int digit = 0; digit < 10; ++digit) {
    // The cast through unsigned char compares against the Latin-1 keysym, which for these ASCII
    // characters equals the character code.
    if (keysym == static_cast<unsigned char>(kShiftedDigits[digit])) {
      return static_cast<uint8_t>('0' + digit);
    }
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
    return static_cast<uint8_t>(kVkNumpad0 + (keysym - XK_KP_0));
  }
  if (keysym >= XK_F1 && keysym < XK_F1 + kFunctionKeys) {
    return static_cast<uint8_t>(kVkF1 + (keysym - XK_F1));
  }
  for (const KeyPair& key : kKeys) {
    if (key.keysym == keysym) return key.virtualKey;
  }
  // kAlsoKeys is searched only here and never in KeysymOfVirtualKey, so each virtual key still has
  // exactly one keysym going out.
  for (const KeyPair& key : kAlsoKeys) {
    if (key.keysym == keysym) return key.virtualKey;
  }
  return 0;
}

std::optional<XShortcut> XShortcutOf(int32_t code) {
  // Only the low byte is the key, and bits 13 to 15 carry the modifiers; other bits are ignored.
  // Example: 16471 = 16384 + 87 gives XK_w with Control.
  const unsigned long keysym = KeysymOfVirtualKey(static_cast<uint8_t>(code & 0xFF));
  if (keysym == 0) return std::nullopt;
  XShortcut shortcut{keysym, 0};
  if (code & kShortcutShift) shortcut.modifiers |= kXShiftMask;
  if (code & kShortcutCtrl) shortcut.modifiers |= kXControlMask;
  if (code & kShortcutAlt) shortcut.modifiers |= kXAltMask;
  return shortcut;
}

int32_t ShortcutOfKeyPress(unsigned long keysym, unsigned state) {
  const uint8_t key = VirtualKeyOfKeysym(keysym);
  if (key == 0) return 0;
  int32_t code = key;
  // Only Shift, Control and Mod1 are read from the state, so Lock, Mod2 and button bits leave the
  // code unchanged.
  if (state & kXShiftMask) code |= kShortcutShift;
  if (state & kXControlMask) code |= kShortcutCtrl;
  if (state & kXAltMask) code |= kShortcutAlt;
  return code;
}

std::vector<unsigned> GrabVariants(unsigned modifiers, unsigned numLockMask) {
  std::vector<unsigned> variants{modifiers, modifiers | kXLockMask};
  // When Num Lock sits on Lock itself, the two extra variants would repeat the first two, so they
  // are skipped. Example: Control (4) with mask 16 gives 4, 6, 20 and 22.
  if (numLockMask != 0 && numLockMask != kXLockMask) {
    variants.push_back(modifiers | numLockMask);
    variants.push_back(modifiers | numLockMask | kXLockMask);
  }
  return variants;
}

std::string ShortcutText(int32_t code) {
  const uint8_t key = static_cast<uint8_t>(code & 0xFF);
  if (key == 0) return "Keine";
  std::string text;
  if (code & kShortcutCtrl) text += "Strg + ";
  if (code & kShortcutShift) text += "Umschalt + ";
  if (code & kShortcutAlt) text += "Alt + ";
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    text += static_cast<char>(key);
  } else if (key >= kVkNumpad0 && key <= kVkNumpad0 + 9) {
    text += "Num " + std::to_string(key - kVkNumpad0);
  } else if (key >= kVkF1 && key <= kVkF24) {
    text += "F" + std::to_string(key - kVkF1 + 1);
  } else {
    const char* name = nullptr;
    // The loop always runs to the end, so the last matching entry's name wins.
    for (const KeyPair& pair : kKeys) {
      if (pair.virtualKey == key) name = pair.name;
    }
    if (name != nullptr) {
      text += name;
    } else {
      char number[16];
      // A key without a name is shown by its number, e.g. 255 as "Taste 255"; 16 bytes hold that
      // text for any 8-bit value.
      std::snprintf(number, sizeof number, "Taste %u", key);
      text += number;
    }
  }
  return text;
}

}  // namespace rure::desktop
