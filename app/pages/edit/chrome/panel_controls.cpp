/*
 * Supplies the shared controls of the element panels: a painted caption button and a text field in
 * a box of fixed height. The button keeps a message key, not a text, and looks the text up
 * whenever it paints, so a repaint is enough after a language change. Box sizes arrive in design
 * units and are scaled here with uiRatio(). Both builder functions return a widget without a
 * parent, which the caller must place or delete.
 */
#include "app/pages/edit/chrome/panel_controls.h"

#include "app/controls/control_bases.h"
#include "app/controls/qz_text_style.h"
#include "app/controls/rounded_box.h"
#include "app/controls/text_localize.h"
#include "app/core/screen_manage.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

CaptionButton::CaptionButton(const QString& captionKey, std::function<void()> onTap, Style style, QWidget* parent)
    : QWidget(parent), key_(captionKey), onTap_(std::move(onTap)), style_(style) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

QString CaptionButton::shownText() const { return controlsMessage(key_); }

// The caption is cut with an ellipsis at the widget's full width, so a long translation does not
// spill over the edge.
void CaptionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(style_.background);
  const double r = uiRatio(style_.radius);
  p.drawRoundedRect(QRectF(rect()), r, r);
  p.setPen(style_.textColor);
  p.setFont(appTextStyle({.fontSize = style_.fontSize}).font());
  p.drawText(rect(), Qt::AlignCenter, p.fontMetrics().elidedText(shownText(), Qt::ElideRight, width()));
}

// A press that is dragged off and released outside does nothing, and an empty onTap_ makes the
// button inert.
void CaptionButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

void CaptionButton::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) update();
  QWidget::changeEvent(e);
}

CaptionButton* toolBtn(std::function<void()> onTap, const QString& captionKey) {
  auto* b = new CaptionButton(captionKey, std::move(onTap), {});
  b->setFixedHeight(qRound(uiRatio(40)));
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setObjectName(QStringLiteral("toolBtn:") + captionKey);
  return b;
}

QWidget* toolInputText(bool autofocus, TextEditingController* controller, std::function<void()> onFocus,
                       TextCallback onChanged, std::function<void()> onBlur, ToolInputTextOptions options) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("toolInputText"));
  box->setMaximumWidth(qRound(uiRatio(500)));
  box->setFixedHeight(qRound(uiRatio(options.height)));
  // The settings are moved into the field below, so s must not be read after that.
  TextInputBoxSettings s;
  s.controller = controller;
  s.padding = uiRatio(5);
  s.placeholder = options.placeholder;
  s.font = appTextStyle({.fontSize = 16}).font();
  s.autofocus = autofocus;
  s.onChanged = std::move(onChanged);
  s.onFocusGained = std::move(onFocus);
  s.onFocusLost = std::move(onBlur);
  s.onTapOutside = std::move(options.onTapOutside);
  s.cursorWidth = 1;
  auto* field = new TextInputBox(std::move(s), box);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field);
  return box;
}
