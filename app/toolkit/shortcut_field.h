// TShortcutField: an edit field that takes a key combination instead of
// text: the key pressed in it, with Ctrl, Shift and Alt held, becomes its
// shortcut code, shown as "Strg + W". Backspace alone empties it.
#pragma once

#include <QLineEdit>
#include <cstdint>

namespace rure::toolkit {

// The virtual key of a Qt key; 0 for a key without one and for the
// modifier keys themselves.
uint8_t VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers);

class TShortcutField : public QLineEdit {
  Q_OBJECT

 public:
  explicit TShortcutField(QWidget* parent = nullptr);

  int32_t HotKey() const { return hotKey_; }
  void SetHotKey(int32_t code);

 signals:
  void hotKeyChanged(int32_t code);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int32_t hotKey_ = 0;
};

}  // namespace rure::toolkit
