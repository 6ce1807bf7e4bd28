/*
 * Paints the menu's gradient column and its scrolling rows, and turns a click on a row into a
 * choice of centre page. The rows share one menu switch: a left-button release inside a row runs
 * the closure the column gave it, which sets the switch where the entry has a page and then calls
 * the host's callback. The switch's change signal makes the rows repaint, and each row works out
 * its own highlight by comparing its type with the switch. The label is a child widget placed
 * ahead of painting, while the icon is drawn in the paint step to match it.
 */
#include "app/pages/home/home_left_menu.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/pages/home/home_pictures.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Design units. The hover box spans the column less its outer space: the
// 150 units the row's box is given elsewhere cannot hold the icon and a
// two-line text of 160, and a highlight narrower than its text reads wrong.
constexpr double kMenuOuterX = 4;
constexpr double kMenuOuterY = 10;
constexpr double kMenuBoxHeight = 55;
constexpr double kMenuIcon = 35;
constexpr double kMenuTextWidth = 160;
constexpr double kMenuTextSize = 19;
constexpr double kMenuDividerRow = 10;
constexpr double kMenuDividerLength = 180;

const QColor kMenuHighlight = QColor(255, 255, 255, 77);

class HomeMenuDivider : public QWidget {
 public:
  explicit HomeMenuDivider(QWidget* parent) : QWidget(parent) {
    // The line's own 10 units plus the entries' 10 of space above and below: 30 units in all.
    setFixedHeight(qRound(uiRatio(kMenuDividerRow + 2 * kMenuOuterY)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double len = uiRatio(kMenuDividerLength);
    // At a width of 270 and a ratio of 1 the line runs from 45 to 225. The lower limit keeps it
    // one pixel thick when a scaled unit is smaller than that.
    p.fillRect(QRectF((width() - len) / 2, height() / 2.0 - 0.5, len, std::max(1.0, uiRatio(1))), menuEndColor);
  }
};
}  // namespace

// Tests the prefix, so plain "zh" and its regional forms count alike. placeText stores the answer
// and painting reads the stored one, which keeps icon and text in the same arrangement.
bool homeMenuIsOneLine() { return GlobalMessages::instance().currentLocale().startsWith(QLatin1String("zh")); }

HomeMenuEntry::HomeMenuEntry(HomeMenuType type, HomeMenuSwitchViewModel& menu, std::function<void(HomeMenuType)> onTap,
                             QWidget* parent)
    : QWidget(parent), type_(type), menu_(menu), onTap_(std::move(onTap)) {
  setObjectName(enumText(type));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFixedHeight(qRound(uiRatio(kMenuBoxHeight + 2 * kMenuOuterY)));
  text_ = new TextLocalize(
      textKey(type),
      {.color = kWhiteColor,
       .fontSize = kMenuTextSize,
       .maxLines = 2,
       .overflow = TextOverflow::ellipsis,
       .style = AppTextStyle{.color = kWhiteColor, .fontSize = kMenuTextSize, .fontWeight = QFont::Light}},
      this);
  // A click on the words has to reach the row, which handles the release for its whole area.
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A change concerns two rows, the one losing the highlight and the one gaining it; each row
  // repaints itself, so neither has to be looked up.
  connect(&menu_, &HomeMenuSwitchViewModel::changed, this, [this] { update(); });
  placeText();
}

bool HomeMenuEntry::isHighlighted() const { return value(menu_.state()) == value(type_); }

QRectF HomeMenuEntry::hoverBox() const {
  const double x = uiRatio(kMenuOuterX);
  return {x, uiRatio(kMenuOuterY), width() - 2 * x, uiRatio(kMenuBoxHeight)};
}

// Icon and text are placed left to right; a right-to-left language mirrors
// both, the icon leading at the right.
void HomeMenuEntry::placeText() {
  oneLine_ = homeMenuIsOneLine();
  const QRectF box = hoverBox();
  QRect place;
  if (oneLine_) {
    // Icon, 20 of space and the text on one line, the group centred.
    const int textW = std::min(int(box.width() - uiRatio(kMenuIcon + 20)), text_->sizeHint().width());
    // With a ratio of 1, a box 262 wide and a text of 100, the group is 155 wide. The text starts
    // at 4 + 53.5 + 55 = 112.5, rounded to 113, and painting then puts the icon at 113 - 20 - 35 =
    // 58.
    const double group = uiRatio(kMenuIcon + 20) + textW;
    const double left = box.left() + (box.width() - group) / 2 + uiRatio(kMenuIcon + 20);
    place = QRect(qRound(left), qRound(box.top()), textW, qRound(box.height()));
  } else {
    // Here the text has a fixed place whatever its length: from 4 + 65 = 69 to 229 at a ratio of
    // 1, so the rows' texts line up.
    const double left = box.left() + uiRatio(15 + kMenuIcon + 15);
    place = QRect(qRound(left), qRound(box.top()), qRound(uiRatio(kMenuTextWidth)), qRound(box.height()));
  }
  text_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), place));
}

void HomeMenuEntry::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = hoverBox();
  if (isHighlighted() || hover_) {
    p.setPen(Qt::NoPen);
    p.setBrush(kMenuHighlight);
    p.drawRoundedRect(box, uiRatio(3), uiRatio(3));
  }
  const double icon = uiRatio(kMenuIcon);
  // The label's geometry is already mirrored in a right-to-left language. Mirroring twice gives
  // the left-to-right place back, so the icon can be measured from it and then mirrored once
  // itself.
  const QRect textPlace = QStyle::visualRect(layoutDirection(), rect(), text_->geometry());
  const double iconLeft = oneLine_ ? textPlace.x() - uiRatio(20) - icon : box.left() + uiRatio(15);
  const QRect iconRect =
      QStyle::visualRect(layoutDirection(), rect(), QRectF(iconLeft, box.center().y() - icon / 2, icon, icon).toRect());
  p.drawPixmap(iconRect, homePicture(iconPath(type_), QSizeF(iconRect.size()), devicePixelRatioF()));
}

void HomeMenuEntry::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void HomeMenuEntry::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

void HomeMenuEntry::mouseReleaseEvent(QMouseEvent* e) {
  // Qt sends the release to the row where the button went down, so after a drag the position may
  // lie outside; such a release chooses nothing. The space around the hover box counts as part of
  // the row.
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  if (onTap_) onTap_(type_);
}

void HomeMenuEntry::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The language decides between the two arrangements and the direction decides the side, so
  // either change needs a new placing.
  if (e->type() == QEvent::LanguageChange || e->type() == QEvent::LayoutDirectionChange) {
    placeText();
    update();
  }
}

void HomeMenuEntry::resizeEvent(QResizeEvent*) { placeText(); }

HomeLeftMenu::HomeLeftMenu(HomeMenuSwitchViewModel& menu, std::function<void(HomeMenuType)> onTap, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("leftMenuWidget"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, qRound(uiRatio(30)), 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  // The scroll area and the list inside it must not fill their backgrounds, or they would cover
  // the gradient this column paints beneath them.
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const MenuModel& model : homeMenuEntries()) {
    if (model.isDivider()) {
      rows->addWidget(new HomeMenuDivider(list));
      continue;
    }
    const HomeMenuType type = *model.menuType;
    // The closure holds the switch by reference, as the row does, so the switch must outlive their
    // use of it; the callback is copied into each row.
    auto* row = new HomeMenuEntry(
        type, menu,
        [&menu, onTap](HomeMenuType t) {
          // The new-label entry and the contact entry open dialogs; the
          // others choose the centre page.
          if (t != HomeMenuType::newTemplate && t != HomeMenuType::contactMe) menu.setState(t);
          // Runs even when the clicked entry is already the chosen page, where setState returns
          // without a signal.
          if (onTap) onTap(t);
        },
        list);
    entries_ << row;
    rows->addWidget(row);
  }
  rows->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll);
}

// Null for a type without a row, such as contactMe; dividers are not in the list either.
HomeMenuEntry* HomeLeftMenu::entry(HomeMenuType type) const {
  for (HomeMenuEntry* e : entries_)
    if (e->type() == type) return e;
  return nullptr;
}

void HomeLeftMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // From the top left to the bottom centre.
  QLinearGradient g(QPointF(0, 0), QPointF(width() / 2.0, height()));
  g.setColorAt(0, menuStartColor);
  g.setColorAt(1, menuEndColor);
  p.fillRect(rect(), g);
}
