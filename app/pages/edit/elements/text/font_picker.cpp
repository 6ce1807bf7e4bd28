/*
 * Lets the user choose a font from a paged list that opens under a button. The button opens the
 * list through showFontListDialog, which attaches it to the dialog layer; the list draws its rows
 * from a catalog and a download model, and a tap either starts a download or reports the font to
 * the callback. Rows hold a snapshot of their state, so a change signal from either model makes
 * the list build them all anew. Most sizes are design units that uiRatio turns into pixels where
 * they are used.
 */
#include "app/pages/edit/elements/text/font_picker.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/network_image.h"
#include "app/controls/progress_ring.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/core/url_tool.h"
#include "app/pages/edit/elements/text/font_view_models.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The name picture's ink in `colour`, its paper left clear. The ink is what
// is dark and opaque: a picture drawn on white paper (no alpha) would turn
// into one solid bar if every opaque pixel took the colour.
QImage inkTinted(const QImage& picture, const QColor& colour) {
  // ARGB32 keeps colour and alpha apart, so the full colour can be written beside any alpha
  // without multiplying it in.
  QImage in = picture.convertToFormat(QImage::Format_ARGB32);
  QImage out(in.size(), QImage::Format_ARGB32);
  for (int y = 0; y < in.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < in.width(); ++x) {
      // Opaque black gives 255 * 255 / 255 = 255, opaque white gives 0, and an opaque mid grey of
      // 128 gives 127, so smooth edges stay smooth.
      const int ink = qAlpha(from[x]) * (255 - qGray(from[x])) / 255;
      to[x] = qRgba(colour.red(), colour.green(), colour.blue(), ink);
    }
  }
  return out;
}
}  // namespace

namespace {

constexpr int kFontListRows = 5;
constexpr double kFontBoxWidth = 300;

// Uses the shared catalog when the caller brings none. The list reaches the catalog only through
// here, so the signals it listens to and the pages it asks for belong to the same object.
FontDataViewModel& pickerCatalog(const FontPickerSources& s) {
  return s.catalog ? *s.catalog : FontDataViewModel::instance();
}
FontDownViewModel& pickerDownloads(const FontPickerSources& s) {
  return s.downloads ? *s.downloads : FontDownViewModel::instance();
}

// The localized text serves both as the record's name and as the value rebuild() compares with, so
// both sides have to come from here.
QString systemFontText() { return controlsMessage(QString::fromLatin1(kSystemFontKey)); }

void fontLicenceDialog(const FontModel& f) {
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->addWidget(new TextLocalize(f.copyright, {.fontSize = 14}));
  col->addStretch();
  // The href is only a placeholder that makes the label emit linkActivated; the real address
  // travels in the lambda below. The name is escaped because it is set into rich text.
  auto* link =
      new QLabel(QStringLiteral("<a href=\"link\" style=\"color:#1E6FFF\">%1</a>").arg(f.protocolName.toHtmlEscaped()));
  QFont small = link->font();
  small.setPixelSize(qRound(uiRatio(9)));
  link->setFont(small);
  link->setCursor(Qt::PointingHandCursor);
  link->setObjectName(QStringLiteral("fontProtocol"));
  // Only http and https addresses open.
  QObject::connect(link, &QLabel::linkActivated, link,
                   [address = f.protocolLink] { UrlTool::openURLFromClick(address); });
  col->addWidget(link);
  CustomDialogArgs args;
  args.title = f.name;
  args.width = 400;
  // The arguments take ownership of the column here and carry it into customDialog.
  args.contentWidget.reset(column);
  args.oktitle = QStringLiteral("iUnderstand");
  args.cancelTitle = QString();
  customDialog(std::move(args));
}

// One row of the list: check mark, name (picture or text), status and
// licence button, a separator line at the bottom.
class FontListRow : public QWidget {
 public:
  // The current, available and downloading states are fixed for the life of the row; a change
  // shows only when the list replaces the row with a new one.
  FontListRow(int index, FontModel font, bool current, bool available, bool downloading, double height,
              std::function<void()> onTap)
      : index_(index), font_(std::move(font)), current_(current), available_(available), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("fontRow:%1").arg(index));
    setProperty("fontCurrent", current);
    setFixedHeight(qRound(uiRatio(height)));
    setCursor(Qt::PointingHandCursor);
    if (downloading) {
      auto* ring = new ProgressRing(QColor(Qt::blue), 20, 2, this);
      ring->setObjectName(QStringLiteral("fontDownloading"));
      status_ = ring;
    }
    // The first row gets no licence button, so licence_ stays null there and each use of it has to
    // allow for that.
    if (index_ != 0) {
      licence_ = new QWidget(this);
      licence_->setObjectName(QStringLiteral("fontLicence"));
      licence_->setFixedSize(qRound(uiRatio(30)), qRound(uiRatio(30)));
      licence_->setCursor(Qt::PointingHandCursor);
      // The button is a plain widget without a class of its own: eventFilter() both paints it and
      // handles its click.
      licence_->installEventFilter(this);
    }
    if (!font_.image.isEmpty()) {
      // The picture may arrive after a rebuild has deleted this row, so the callback checks a
      // guarded pointer before touching it.
      QPointer<FontListRow> self(this);
      NetworkImageCache::instance().load(font_.image, this, [self](const QImage& img) {
        if (!self) return;
        self->picture_ = img;
        self->update();
      });
    }
  }
  bool isCurrent() const { return current_; }
  bool isAvailable() const { return available_; }
  const FontModel& font() const { return font_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == licence_ && e->type() == QEvent::MouseButtonRelease) {
      fontLicenceDialog(font_);
      // Consuming the release keeps it from passing on to the row, which would take it as a tap
      // and choose or download the font.
      return true;
    }
    if (watched == licence_ && e->type() == QEvent::Paint) {
      QPainter p(licence_);
      p.setRenderHint(QPainter::Antialiasing);
      const QRectF r = QRectF(licence_->rect()).adjusted(6, 6, -6, -6);
      p.setPen(QPen(Qt::black, 1.5));
      p.drawEllipse(r);
      QFont f = p.font();
      // A pixel size has to be above zero, hence the lower bound of 1.
      f.setPixelSize(std::max(1, int(r.height() * 0.7)));
      f.setBold(true);
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
      return true;
    }
    return QWidget::eventFilter(watched, e);
  }
  void resizeEvent(QResizeEvent*) override {
    const QRectF box = innerBox();
    // At a ratio of 1 the inner box runs from 35 to 280, so the ring sits at 260 to 280 and the
    // licence button at 305 to 335, outside the box.
    if (status_) status_->move(int(box.right() - uiRatio(20)), int((height() - uiRatio(20)) / 2));
    if (licence_) licence_->move(int(box.right() + uiRatio(25)), (height() - licence_->height()) / 2);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const QRectF box = innerBox();
    const double mid = height() / 2.0;
    if (current_) {
      // A check mark 15 units wide, 20 left of the inner edge.
      const double s = uiRatio(15);
      // At a ratio of 1 this is 35 - 20 - 15 = 0, so the mark fills the first 15 pixels of the
      // row.
      const QPointF o(box.left() - uiRatio(20) - s, mid - s / 2);
      QPainterPath tick;
      tick.moveTo(o + QPointF(0, s * 0.55));
      tick.lineTo(o + QPointF(s * 0.4, s * 0.9));
      tick.lineTo(o + QPointF(s, s * 0.1));
      p.setPen(QPen(kThemeColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(tick);
    }
    const QRectF name(box.left(), mid - uiRatio(12.5), uiRatio(100), uiRatio(25));
    if (!font_.image.isEmpty()) {
      // Until the picture has loaded the name area stays blank; the load callback asks for the
      // repaint.
      if (!picture_.isNull()) {
        // A picture of 200 x 100 fitted into 100 x 25 becomes 50 x 25, and is then centred in the
        // name area.
        QImage shown = picture_.scaled(name.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (current_) shown = inkTinted(shown, kThemeColor);
        p.drawImage(QPointF(name.center().x() - shown.width() / 2.0, name.center().y() - shown.height() / 2.0), shown);
      }
    } else {
      QFont f = p.font();
      f.setPixelSize(qRound(uiRatio(14)));
      p.setFont(f);
      p.setPen(current_ ? kThemeColor : QColor(Qt::black));
      // Text may use more room than a picture, 245 - 60 = 185 units, which still ends 40 units
      // short of the status ring.
      p.drawText(QRectF(name.left(), name.top(), box.width() - uiRatio(60), name.height()),
                 Qt::AlignVCenter | Qt::AlignLeft, controlsMessage(font_.name));
    }
    // While a download runs the ring stands in the same place, so the arrow is left out.
    if (!available_ && !status_) {
      // The download picture: an arrow onto a tray, 25 units.
      const double s = uiRatio(25);
      const QRectF r(box.right() - s, mid - s / 2, s, s);
      p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(r.center().x(), r.top() + s * 0.15), QPointF(r.center().x(), r.top() + s * 0.65));
      p.drawPolyline(
          QPolygonF({QPointF(r.left() + s * 0.3, r.top() + s * 0.45), QPointF(r.center().x(), r.top() + s * 0.68),
                     QPointF(r.right() - s * 0.3, r.top() + s * 0.45)}));
      p.drawPolyline(QPolygonF(
          {QPointF(r.left() + s * 0.15, r.top() + s * 0.7), QPointF(r.left() + s * 0.15, r.bottom() - s * 0.12),
           QPointF(r.right() - s * 0.15, r.bottom() - s * 0.12), QPointF(r.right() - s * 0.15, r.top() + s * 0.7)}));
    }
    p.fillRect(QRectF(0, height() - 2, width(), 1), kBoardColor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The position test drops a press that is dragged off the row before release.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  // The 300-unit box with its inner margins (35 left, 20 right).
  QRectF innerBox() const { return QRectF(uiRatio(35), 0, uiRatio(kFontBoxWidth) - uiRatio(55), height()); }

  int index_;
  FontModel font_;
  bool current_;
  bool available_;
  std::function<void()> onTap_;
  // Null unless the row was built during a download; owned by the row as its child.
  QWidget* status_ = nullptr;
  QWidget* licence_ = nullptr;
  QImage picture_;
};

// The attached list: five rows tall, paging through the catalog.
class FontListView : public QWidget {
 public:
  FontListView(QString shownName, FontSelectCallback onSelect, double rowHeight, double width, FontPickerSources s)
      : shownName_(std::move(shownName)), onSelect_(std::move(onSelect)), rowHeight_(rowHeight), s_(s) {
    setObjectName(QStringLiteral("fontList"));
    // The extra 2 pixels make up for the one-pixel margins at top and bottom: rows of 50 at a
    // ratio of 1 give 250 + 2 = 252.
    setFixedSize(qRound(width), qRound(uiRatio(rowHeight_) * kFontListRows) + 2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_ = new QWidget;
    rows_->setObjectName(QStringLiteral("fontRows"));
    auto* col = new QVBoxLayout(rows_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    scroll_->setWidget(rows_);
    outer->addWidget(scroll_);
    connect(&pickerCatalog(s_), &FontDataViewModel::changed, this, [this] { rebuild(); });
    connect(&pickerDownloads(s_), &FontDownViewModel::changed, this, [this] { rebuild(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeMore(); });
    rebuild();
    // An empty list has no scrolling to set off a load, so the first page is asked for here.
    maybeMore();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(kBoardColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  // A choice made in this list outranks the name it was opened with.
  QString currentName() const { return selected_.isEmpty() ? shownName_ : selected_; }

  // The next page when the list is near its end (or empty).
  void maybeMore() {
    FontDataViewModel& c = pickerCatalog(s_);
    // Scrolling calls this for each change of value, so the loading check prevents a request for
    // every step.
    if (c.isLastPage() || c.isLoading()) return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // With twenty rows of 50 in a 250-pixel view the maximum is 1000 - 250 = 750, so loading
    // starts from 650, two rows before the end.
    if (c.entries().isEmpty() || bar->value() >= bar->maximum() - uiRatio(rowHeight_) * 2) c.loadNextPage();
  }

  // Throws away all rows and makes them again from the two models, which keeps the check mark,
  // ring and arrow in step without updating rows singly.
  void rebuild() {
    auto* col = static_cast<QVBoxLayout*>(rows_->layout());
    while (QLayoutItem* item = col->takeAt(0)) {
      // Deletion is deferred because a signal raised during tap() would bring us here while the
      // tapped row's mouse handler is still running. The layout item is not a QObject and is
      // deleted at once.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    FontDownViewModel& d = pickerDownloads(s_);
    const QList<FontModel>& entries = pickerCatalog(s_).entries();
    const QString current = currentName();
    for (int i = 0; i < entries.size(); ++i) {
      const FontModel& f = entries[i];
      // A font without a name picture counts as present and is never offered for download.
      const bool available = f.image.isEmpty() || d.hasDownFont(f.name);
      // The first row stands for the system font, so it is also marked when the current name is
      // the localized system text and its own name differs.
      const bool isCurrent = f.name == current || (i == 0 && current == systemFontText());
      // The lambda holds its own copies of the font and its state, since the catalog's entries may
      // change while the row exists.
      col->addWidget(new FontListRow(i, f, isCurrent, available, d.isDownLoading(f.name), rowHeight_,
                                     [this, i, f, available] { tap(i, f, available); }));
    }
    // Takes up the spare height, so a short list stays at the top.
    col->addStretch();
  }

  // A tap on a font that is not available only starts its download. Nothing is selected or
  // reported, and a second tap is needed once the row has been rebuilt as available.
  void tap(int i, const FontModel& f, bool available) {
    if (!available) {
      pickerDownloads(s_).downFont(f);
      return;
    }
    // Keeps the row's own name, not the name in the reported record, so that rebuild() finds the
    // row again.
    selected_ = f.name;
    if (onSelect_) onSelect_(i, fontChoiceRecord(f));
    // The rows took their check mark when they were built, so the new choice needs a refresh to
    // show.
    pickerCatalog(s_).refreshUI();
  }

  QString shownName_;
  // Empty until the first choice in this list; shownName_ counts until then.
  QString selected_;
  FontSelectCallback onSelect_;
  double rowHeight_;
  FontPickerSources s_;
  QScrollArea* scroll_ = nullptr;
  QWidget* rows_ = nullptr;
};

}  // namespace

// A row with id 0 is reported as a fresh record that carries just the localized system name, with
// its other fields at their defaults. Other rows pass through unchanged.
FontModel fontChoiceRecord(const FontModel& row) {
  if (row.id != 0) return row;
  FontModel system;
  system.name = systemFontText();
  return system;
}

QString showFontListDialog(QWidget* anchor, const QString& currentName, FontSelectCallback onSelect, double rowHeight,
                           double listWidth, FontPickerSources sources) {
  DialogLayer* layer = DialogLayer::instance();
  // Checked before the list is made, so nothing is left without an owner. The caller gets an empty
  // string and onSelect is never called.
  if (!layer || !anchor) return {};
  const double rows = rowHeight > 0 ? rowHeight : 50;
  // The units differ: rowHeight is in design units and scaled later by the list, while listWidth
  // is already in pixels. Only the default of 200 is scaled here.
  const double width = listWidth > 0 ? listWidth : uiRatio(200);
  auto* list = new FontListView(currentName, std::move(onSelect), rows, width, sources);
  LayerAttachOptions o;
  o.alignment = AttachAlignment::belowCenter;
  o.shift = QPointF(0, 10);
  o.animationMs = 100;
  return layer->showAttach(list, anchor, o);
}

FontSelectButton::FontSelectButton(FontSelectCallback onSelect, const QString& fontName, double rowHeight,
                                   double /*listHeight: the list is always five rows*/, double width,
                                   FontPickerSources sources, QWidget* parent)
    : QWidget(parent),
      onSelect_(std::move(onSelect)),
      fontName_(fontName),
      rowHeight_(rowHeight),
      boxWidth_(uiRatio(width > 0 ? width : 200)),
      sources_(sources) {
  setObjectName(QStringLiteral("fontSelect"));
  // No minimum: in a column narrower than its box the box takes the
  // column's width, so its arrow stays inside.
  setFixedHeight(qRound(uiRatio(40)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

// A widget 300 wide with a box of 200 puts the box at x = 50; at 150 wide the box shrinks to 150
// and starts at 0. Painting and hit testing both rely on this rectangle.
QRectF FontSelectButton::box() const {
  const double w = std::min(boxWidth_, double(width()));
  return QRectF((width() - w) / 2, 0, w, height());
}

QString FontSelectButton::shownName() const { return QStringLiteral("   ") + controlsMessage(fontName_); }

// The callback is copied, not moved, so the button can open the list again. fontName_ is not
// changed here, and the tag is empty when no list could be shown.
void FontSelectButton::open() {
  // The list is as wide as the button's place, centred under the button.
  openedTag_ = showFontListDialog(this, fontName_, onSelect_, rowHeight_, width(), sources_);
}

void FontSelectButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const double r = uiRatio(8);
  const QRectF b = box();
  p.drawRoundedRect(b, r, r);
  QFont f = p.font();
  f.setPixelSize(qRound(uiRatio(14)));
  p.setFont(f);
  p.setPen(Qt::black);
  // The text is centred in what remains left of the 30-unit arrow area, so the two do not share
  // room.
  p.drawText(b.adjusted(0, 0, -uiRatio(30), 0), Qt::AlignCenter, shownName());
  // The down arrow, 30 x 15 at the box's right edge.
  const QRectF a(b.right() - uiRatio(30), (height() - uiRatio(15)) / 2, uiRatio(30), uiRatio(15));
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The arrow's half width is taken from the height: at a ratio of 1 it spans 15 pixels across and
  // drops from 4.5 to 11.25 within its 15-pixel area.
  p.drawPolyline(QPolygonF({QPointF(a.center().x() - a.height() / 2, a.top() + a.height() * 0.3),
                            QPointF(a.center().x(), a.top() + a.height() * 0.75),
                            QPointF(a.center().x() + a.height() / 2, a.top() + a.height() * 0.3)}));
}

void FontSelectButton::mouseReleaseEvent(QMouseEvent* e) {
  // Tests the box, not the whole widget, so clicks in the empty margins beside it do nothing.
  if (e->button() == Qt::LeftButton && box().contains(e->position())) open();
}

// Fills in the defaults before building the button: an empty name becomes the localized system
// font and a row height of zero or less becomes 50. The width passes as it is, since the
// constructor has its own default.
FontSelectButton* fontSelectListWidget(FontSelectCallback onSelect, const QString& fontName, double rowHeight,
                                       double listHeight, double width, FontPickerSources sources) {
  const QString shown = fontName.isEmpty() ? systemFontText() : fontName;
  return new FontSelectButton(std::move(onSelect), shown, rowHeight > 0 ? rowHeight : 50, listHeight, width, sources);
}
