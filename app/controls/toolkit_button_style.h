#pragma once
// The toolkit's own push buttons (the file dialog's, the pickers' button
// boxes) in a right-to-left language: the toolkit's style turns the text's
// alignment a second time there, so a caption beside an icon lands against
// the button's far edge and is cut by its frame. This style lays icon and
// caption out as one centred group, the icon on the leading (right) side.
#include <QProxyStyle>

class ToolkitButtonStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// Puts ToolkitButtonStyle over the application's present style (once).
void installToolkitButtonStyle();
