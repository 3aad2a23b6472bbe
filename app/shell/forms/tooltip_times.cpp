/*
 * Sets the tooltip times: ToolTipStyle supplies the two delays as style hints, and ToolTipDuration
 * shows each widget's tooltip itself so that it can pass the display time.
 */
#include "app/shell/forms/tooltip_times.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace rure::shell {

int ToolTipStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) return kToolTipDelay;
  if (hint == SH_ToolTip_FallAsleepDelay) return kToolTipFollowDelay;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool ToolTipDuration::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->toolTip().isEmpty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget,
                         QRect(), kToolTipDuration);
      // Returning true stops the default handling, which would show the same tooltip again without
      // this duration; widgets with an empty tooltip fall through to it.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace rure::shell
