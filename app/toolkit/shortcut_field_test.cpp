/*
 * Tests the Qt-to-virtual-key mapping over letters, digits, keypad keys, function keys,
 * punctuation and unmapped keys. A second test drives a real field with synthetic key clicks and
 * checks the stored code, its shown text and how often the change signal fires.
 */
#include "app/toolkit/shortcut_field.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/desktop/virtual_keys.h"
#include "app/desktop/x_key_mapping.h"

namespace rure::toolkit {
namespace {

TEST(ShortcutFieldTest, QtKeysBecomeVirtualKeys) {
  // Keypad Enter has no entry in the keypad table, so it reaches the return key in the general
  // table.
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    uint8_t virtualKey;
  } cases[] = {
      {Qt::Key_W, Qt::ControlModifier, 'W'},
      {Qt::Key_1, Qt::NoModifier, '1'},
      {Qt::Key_1, Qt::KeypadModifier, desktop::kVkNumpad0 + 1},
      {Qt::Key_Plus, Qt::KeypadModifier, desktop::kVkAdd},
      {Qt::Key_F12, Qt::NoModifier, desktop::kVkF1 + 11},
      {Qt::Key_Enter, Qt::KeypadModifier, desktop::kVkReturn},
      {Qt::Key_Minus, Qt::NoModifier, desktop::kVkOemMinus},
      {Qt::Key_Control, Qt::ControlModifier, 0},
      {Qt::Key_Adiaeresis, Qt::NoModifier, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyOfQtKey(c.key, c.modifiers), c.virtualKey) << c.key;
  }
}

TEST(ShortcutFieldTest, TakesTheCombinationPressedInIt) {
  TShortcutField field;
  field.SetHotKey(16471);
  EXPECT_EQ(field.text(), "Strg + W");
  // The spy is attached after the first SetHotKey, so it counts only the three key-driven changes;
  // the Shift press adds none.
  QSignalSpy changed(&field, &TShortcutField::hotKeyChanged);

  QTest::keyClick(&field, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(field.HotKey(), desktop::kShortcutCtrl + desktop::kShortcutAlt + '2');
  EXPECT_EQ(field.text(), "Strg + Alt + 2");
  // A modifier pressed alone changes nothing yet.
  QTest::keyClick(&field, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(field.HotKey(), desktop::kShortcutCtrl + desktop::kShortcutAlt + '2');
  QTest::keyClick(&field, Qt::Key_F5);
  EXPECT_EQ(field.HotKey(), desktop::kVkF1 + 4);
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.HotKey(), 0);
  EXPECT_EQ(field.text(), "Keine");
  EXPECT_EQ(changed.count(), 3);
}

}  // namespace
}  // namespace rure::toolkit
