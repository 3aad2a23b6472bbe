// THotKey: one system-wide hotkey. While active, its combination (a
// shortcut code) is grabbed on the X server's root window, and a press of
// it anywhere on the desktop raises KeyDown. A combination another program
// holds is not reported; the hotkey then simply does not fire. Without an X
// display nothing is grabbed, but the combination and the active flag are
// kept as they are set.
#pragma once

#include <QObject>
#include <cstdint>

namespace rure::toolkit {

class THotKey : public QObject {
  Q_OBJECT

 public:
  explicit THotKey(QObject* parent = nullptr);
  ~THotKey() override;

  int32_t HotKey() const { return hotKey_; }
  // A new combination on an active hotkey replaces the grabbed one.
  void SetHotKey(int32_t code);
  bool Active() const { return active_; }
  void SetActive(bool active);
  // The X server granted the grab of the current combination.
  bool Registered() const { return registered_; }

  // Whether system-wide hotkeys can work at all: there is an X display.
  static bool Available();

 signals:
  // The combination was pressed; `code` is the shortcut code.
  void KeyDown(int32_t code);

 private:
  void Register();
  void Unregister();

  int32_t hotKey_ = 0;
  bool active_ = false;
  bool registered_ = false;
};

}  // namespace rure::toolkit
