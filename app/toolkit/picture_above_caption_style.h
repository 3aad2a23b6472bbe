// A style for narrow picture buttons: the picture is drawn centred at the
// top and the caption centred below it, so that both fit a button that is
// too narrow for them side by side. Buttons without a picture look as usual.
#pragma once

#include <QProxyStyle>

namespace rure::toolkit {

class PictureAboveCaptionStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;

  // One instance for the whole program (a widget does not own its style).
  static PictureAboveCaptionStyle* Shared();
};

}  // namespace rure::toolkit
