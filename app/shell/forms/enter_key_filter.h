// The application's key hook: every Enter key going down while a window
// tagged 11 (the main window) is the active window becomes F24, sent to that
// window before any control sees the Enter; the window runs its full lookup
// on F24.
#pragma once

#include <QObject>

namespace rure::shell {

// The value of the "Tag" property the hook looks for.
inline constexpr int kEnterMappingTag = 11;

class EnterKeyFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace rure::shell
