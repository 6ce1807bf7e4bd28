/*
 * Draws and lays out the strip of tabs: the logo, one tab for each open board and the button for a
 * new label. HomeTopLabelListWidget builds the tabs from OpenBoardsViewModel and makes them anew
 * when it reports a change, while a change of HomeEditorBoardSwitchViewModel just repaints them.
 * Clicks go the other way: a tab or its close control calls the models, and the strip follows
 * their signals. Both models are held by reference and must outlive the strip. Places are worked
 * out from left to right, then mirrored for a right-to-left language.
 */
#include "app/pages/home/home_top_label_list.h"

#include "app/controls/qz_text_style.h"
#include "app/core/app_colors.h"
#include "app/core/env.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home_pictures.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace {
const QColor kTabSeparatorGrey = QColor::fromRgb(0xB7B7B7);
const QColor kAddHoverGrey = QColor::fromRgb(0xD2D2D2);

QString homeLogoPath() {
  return kIsVellumo ? QStringLiteral("assets/images/logo_vellumo_white@2x.png")
                    : QStringLiteral("assets/zantro/images/logo_zantro_white@2x.png");
}

// A picture that runs an action on a left click inside it.
class HomeStripButton : public QWidget {
 public:
  HomeStripButton(QString picture, QSizeF pictureSize, bool hoverCircle, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent),
        picture_(std::move(picture)),
        pictureSize_(pictureSize),
        hoverCircle_(hoverCircle),
        onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  double pictureTop = 0;  // space above the picture's box

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - pictureSize_.width()) / 2,
                     pictureTop + (height() - pictureTop - pictureSize_.height()) / 2, pictureSize_.width(),
                     pictureSize_.height());
    if (hoverCircle_ && underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(kAddHoverGrey);
      p.drawEllipse(box);
    }
    p.drawPixmap(box.toRect(), homePicture(picture_, box.size(), devicePixelRatioF()));
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The event is not passed on to QWidget, which would ignore it and so let it climb to the
    // parent; that is how a click on the close control stays out of its tab.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  QString picture_;
  QSizeF pictureSize_;
  bool hoverCircle_;
  std::function<void()> onTap_;
};
}  // namespace

double homeTabWidth() { return uiRatio((1530 - 270) * 0.95 / 5); }

HomeLabelTab::HomeLabelTab(QString name, QString localUUID, int index, OpenBoardsViewModel& boards,
                           HomeEditorBoardSwitchViewModel& homeSwitch, QWidget* parent)
    : QWidget(parent),
      name_(std::move(name)),
      localUUID_(std::move(localUUID)),
      index_(index),
      boards_(boards),
      homeSwitch_(homeSwitch) {
  setObjectName(QStringLiteral("labelTab"));
  setToolTip(name_);
  setCursor(Qt::PointingHandCursor);
  QPointer<HomeLabelTab> self(this);
  // The close control does not choose the tab: it takes its own click.
  auto* close = new HomeStripButton(
      QStringLiteral("assets/icons/icon_x@2x.png"), uiRatio(QSizeF(25, 25)), false,
      [self] {
        if (!self) return;
        // The list may delete this tab while closing.
        const QString id = self->localUUID_;
        const int at = self->index_;
        OpenBoardsViewModel& list = self->boards_;
        list.closeBoard(id, at, false);
      },
      this);
  close->setObjectName(QStringLiteral("labelTabClose"));
  close_ = close;
}

bool HomeLabelTab::isCurrent() const { return boards_.state() == localUUID_; }
// The switch's state is true while the home page shows; then even the current board's tab is
// coloured like the rest.
bool HomeLabelTab::isEditing() const { return !homeSwitch_.state(); }

QColor HomeLabelTab::bodyColor() const { return isCurrent() && isEditing() ? kWhiteColor : kTabBarBg; }

QColor HomeLabelTab::separatorColor() const {
  if (!isEditing()) return kTabSeparatorGrey;
  return isCurrent() ? kClearColor : kTabSeparatorGrey;
}

QRectF HomeLabelTab::bodyRect() const {
  const double pad = uiRatio(6);
  const double top = uiRatio(5);
  return {pad, top, width() - 2 * pad, height() - top};
}

QRectF HomeLabelTab::nameRect() const {
  const QRectF body = bodyRect();
  // At a ratio of 1 and a tab width of 239.4 the name runs from 36 to 179.64, and the close
  // control placed by the strip starts at 198.4, so the two do not meet.
  return {body.left() + uiRatio(30), body.top() + getTop(uiRatio(30)), 0.6 * width(), uiRatio(30)};
}

QString HomeLabelTab::shownName() const {
  // The font size has to match the one paintEvent draws with, or the text would be cut for a
  // different width than it takes up.
  AppTextStyle style{.fontSize = 17};
  const QFontMetricsF metrics(style.font());
  return metrics.elidedText(name_, Qt::ElideRight, nameRect().width());
}

void HomeLabelTab::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = bodyRect();
  const double r = uiRatio(16);
  QPainterPath shape;
  // The body has the same margin on both sides, so its shape needs no mirroring; the icon, name
  // and separator below do.
  shape.moveTo(body.bottomLeft());
  shape.lineTo(body.left(), body.top() + r);
  shape.quadTo(body.topLeft(), QPointF(body.left() + r, body.top()));
  shape.lineTo(body.right() - r, body.top());
  shape.quadTo(body.topRight(), QPointF(body.right(), body.top() + r));
  shape.lineTo(body.bottomRight());
  shape.closeSubpath();
  p.fillPath(shape, bodyColor());

  const QSizeF icon = uiRatio(QSizeF(25, 25));
  const QRectF iconRect(QPointF(body.left() + uiRatio(3), body.top() + getTop(uiRatio(30))), icon);
  p.drawPixmap(mirrored(iconRect).toRect(),
               homePicture(QStringLiteral("assets/icons/tab_icon@3x.png"), icon, devicePixelRatioF()));

  AppTextStyle style{.color = kBlackColor282828, .fontSize = 17};
  p.setFont(style.font());
  p.setPen(style.color);
  p.drawText(mirrored(nameRect()), int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
             shownName());

  const QColor separator = separatorColor();
  // The line stands in the margin right of the body, and the minimum of 1 keeps it visible where
  // the ratio would make it thinner.
  if (separator.alpha() > 0)
    p.fillRect(mirrored(QRectF(body.right() + uiRatio(3), body.top() + getTop(uiRatio(25)), std::max(1.0, uiRatio(1)),
                               uiRatio(20))),
               separator);
}

QRectF HomeLabelTab::mirrored(const QRectF& r) const {
  if (layoutDirection() == Qt::LeftToRight) return r;
  // The distance from the right edge becomes the left one: in a tab 239.4 wide, a name from 36 to
  // 179.64 moves to 59.76 to 203.4.
  return {width() - r.right(), r.top(), r.width(), r.height()};
}

void HomeLabelTab::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  // Copied out first, so that after showHome nothing more is read from the tab.
  const QString id = localUUID_;
  OpenBoardsViewModel& list = boards_;
  homeSwitch_.showHome(false);
  list.tapShowEditor(id);
}

HomeTopLabelListWidget::HomeTopLabelListWidget(double height, OpenBoardsViewModel& boards,
                                               HomeEditorBoardSwitchViewModel& homeSwitch,
                                               std::function<void()> newLabelDialog, QWidget* parent)
    : QWidget(parent), boards_(boards), homeSwitch_(homeSwitch), newLabelDialog_(std::move(newLabelDialog)) {
  setObjectName(QStringLiteral("homeTopLabelList"));
  setFixedHeight(qRound(height));
  auto* logo = new HomeStripButton(
      homeLogoPath(), QSizeF(uiRatio(270) * 0.6, uiRatio(35) * 0.8), false, [this] { homeSwitch_.showHome(true); },
      this);
  logo->setObjectName(QStringLiteral("homeLogo"));
  logo_ = logo;
  auto* add = new HomeStripButton(
      QStringLiteral("assets/icons/add_template@2x.png"), uiRatio(QSizeF(25, 25)), true,
      [this] {
        if (newLabelDialog_) newLabelDialog_();
      },
      this);
  add->pictureTop = uiRatio(3);
  add->setObjectName(QStringLiteral("homeAddTemplate"));
  add_ = add;
  // Closing from a tab's own button deletes that tab: rebuild from the
  // event loop, never inside the tab's handler.
  connect(&boards_, &OpenBoardsViewModel::changed, this,
          [this] { QTimer::singleShot(0, this, [this] { rebuild(); }); });
  // The switch changes the tabs' colours and not their number, so a repaint is enough.
  connect(&homeSwitch_, &HomeEditorBoardSwitchViewModel::changed, this, [this] {
    for (HomeLabelTab* tab : tabs_) tab->update();
  });
  rebuild();
}

void HomeTopLabelListWidget::rebuild() {
  qDeleteAll(tabs_);
  tabs_.clear();
  int index = 0;
  for (const TemplateModel& model : boards_.getAllEditorModel()) {
    auto* tab = new HomeLabelTab(model.name, model.localUUID, index++, boards_, homeSwitch_, this);
    // Tabs made after the strip is visible stay hidden unless shown.
    tab->show();
    tabs_ << tab;
  }
  place();
}

// Laid out from the left; a right-to-left language mirrors every place, so
// the logo stays above the side menu and the tabs run from it.
void HomeTopLabelListWidget::place() {
  const double left = uiRatio(270);
  const double h = height();
  const auto at = [](const QWidget* in, const QRect& r) {
    return QStyle::visualRect(in->layoutDirection(), in->rect(), r);
  };
  logo_->setGeometry(at(this, QRect(0, 0, qRound(left), qRound(h))));
  const double w = homeTabWidth();
  double x = left;
  for (HomeLabelTab* tab : tabs_) {
    // The width is the difference of two rounded edges, so neighbours meet without a gap or
    // overlap: at a ratio of 1 the first tab covers 270 to 509 and the second 509 to 749, 239 and
    // 240 wide.
    tab->setGeometry(at(this, QRect(qRound(x), 0, qRound(x + w) - qRound(x), qRound(h))));
    HomeStripButton* close = static_cast<HomeStripButton*>(tab->closeButton());
    // bodyRect reads the tab's width, so the tab needs its new geometry before the close control
    // is placed.
    const QRectF body = tab->bodyRect();
    const QSizeF box = uiRatio(QSizeF(25, 40));
    close->setGeometry(at(tab, QRectF(body.right() - uiRatio(10) - box.width(), body.top() + (h - box.height()) / 2,
                                      box.width(), box.height())
                                   .toRect()));
    x += w;
  }
  add_->setGeometry(at(this, QRect(qRound(x), 0, qRound(h), qRound(h))));
}

void HomeTopLabelListWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LayoutDirectionChange) {
    // A change of direction does not alter the size, so no resize event would do this.
    place();
    update();
  }
}

void HomeTopLabelListWidget::resizeEvent(QResizeEvent*) { place(); }

void HomeTopLabelListWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), menuStartColor);
  // The strip holds no text: a right-to-left language draws it mirrored.
  if (layoutDirection() == Qt::RightToLeft) {
    // Turns x into width - x, so the shape below is described once for either direction.
    p.translate(width(), 0);
    p.scale(-1, 1);
  }
  const double left = uiRatio(270);
  const QRectF strip(left, 0, std::max(kAppMaxWidth(), double(width())) - left, height());
  const double r = uiRatio(18);
  QPainterPath shape;
  shape.moveTo(strip.bottomLeft());
  shape.lineTo(strip.left(), strip.top() + r);
  shape.quadTo(strip.topLeft(), QPointF(strip.left() + r, strip.top()));
  shape.lineTo(strip.topRight());
  shape.lineTo(strip.bottomRight());
  shape.closeSubpath();
  // A soft shadow to the left: 20% black, 2 px over, about 5 px of blur.
  for (int k = 5; k >= 1; --k) {
    // The strokes lie on top of each other, wide and faint first: alpha 8 at width 5, then 10, 12,
    // 17 and 25 at width 1. Together they fade outwards.
    p.setPen(QPen(QColor(0, 0, 0, 51 / (k + 1)), k));
    p.drawPath(shape.translated(-2, 0));
  }
  // Has to come after the strokes: it covers their inner part and leaves the shadow outside the
  // edge.
  p.fillPath(shape, kTabBarBg);
}
