// The program's tooltip times: a tooltip shows after 1000 ms, stays 5000 ms,
// and the next one follows after 500 ms.
#pragma once

#include <QObject>
#include <QProxyStyle>

namespace rure::shell {

inline constexpr int kToolTipDelay = 1000;
inline constexpr int kToolTipDuration = 5000;
inline constexpr int kToolTipFollowDelay = 500;

// The delays live in the style.
class ToolTipStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
};

// The duration: every tooltip event is answered with a tooltip shown for
// kToolTipDuration. Installed on the application.
class ToolTipDuration : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace rure::shell
