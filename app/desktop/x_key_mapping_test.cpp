/*
 * Tests the X key mapping with fixed tables: shortcut codes to keysym and masks and back again,
 * other keysyms of the same key, a round trip over every virtual key, the lock variants of a grab,
 * and the field texts.
 */
#include "app/desktop/x_key_mapping.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "app/desktop/virtual_keys.h"

namespace rure::desktop {
namespace {

// Each case must survive both directions; 16471 is 16384 (Ctrl) + 'W' (87), and 16433 is Ctrl +
// '1'.
TEST(XKeyMappingTest, ShortcutCodesBecomeKeysymsAndModifiers) {
  const struct {
    int32_t code;
    unsigned long keysym;
    unsigned modifiers;
  } cases[] = {
      {16471, XK_w, kXControlMask},  // Ctrl+W, show or hide
      {16433, XK_1, kXControlMask},  // Ctrl+1
      {16434, XK_2, kXControlMask},  // Ctrl+2
      {kShortcutShift + kShortcutAlt + 'Q', XK_q, kXShiftMask | kXAltMask},
      {kShortcutCtrl + kShortcutShift + kShortcutAlt + kVkF1 + 11, XK_F12,
       kXControlMask | kXShiftMask | kXAltMask},
      {kShortcutAlt + kVkSpace, XK_space, kXAltMask},
      {kShortcutCtrl + kVkNumpad0 + 5, XK_KP_5, kXControlMask},
      {kShortcutCtrl + kVkOemMinus, XK_minus, kXControlMask},
      {kShortcutCtrl + kVkPrior, XK_Prior, kXControlMask},
      {kVkF1 + 23, XK_F24, 0},
      {'Z', XK_z, 0},
  };
  for (const auto& c : cases) {
    const std::optional<XShortcut> shortcut = XShortcutOf(c.code);
    ASSERT_TRUE(shortcut.has_value()) << c.code;
    EXPECT_EQ(shortcut->keysym, c.keysym) << c.code;
    EXPECT_EQ(shortcut->modifiers, c.modifiers) << c.code;
    // A press of that key with those modifiers is that shortcut again,
    // whatever Caps Lock, Num Lock (Mod2) and mouse buttons are doing.
    EXPECT_EQ(ShortcutOfKeyPress(c.keysym, c.modifiers), c.code) << c.code;
    // Adds Lock (2), Mod2 (16) and Button1 (256) to show that ShortcutOfKeyPress ignores them.
    EXPECT_EQ(ShortcutOfKeyPress(c.keysym, c.modifiers | kXLockMask | (1u << 4) | (1u << 8)),
              c.code)
        << c.code;
  }
  EXPECT_FALSE(XShortcutOf(0).has_value());
  EXPECT_FALSE(XShortcutOf(kShortcutCtrl).has_value());       // modifiers without a key
  // Key 0xFF has no keysym, so this code has no X form even with Ctrl.
  EXPECT_FALSE(XShortcutOf(kShortcutCtrl + 0xFF).has_value());  // no such key
}

// Keysyms a press can report, other than the ones KeysymOfVirtualKey returns, still map back:
// upper case letters, shifted digits, right-hand modifiers, keypad Enter and shifted punctuation.
// A keysym with no US key gives 0.
TEST(XKeyMappingTest, KeyPressesOfOtherKeysymsOfTheSameKey) {
  const struct {
    unsigned long keysym;
    unsigned state;
    int32_t code;
  } cases[] = {
      {XK_W, kXControlMask | kXShiftMask, kShortcutCtrl + kShortcutShift + 'W'},
      {XK_exclam, kXShiftMask, kShortcutShift + '1'},
      {XK_Control_R, 0, kVkControl},
      {XK_KP_Enter, 0, kVkReturn},
      {XK_colon, 0, kVkOemSemicolon},
      {XK_adiaeresis, kXControlMask, 0},  // no key of the US keyboard
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortcutOfKeyPress(c.keysym, c.state), c.code) << c.keysym;
  }
}

// Walks all 255 nonzero virtual keys; each one that has a keysym must map back to itself.
TEST(XKeyMappingTest, EveryVirtualKeyWithAKeysymComesBack) {
  // mapped must end at 26 + 10 + 10 + 24 + 39 = 109, where 39 is the number of kKeys entries, so
  // adding a named key changes this expectation.
  int mapped = 0;
  for (int key = 1; key < 256; ++key) {
    const unsigned long keysym = KeysymOfVirtualKey(static_cast<uint8_t>(key));
    if (keysym == 0) continue;
    ++mapped;
    EXPECT_EQ(VirtualKeyOfKeysym(keysym), key) << key;
  }
  // Letters, digits, keypad digits, F1-F24 and the named keys.
  EXPECT_EQ(mapped, 26 + 10 + 10 + 24 + 39);
}

TEST(XKeyMappingTest, GrabbedWithEveryLockState) {
  // With Num Lock on Mod2 (16), four masks come back in the order plain, Lock, Num Lock, both.
  EXPECT_EQ(GrabVariants(kXControlMask, 1u << 4),
            (std::vector<unsigned>{kXControlMask, kXControlMask | kXLockMask,
                                   kXControlMask | (1u << 4),
                                   kXControlMask | (1u << 4) | kXLockMask}));
  // A keyboard without Num Lock: only Caps Lock varies.
  EXPECT_EQ(GrabVariants(kXAltMask, 0),
            (std::vector<unsigned>{kXAltMask, kXAltMask | kXLockMask}));
}

TEST(XKeyMappingTest, ShortcutFieldTexts) {
  EXPECT_EQ(ShortcutText(16471), "Strg + W");
  EXPECT_EQ(ShortcutText(kShortcutCtrl + kShortcutShift + kShortcutAlt + '1'),
            "Strg + Umschalt + Alt + 1");
  EXPECT_EQ(ShortcutText(kVkF1 + 9), "F10");
  EXPECT_EQ(ShortcutText(kShortcutAlt + kVkDelete), "Alt + Entf");
  EXPECT_EQ(ShortcutText(kVkNumpad0 + 3), "Num 3");
  EXPECT_EQ(ShortcutText(0), "Keine");
  // An unnamed key falls back to its number.
  EXPECT_EQ(ShortcutText(kShortcutCtrl + 0xFF), "Strg + Taste 255");
}

}  // namespace
}  // namespace rure::desktop
