/*
 * Turns Qt key presses into virtual-key shortcut codes for an edit field. VirtualKeyOfQtKey maps a
 * Qt key to a one-byte virtual key, giving keypad keys their numpad codes first when Qt sets the
 * keypad modifier. The field then ORs in Shift, Ctrl and Alt flag bits to form the code it stores,
 * shows through ShortcutText and reports by signal. The event override sends Ctrl or Alt with Tab
 * to the same key handler, so those combinations are captured instead of moving focus.
 */
#include "app/toolkit/shortcut_field.h"

#include <QKeyEvent>

#include "app/desktop/virtual_keys.h"
#include "app/desktop/x_key_mapping.h"

namespace rure::toolkit {
namespace {

// One row of a lookup table from a Qt key code to a one-byte virtual key.
struct QtKeyPair {
  int qtKey;
  uint8_t virtualKey;
};

// Covers the keys outside the letter, digit and function-key ranges. The table is searched in
// order and the first match wins. Tab and Backtab both map to the tab key, so Shift+Tab is stored
// as Tab with the Shift bit.
constexpr QtKeyPair kQtKeys[] = {
    {Qt::Key_Backspace, desktop::kVkBack},
    {Qt::Key_Tab, desktop::kVkTab},
    {Qt::Key_Backtab, desktop::kVkTab},
    {Qt::Key_Clear, desktop::kVkClear},
    {Qt::Key_Return, desktop::kVkReturn},
    {Qt::Key_Enter, desktop::kVkReturn},
    {Qt::Key_Pause, desktop::kVkPause},
    {Qt::Key_Escape, desktop::kVkEscape},
    {Qt::Key_Space, desktop::kVkSpace},
    {Qt::Key_PageUp, desktop::kVkPrior},
    {Qt::Key_PageDown, desktop::kVkNext},
    {Qt::Key_End, desktop::kVkEnd},
    {Qt::Key_Home, desktop::kVkHome},
    {Qt::Key_Left, desktop::kVkLeft},
    {Qt::Key_Up, desktop::kVkUp},
    {Qt::Key_Right, desktop::kVkRight},
    {Qt::Key_Down, desktop::kVkDown},
    {Qt::Key_Insert, desktop::kVkInsert},
    {Qt::Key_Delete, desktop::kVkDelete},
    {Qt::Key_ScrollLock, desktop::kVkScroll},
    {Qt::Key_Semicolon, desktop::kVkOemSemicolon},
    {Qt::Key_Equal, desktop::kVkOemPlus},
    {Qt::Key_Comma, desktop::kVkOemComma},
    {Qt::Key_Minus, desktop::kVkOemMinus},
    {Qt::Key_Period, desktop::kVkOemPeriod},
    {Qt::Key_Slash, desktop::kVkOemSlash},
    {Qt::Key_QuoteLeft, desktop::kVkOemGrave},
    {Qt::Key_BracketLeft, desktop::kVkOemOpenBracket},
    {Qt::Key_Backslash, desktop::kVkOemBackslash},
    {Qt::Key_BracketRight, desktop::kVkOemCloseBracket},
    {Qt::Key_Apostrophe, desktop::kVkOemQuote},
};

// Used only when the keypad modifier is set. Both the keypad period and the keypad comma give the
// decimal key.
constexpr QtKeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, desktop::kVkMultiply}, {Qt::Key_Plus, desktop::kVkAdd},
    {Qt::Key_Minus, desktop::kVkSubtract},    {Qt::Key_Period, desktop::kVkDecimal},
    {Qt::Key_Comma, desktop::kVkDecimal},     {Qt::Key_Slash, desktop::kVkDivide},
};

}  // namespace

uint8_t VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
  // Keypad digits are checked before the plain digit range below, so a keypad Key_1 gives numpad
  // zero plus one, not '1'. A keypad key missing from this table, such as Enter, falls through to
  // the general table.
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      return static_cast<uint8_t>(desktop::kVkNumpad0 + (key - Qt::Key_0));
    }
    for (const QtKeyPair& pair : kKeypadKeys) {
      if (pair.qtKey == key) return pair.virtualKey;
    }
  }
  // Qt's codes for A-Z and 0-9 equal their ASCII values, which the virtual keys share, so these
  // keys pass through unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint8_t>(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint8_t>(key);
  // F1 to F24 are contiguous in both code sets, so F12 maps to F1 + 11.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<uint8_t>(desktop::kVkF1 + (key - Qt::Key_F1));
  }
  for (const QtKeyPair& pair : kQtKeys) {
    if (pair.qtKey == key) return pair.virtualKey;
  }
  // Zero means "no virtual key" and is returned for any key found in none of the ranges or tables
  // above.
  return 0;
}

TShortcutField::TShortcutField(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // Read-only edits hide the cursor; this field still shows where the keys go.
  setFocusPolicy(Qt::StrongFocus);
  // Zero equals the initial hotKey_, so no change signal fires here, but the text for an empty
  // shortcut is still set.
  SetHotKey(0);
}

void TShortcutField::SetHotKey(int32_t code) {
  // The text is always refreshed, but the signal fires only when the code actually differs.
  // Setting the same code twice therefore notifies once.
  const bool changed = code != hotKey_;
  hotKey_ = code;
  setText(QString::fromStdString(desktop::ShortcutText(code)));
  if (changed) emit hotKeyChanged(code);
}

bool TShortcutField::event(QEvent* event) {
  // Tab and Backtab with a modifier are combinations here, not focus moves.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Plain Tab still moves focus; only with Ctrl or Alt held is it taken as a shortcut key.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void TShortcutField::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool withModifier =
      modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  // Backspace without Ctrl, Shift or Alt clears the shortcut. With any of those modifiers it
  // becomes a shortcut like any other key.
  if (event->key() == Qt::Key_Backspace && !withModifier) {
    SetHotKey(0);
    return;
  }
  const uint8_t key = VirtualKeyOfQtKey(event->key(), modifiers);
  // Ignored events propagate to the parent. A modifier pressed alone leaves the current code
  // untouched, so the user can hold Ctrl before pressing the key.
  if (key == 0 || key == desktop::kVkShift || key == desktop::kVkControl ||
      key == desktop::kVkMenu) {
    event->ignore();
    return;
  }
  // For example, Ctrl+Alt+2 gives '2' with the Ctrl and Alt flags ORed in.
  int32_t code = key;
  if (modifiers & Qt::ShiftModifier) code |= desktop::kShortcutShift;
  if (modifiers & Qt::ControlModifier) code |= desktop::kShortcutCtrl;
  if (modifiers & Qt::AltModifier) code |= desktop::kShortcutAlt;
  SetHotKey(code);
}

}  // namespace rure::toolkit
