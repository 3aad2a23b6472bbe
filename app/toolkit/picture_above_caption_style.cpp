/*
 * Draws the label of a push button that has an icon as a picture on top with its caption centred
 * underneath, both inside the button rect shrunk by two pixels on each side. Every other control
 * element, and buttons without an icon, go to the base proxy style.
 */
#include "app/toolkit/picture_above_caption_style.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace rure::toolkit {

void PictureAboveCaptionStyle::drawControl(ControlElement element, const QStyleOption* option,
                                           QPainter* painter, const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element != CE_PushButtonLabel || button == nullptr || button->icon.isNull()) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const bool enabled = (button->state & State_Enabled) != 0;
  // Disabled wins over every other state. A pressed or checked button shows the Selected pixmap
  // ahead of the Active pixmap for hover.
  QIcon::Mode mode = QIcon::Normal;
  if (!enabled) {
    mode = QIcon::Disabled;
  } else if ((button->state & (State_Sunken | State_On)) != 0) {
    mode = QIcon::Selected;
  } else if ((button->state & State_MouseOver) != 0) {
    mode = QIcon::Active;
  }
  const QRect area = button->rect.adjusted(2, 2, -2, -2);
  const QSize size = button->iconSize;
  const QPixmap picture = button->icon.pixmap(size, mode);
  // The picture is centred horizontally at the top of the shrunk rect, and the caption gets the
  // rest. For example, a 60-high button with a 32-pixel icon leaves 56 - 32 = 24 rows for text.
  painter->drawPixmap(area.center().x() - size.width() / 2, area.top(), picture);
  const QRect captionArea(area.left(), area.top() + size.height(), area.width(),
                          area.height() - size.height());
  drawItemText(painter, captionArea, Qt::AlignCenter | Qt::TextShowMnemonic, button->palette,
               enabled, button->text, QPalette::ButtonText);
}

PictureAboveCaptionStyle* PictureAboveCaptionStyle::Shared() {
  // The instance is created on first use and never deleted, so the pointer stays valid for every
  // widget that uses it as its style.
  static auto* style = new PictureAboveCaptionStyle;
  return style;
}

}  // namespace rure::toolkit
