/*
 * Builds the drop-down from a button, a panel and its rows. A tap on ArrowListButton calls
 * dropDownlistDialog, which fills a scrolling panel with one DropDownRow per entry and attaches it
 * to the button through DialogLayer. A tapped row reports its index and title first and then
 * closes the layer, unless its entry is of type 2. DropDownBtn shares the look of the title and
 * arrow but only runs its callback.
 */
#include "app/controls/button_widget.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/control_bases.h"
#include "app/controls/left_to_right_place.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

// With rows of 50, 8 entries and 5 to show give 250 visible; no entries at all give listHeight.
// The extra 20 units are the padding of 10 above and below the rows that dropDownlistDialog sets,
// so the two must change together.
DropDownListHeights dropDownListHeights(int count, int itemForShow, double lineHeight, double listHeight) {
  DropDownListHeights h;
  h.visible = std::min(count, itemForShow) * lineHeight;
  if (h.visible < listHeight) h.visible = listHeight;
  h.panel = h.visible + uiRatio(20);
  return h;
}

namespace {
// Goes in front of the title and also into notTranslatePrefix; sharing one constant keeps the two
// equal.
const QString kDropDownPrefix = QStringLiteral("   ");

TextLocalize* dropDownTitle(const QString& title, double units, Qt::Alignment align, bool oneLine, QWidget* parent) {
  TextLocalizeArgs a;
  a.fontSize = units;
  a.notTranslatePrefix = kDropDownPrefix;
  a.textAlign = align | Qt::AlignVCenter;
  if (oneLine) {
    a.maxLines = 1;
    a.overflow = TextOverflow::ellipsis;
  }
  auto* t = new TextLocalize(kDropDownPrefix + title, a, parent);
  // The label covers much of its button, which would get no release if the label took the mouse.
  t->setAttribute(Qt::WA_TransparentForMouseEvents);
  return t;
}

// One row of the list: white, grey under the pointer.
class DropDownRow : public HoverWidget {
 public:
  DropDownRow(const ArrowListModel& m, bool last, bool showLine, double height, std::function<void()> onTap)
      : m_(m), last_(last), showLine_(showLine), onTap_(std::move(onTap)) {
    // The row's height is fixed, so the column layout cannot stretch or squeeze it; only its width
    // follows the list.
    setFixedHeight(int(std::lround(height)));
    setCursor(Qt::PointingHandCursor);
    TextLocalizeArgs a;
    a.fontSize = 13;
    a.textAlign = (m.type == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    a.maxLines = 1;
    a.overflow = TextOverflow::ellipsis;
    title_ = new TextLocalize(m.title, a, this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is read once here and kept, so painting on each hover change reads no file. A
    // path starting with ":/" or "/" is used as it is; one such as images/a.png is looked up as
    // the resource :/images/a.png.
    if (m.type != 1) {
      picture_ = platform::readPictureFilePixmap(m.image.startsWith(QLatin1String(":/")) ||
                                                         m.image.startsWith(QLatin1Char('/'))
                                                     ? m.image
                                                     : QStringLiteral(":/") + m.image);
    }
  }
  const ArrowListModel& model() const { return m_; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (m_.type == 1) {
      title_->setGeometry(rect());
      return;
    }
    // Title and picture share these units: 20 at the side, 5 at the top, 35 high. They suit the
    // default row of 50 and do not follow another row height. The title gets the left half, which
    // leaves the right for the picture.
    const int side = int(uiRatio(20));
    const int top = int(uiRatio(5));
    const int picH = int(uiRatio(35));
    title_->setGeometry(side, top, width() / 2, picH);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), isHovered() ? QColor(0xFFF0F0F0) : QColor(Qt::white));
    if (m_.type != 1) {
      const double side = uiRatio(20), top = uiRatio(5), picH = uiRatio(35);
      if (!picture_.isNull()) {
        // Keeps the picture's proportions at the fixed height: at 35 high, a picture of 200 by 100
        // becomes 70 wide. The right edge stays put and the left one moves.
        const double w = picH * picture_.width() / std::max(1, picture_.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(width() - side - w, top, w, picH), picture_, picture_.rect());
      }
      // This thin line parts picture rows, at 5 + 35 + 5 = 45 units down, and is left out after
      // the last one. The showLine_ line below is separate: it lies on the bottom edge of any type
      // of row, the last included.
      if (!last_)
        p.fillRect(QRectF(uiRatio(8), top + picH + uiRatio(5), width() - uiRatio(16), 0.5), QColor(0xFFE0E0E0));
    }
    if (showLine_) p.fillRect(QRectF(0, height() - uiRatio(1), width(), uiRatio(1)), QColor(0xFFEBEBEB));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Running onTap_ has to stay the last step, since it can dismiss the layer that holds this
    // row.
    if (isTapRelease(this, e) && onTap_) onTap_();
  }

 private:
  ArrowListModel m_;
  bool last_, showLine_;
  std::function<void()> onTap_;
  TextLocalize* title_ = nullptr;
  QPixmap picture_;
};

// The white rounded panel with a light shadow that holds the rows.
class DropDownPanel : public QWidget {
 public:
  // The contents margins make room for the shadow; paintEvent and the layout both work inside
  // them.
  DropDownPanel(QSizeF panel) : panel_(panel) {
    const int margin = int(uiRatio(5));
    setContentsMargins(margin, margin, margin, margin);
  }
  QSize sizeHint() const override {
    const int margin = int(uiRatio(5));
    // Adds the shadow's margin on both sides, so the white part keeps the size asked for: 200 by
    // 270 with a margin of 5 gives 210 by 280.
    return QSize(int(std::lround(panel_.width())), int(std::lround(panel_.height()))) + QSize(2 * margin, 2 * margin);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The light shadow in the margin, painted here: a graphics effect over
    // the list's scroll area leaves it unpainted on a real screen.
    const int margin = contentsMargins().left();
    const qreal radius = uiRatio(8);
    // Paints from the outermost ring inwards; the translucent layers overlap, so the shadow
    // darkens towards the panel. With a margin of 5 the alpha runs from 0 at i = 5 to 11 at i = 1.
    // The white panel must come last to cover the middle.
    for (int i = margin; i > 0; --i) {
      const qreal fall = 1.0 - qreal(i) / (margin + 1);
      p.setBrush(QColor(0, 0, 0, qRound(31 * fall * fall / 2)));
      p.drawRoundedRect(QRectF(contentsRect()).adjusted(-i, -i, i, i), radius + i, radius + i);
    }
    p.setBrush(Qt::white);
    p.drawRoundedRect(contentsRect(), radius, radius);
  }

 private:
  QSizeF panel_;
};
}  // namespace

QString dropDownlistDialog(const ArrowButtonConfig& config, QWidget* anchor, const QList<ArrowListModel>& entries,
                           ArrowListCallback onSelect, const DropDownListOptions& o) {
  DialogLayer* layer = DialogLayer::instance();
  // Without a dialog layer nothing is built, and the caller gets an empty tag.
  if (!layer) return {};
  // Sizes given in the options are used as they are, in pixels; only the defaults are converted
  // from design units.
  const double lineH = o.lineHeight.value_or(uiRatio(50));
  const double listH = o.listHeight.value_or(uiRatio(50));
  const double listW = o.listWidth.value_or(uiRatio(200));
  const DropDownListHeights h = dropDownListHeights(int(entries.size()), o.itemForShow, lineH, listH);
  auto* panel = new DropDownPanel(QSizeF(listW, h.panel));
  auto* outer = new QVBoxLayout(panel);
  const int pad = int(uiRatio(10));
  // Inside the panel's own (shadow) margins, which the layout leaves out already.
  outer->setContentsMargins(pad, pad, pad, pad);
  auto* scroll = new QScrollArea(panel);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the rows take the width of the viewport, which is why no horizontal scrollbar is needed.
  scroll->setWidgetResizable(true);
  auto* rows = new QWidget;
  rows->setObjectName(QStringLiteral("dropDownRows"));
  auto* col = new QVBoxLayout(rows);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  for (int i = 0; i < entries.size(); ++i) {
    const ArrowListModel m = entries[i];
    // The index, entry and callback are captured by value because entries is only a reference and
    // the tap comes after this function has returned.
    col->addWidget(new DropDownRow(m, i == entries.size() - 1, config.showLine, lineH, [onSelect, i, m] {
      llog().d(QStringLiteral(" 点击了 ") + m.title);
      if (onSelect) onSelect(i, m.title);
      // The layer is asked for again at tap time, after onSelect has run, instead of relying on
      // the pointer from when the list was opened.
      if (m.type != 2 && DialogLayer::instance()) DialogLayer::instance()->dismiss();
    }));
  }
  // Takes up the spare height when the rows are shorter than the viewport, for example one row of
  // 50 in a listHeight of 120, so they stay at the top.
  col->addStretch(1);
  // The scroll area takes ownership of rows. Qt wants the layout in place before this call.
  scroll->setWidget(rows);
  outer->addWidget(scroll);
  LayerAttachOptions a;
  a.alignment = config.alignment;
  a.shift = QPointF(config.dx, config.dy);
  a.animationMs = 100;
  return layer->showAttach(panel, anchor, a);
}

// ------------------------------------------------------------ ArrowListButton

ArrowListButton::ArrowListButton(QList<ArrowListModel> entries, ArrowListCallback onSelect, const QString& title,
                                 double width, ArrowListButtonOptions options, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), onSelect_(std::move(onSelect)), o_(std::move(options)) {
  // A width of 0 stands for the default of 200 units; any other width is in pixels.
  const double w = width == 0 ? uiRatio(200) : width;
  setFixedSize(int(std::lround(w)), int(std::lround(uiRatio(40))));
  setCursor(Qt::PointingHandCursor);
  if (o_.titleLeft) {
    title_ = dropDownTitle(title, 15, o_.textAlign, true, this);
    // The inset is used above and below: in a button 40 high, a top of 8 leaves the title 24. The
    // 40 units taken off the width keep the title shorter than the button.
    const double top = o_.titleTop.value_or(uiRatio(8));
    placeLeftToRight(title_, QRectF(*o_.titleLeft, top, w - uiRatio(40), height() - 2 * top).toRect(),
                     Qt::AlignJustify);
  } else {
    title_ = dropDownTitle(title, 15, Qt::AlignHCenter, false, this);
    placeLeftToRight(title_, rect(), Qt::AlignJustify);
  }
  if (o_.arrowIcon) {
    // The supplied function may return null, which leaves the button without an arrow. Its widget
    // is only given a parent here, so its place is up to whoever made it.
    arrow_ = o_.arrowIcon();
    if (arrow_) arrow_->setParent(this);
  } else {
    arrow_ = new ArrowIcon(ArrowDirection::down, uiRatio(20), this);
    // Against the right edge and centred in height: in a button of 200 by 40 an arrow of 20 lands
    // at x 180, y 10.
    placeLeftToRight(arrow_, QRect(QPoint(int(w - arrow_->width()), (height() - arrow_->height()) / 2), arrow_->size()),
                     Qt::AlignRight);
  }
  if (arrow_) arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Asked for at tap time, not in the constructor, so the list follows the parent's present width.
double ArrowListButton::defaultListWidth() const {
  if (QWidget* p = parentWidget()) return p->contentsRect().width();
  return width();
}

void ArrowListButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double bw = o_.showBoard ? uiRatio(1) : 0;
  p.setPen(bw > 0 ? QPen(isEnabled() ? kBoardColor : QColor(Qt::lightGray), bw) : Qt::NoPen);
  p.setBrush(isEnabled() ? o_.bgColor : QColor(0xFFF0F0F0));
  // A pen is centred on its outline, so the rectangle shrinks by half the pen's width to keep the
  // border inside the widget. With no border bw is 0 and the fill reaches the edge.
  const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.drawRoundedRect(r, uiRatio(8), uiRatio(8));
}

void ArrowListButton::mouseReleaseEvent(QMouseEvent* e) {
  if (!isTapRelease(this, e)) return;
  // With nothing to list, the callback still hears of the tap, with index -1 and an empty title,
  // so callers must check the index before using it.
  if (entries_.isEmpty()) {
    if (onSelect_) onSelect_(-1, QString());
    return;
  }
  DropDownListOptions o;
  o.itemForShow = o_.itemForShow;
  o.lineHeight = o_.lineHeight == 0 ? uiRatio(50) : o_.lineHeight;
  o.listHeight = o_.listHeight == 0 ? uiRatio(50) : o_.listHeight;
  o.listWidth = o_.listWidth.value_or(defaultListWidth());
  // Replaced at each opening, and empty when there was no dialog layer to show the list.
  openedTag_ = dropDownlistDialog(o_.arrowButtonConfig.value_or(ArrowButtonConfig{}), this, entries_, onSelect_, o);
}

ArrowListButton* buttonArrowListWidget(QList<ArrowListModel> entries, ArrowListCallback onSelect, const QString& title,
                                       double width, ArrowListButtonOptions options, QWidget* parent) {
  return new ArrowListButton(std::move(entries), std::move(onSelect), title, width, std::move(options), parent);
}

// --------------------------------------------------------------- DropDownBtn

DropDownBtn::DropDownBtn(const QString& title, QWidget* leftView, std::function<void()> onTap, double height,
                         double leftPos, double titleLeft, double width, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setFixedSize(int(std::lround(width)), int(std::lround(height)));
  setCursor(Qt::PointingHandCursor);
  if (leftView) {
    // The button becomes the view's parent and so its owner. Mouse input passes through the view,
    // so a tap on it counts as a tap on the button.
    leftView->setParent(this);
    leftView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The view gets its preferred size, cut to the button's. Here this->height() is the widget's
    // rounded height; plain height is the constructor's parameter.
    const QSize s = leftView->sizeHint().boundedTo(size());
    placeLeftToRight(leftView, QRect(int(leftPos), (this->height() - s.height()) / 2, s.width(), s.height()));
  }
  title_ = dropDownTitle(title, 16, Qt::AlignLeft, true, this);
  // The max keeps the title's width from going negative when the button is narrower than 60 units.
  placeLeftToRight(title_, QRectF(titleLeft, 0, std::max(0.0, width - uiRatio(60)), height).toRect(), Qt::AlignJustify);
  auto* arrow = new ArrowIcon(ArrowDirection::down, uiRatio(15), this);
  placeLeftToRight(
      arrow,
      QRect(QPoint(int(width - uiRatio(10) - arrow->width()), (this->height() - arrow->height()) / 2), arrow->size()),
      Qt::AlignRight);
}

void DropDownBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
}

void DropDownBtn::mouseReleaseEvent(QMouseEvent* e) {
  if (isTapRelease(this, e) && onTap_) onTap_();
}

DropDownBtn* dropDownBtn(const QString& title, QWidget* leftView, std::function<void()> onTap, double height,
                         double leftPos, double titleLeft, double width, QWidget* parent) {
  return new DropDownBtn(title, leftView, std::move(onTap), height, leftPos, titleLeft, width, parent);
}
