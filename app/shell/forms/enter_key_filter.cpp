/*
 * Rewrites a Return or Enter press into an F24 press with the same modifiers, sent synchronously
 * to the active window. This happens only when that window's "Tag" property equals
 * kEnterMappingTag and the watched object is a widget inside that window.
 */
#include "app/shell/forms/enter_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace rure::shell {

bool EnterKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
    return QObject::eventFilter(watched, event);
  }
  QWidget* window = QApplication::activeWindow();
  if (!window || window->property("Tag").toInt() != kEnterMappingTag || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != window) {
    return QObject::eventFilter(watched, event);
  }
  QKeyEvent f24(QEvent::KeyPress, Qt::Key_F24, key->modifiers());
  QCoreApplication::sendEvent(window, &f24);
  // Returning true swallows the Enter, so no control in the window also acts on it.
  return true;
}

}  // namespace rure::shell
