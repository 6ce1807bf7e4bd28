/*
 * Takes over the drawing of one thing, the label of a right-to-left push button that has both icon
 * and text, and hands the rest to the base style. The icon is painted here and the caption goes
 * back to the base style as a button without an icon.
 */
#include "app/controls/toolkit_button_style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

void ToolkitButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
  // The cast gives null for other kinds of option, so button is tested before its fields are read.
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element != CE_PushButtonLabel || !button || button->direction != Qt::RightToLeft || button->icon.isNull() ||
      button->text.isEmpty()) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const QRect room = button->rect;
  const QIcon::Mode mode = !(button->state & State_Enabled)   ? QIcon::Disabled
                           : (button->state & State_HasFocus) ? QIcon::Active
                                                              : QIcon::Normal;
  const QIcon::State state = (button->state & State_On) ? QIcon::On : QIcon::Off;
  const QPixmap pixmap = button->icon.pixmap(button->iconSize, painter->device()->devicePixelRatio(), mode, state);
  const QSize iconSize = pixmap.deviceIndependentSize().toSize();
  constexpr int kGap = 4;
  QString shown = button->text;
  // The mnemonic mark is not drawn as a character, so "&Open" is measured as "Open"; the caption
  // passed on keeps it.
  shown.remove(QLatin1Char('&'));
  const int textWidth = std::min(button->fontMetrics.horizontalAdvance(shown), room.width() - iconSize.width() - kGap);
  // In a room of 100 with an icon of 16 and text of 40, the caption starts at 20 and the icon at
  // 64, leaving 20 on each side. Longer text is capped at 80 and starts at 0.
  const int left = room.x() + std::max(0, (room.width() - iconSize.width() - kGap - textWidth) / 2);
  const QRect iconRect(left + textWidth + kGap, room.y() + (room.height() - iconSize.height()) / 2, iconSize.width(),
                       iconSize.height());
  painter->drawPixmap(iconRect, pixmap);
  // The caption alone in its own part: the toolkit centres a caption without
  // an icon correctly in either direction.
  QStyleOptionButton caption(*button);
  // With the icon left in, the base style would draw it a second time.
  caption.icon = QIcon();
  caption.rect = QRect(left, room.y(), textWidth, room.height());
  QProxyStyle::drawControl(element, &caption, painter, widget);
}

void installToolkitButtonStyle() {
  if (dynamic_cast<ToolkitButtonStyle*>(QApplication::style())) return;
  // The base is made anew from the style's name because setStyle deletes the application's old
  // style, and a proxy holding that object would be left with a dangling pointer.
  QApplication::setStyle(new ToolkitButtonStyle(QApplication::style()->name()));
}
