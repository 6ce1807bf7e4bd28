/*
 * Builds the crop dialog from a stack, with a loading page and the picture view, above a bar of
 * commands. The turn and proportion commands change the controller owned by the view and then ask
 * for a repaint, while the cut reads that controller and the view's picture. Bar commands do
 * nothing until makeReady has stored readyPath_, either inside the constructor or from a timer
 * after compression. The free functions at the end put the widget into the dialog layer and take
 * it out again by tag.
 */
#include "app/pages/edit/elements/image/crop_image_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/render/image_overlay_tool.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A command of the bottom bar: a painted glyph or a localised text, a tap.
class CropCommand : public QWidget {
 public:
  enum class Glyph { none, reset, anticlockwise, clockwise };
  // The name serves twice, as the object name after "crop:" and, for a painted glyph, as the
  // message key of the tooltip. An empty textKey creates no label.
  CropCommand(const QString& name, Glyph glyph, const QString& textKey, std::function<void()> onTap, QWidget* parent,
              std::optional<QColor> color = std::nullopt)
      : QWidget(parent), glyph_(glyph), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("crop:") + name);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(uiRatio(20)), 0, int(uiRatio(20)), 0);
    row->setSpacing(int(uiRatio(6)));
    if (!textKey.isEmpty()) {
      TextLocalizeArgs look;
      look.color = color;
      look.fontSize = 16;
      text_ = new TextLocalize(textKey, look, this);
      row->addWidget(text_, 0, Qt::AlignCenter);
    }
    if (glyph_ != Glyph::none) {
      setToolTip(controlsMessage(name));
      // A painted glyph adds nothing to the layout that could be measured, so the width needs a
      // floor; a text command gets its width from the label.
      setMinimumWidth(int(uiRatio(80)));
    }
  }
  // Null for a command made with an empty text key.
  TextLocalize* text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (glyph_ == Glyph::none) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), uiRatio(2.2), Qt::SolidLine, Qt::RoundCap));
    const double r = uiRatio(11);
    const QPointF c = QRectF(rect()).center();
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // The angle is the direction the tip points to, anticlockwise from the right. Both strokes run
    // back from the tip at 2.6 radians (about 149 degrees) to either side of it, and the sine is
    // negated because y grows downward. With -90 both strokes go up from the point, so the head
    // points down.
    auto arrowHead = [&](const QPointF& at, double angleDeg) {
      const double a = qDegreesToRadians(angleDeg), h = uiRatio(6);
      p.drawLine(at, at + QPointF(std::cos(a + 2.6) * h, -std::sin(a + 2.6) * h));
      p.drawLine(at, at + QPointF(std::cos(a - 2.6) * h, -std::sin(a - 2.6) * h));
    };
    if (glyph_ == Glyph::reset) {
      // QPainter counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
      // covers 60 to 360 degrees, which leaves a gap at the upper right, and the head sits on its
      // 60 degree end.
      p.drawArc(circle, 60 * 16, 300 * 16);
      arrowHead(QPointF(c.x() + r * std::cos(qDegreesToRadians(60.0)), c.y() - r * std::sin(qDegreesToRadians(60.0))),
                150);
    } else {
      const bool clockwise = glyph_ == Glyph::clockwise;
      // Both half circles pass over the top: a negative span runs clockwise from the left end to
      // the right one, a positive span the other way. The head sits where the arc ends.
      p.drawArc(circle, clockwise ? 180 * 16 : 0, clockwise ? -180 * 16 : 180 * 16);
      arrowHead(QPointF(clockwise ? c.x() + r : c.x() - r, c.y()), -90);
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only a release inside the widget counts, so dragging off before letting go cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  Glyph glyph_;
  std::function<void()> onTap_;
  TextLocalize* text_ = nullptr;
};

// The arrow beside the choice name; up and in the theme colour while the
// list is open.
class CropArrow : public QWidget {
 public:
  explicit CropArrow(QWidget* parent) : QWidget(parent) {
    setFixedSize(int(uiRatio(14)), int(uiRatio(14)));
    // The arrow lies on top of the choice command, so it must let clicks through for the command
    // to receive them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setOpen(bool open) {
    open_ = open;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(open_ ? kThemeColor : QColor(0x33, 0x33, 0x33), uiRatio(2), Qt::SolidLine, Qt::RoundCap));
    // The points are fractions of the size with y growing downward: a middle point at 0.35 between
    // ends at 0.65 makes the arrow point up.
    const double w = width(), h = height();
    if (open_)
      p.drawPolyline(QPolygonF{{w * 0.2, h * 0.65}, {w * 0.5, h * 0.35}, {w * 0.8, h * 0.65}});
    else
      p.drawPolyline(QPolygonF{{w * 0.2, h * 0.35}, {w * 0.5, h * 0.65}, {w * 0.8, h * 0.35}});
  }

 private:
  bool open_ = false;
};

QWidget* cropSeparator(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedWidth(1);
  // Without the automatic fill the palette's window colour would not be painted on this plain
  // child widget.
  line->setAutoFillBackground(true);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xE5));
  line->setPalette(pal);
  return line;
}

// Judged by the suffix alone and without regard to case, so "a.JPG" counts as JPEG whatever the
// file contains.
bool cropWritesJpeg(const QString& sourcePath) {
  const QString suffix = QFileInfo(sourcePath).suffix().toLower();
  return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

}  // namespace

CropImageDialog::CropImageDialog(CropImageArgs args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("cropImageDialog"));
  // The positions in this list are the cases of ratioOf, for example 4 is "4:3" and 6 is
  // "paperValidArea". Reordering or inserting a name means changing both.
  if (args_.onlyOneRatio)
    names_ << QStringLiteral("paperValidArea");
  else
    names_ << QStringLiteral("freeCrop") << QStringLiteral("1:1") << QStringLiteral("2:1") << QStringLiteral("1:2")
           << QStringLiteral("4:3") << QStringLiteral("16:9") << QStringLiteral("paperValidArea");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  stack_ = new QStackedWidget(this);
  // The first page added to a QStackedWidget becomes the current one, so the loading box shows
  // until makeReady switches to the view.
  stack_->addWidget(loadingBoxWidget());
  view_ = new CropImageView(stack_);
  view_->setObjectName(QStringLiteral("crop:view"));
  stack_->addWidget(view_);
  column->addWidget(stack_, 1);
  // The bar reads names_ for its first label and for the arrow, so the list must be filled before
  // this call.
  column->addWidget(makeBar());
  view_->controller().setRatio(ratioOf(0));

  // Without compression the picture is ready before the constructor returns, so callers can use
  // the commands at once.
  if (!args_.compress) {
    makeReady(args_.path);
    return;
  }
  // The dialog can be closed before the timer fires; the guarded pointer turns the callback into a
  // no-op then.
  const QPointer<CropImageDialog> self(this);
  AppTimer::instance().singleShot(500, [self] {
    if (!self) return;
    QString path = self->args_.path;
    // The uncompressed copy still serves when the compression fails.
    if (const PictureResult<ImageToolData> compressed = ImageTool::compressImage(ImageToolData::ofPath(path)))
      path = compressed->path;
    else
      llog().e(QStringLiteral("crop: compression failed: %1").arg(failureText(compressed.failure())));
    self->makeReady(path);
  });
}

// Storing the path is what makes canAction true. It is stored even if the picture does not decode,
// which is why crop checks for a null cut itself.
void CropImageDialog::makeReady(const QString& path) {
  readyPath_ = path;
  view_->setPicture(path);
  // The ratio is in pixels but the frame is normalised to the picture, so it is fitted again once
  // the picture is there. On a 2000 x 1000 picture a square frame is half as wide as it is high in
  // normalised units.
  view_->controller().setRatio(ratioOf(index_));
  stack_->setCurrentWidget(view_);
}

QWidget* CropImageDialog::makeBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("crop:bar"));
  bar->setFixedHeight(int(uiRatio(80)));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  using G = CropCommand::Glyph;
  // This stretch and the one at the end keep the commands centred in the bar.
  row->addStretch(1);
  row->addWidget(new CropCommand(
      QStringLiteral("reset"), G::reset, {}, [this] { reset(); }, bar));
  row->addWidget(cropSeparator(bar));
  auto* choice = new CropCommand(
      QStringLiteral("choice"), G::none, names_.first(), [this] { openChoices(); }, bar);
  // The label is changed by selectType, and its parent, the choice command, is the anchor of the
  // list in openChoices.
  choiceName_ = choice->text();
  // With a single name there is nothing to open, so arrow_ stays null.
  if (names_.size() > 1) {
    arrow_ = new CropArrow(choice);
    static_cast<QHBoxLayout*>(choice->layout())->addWidget(arrow_, 0, Qt::AlignVCenter);
  }
  row->addWidget(choice);
  row->addWidget(cropSeparator(bar));
  row->addWidget(new CropCommand(
      QStringLiteral("rotateLeft"), G::anticlockwise, {}, [this] { rotateLeft(); }, bar));
  row->addWidget(cropSeparator(bar));
  row->addWidget(new CropCommand(
      QStringLiteral("rotateRight"), G::clockwise, {}, [this] { rotateRight(); }, bar));
  if (!args_.onlyOneRatio) {
    row->addWidget(cropSeparator(bar));
    row->addWidget(new CropCommand(
        QStringLiteral("originalImage"), G::none, QStringLiteral("originalImage"), [this] { originalImage(); }, bar));
  }
  row->addWidget(cropSeparator(bar));
  row->addWidget(new CropCommand(
      QStringLiteral("crop"), G::none, QStringLiteral("crop"), [this] { crop(); }, bar, kThemeColor));
  row->addStretch(1);
  return bar;
}

// An empty result means a free frame. A fixed ratio wins over every index.
std::optional<double> CropImageDialog::ratioOf(int index) const {
  if (args_.onlyOneRatio) return args_.onlyOneRatio;
  switch (index) {
    case 1: return 1.0;
    case 2: return 2.0;
    case 3: return 0.5;
    case 4: return 4.0 / 3.0;
    case 5: return 16.0 / 9.0;
    case 6:
      // The size is a QSizeF, so the division keeps its fraction: 100 x 50 gives 2.0 and 50 x 100
      // gives 0.5. A missing size or a height of zero or less leaves the frame free instead of
      // dividing.
      if (args_.effectiveSize && args_.effectiveSize->height() > 0)
        return args_.effectiveSize->width() / args_.effectiveSize->height();
      return std::nullopt;
    default: return std::nullopt;
  }
}

// An index out of range is clamped, which is valid because names_ has at least one entry. Choosing
// the current index again still resets the frame, and reset relies on that.
void CropImageDialog::selectType(int index) {
  index_ = std::clamp(index, 0, int(names_.size()) - 1);
  choiceName_->setText(names_[index_]);
  view_->controller().setRatio(ratioOf(index_));
  view_->update();
}

void CropImageDialog::reset() {
  if (!canAction()) return;
  // The turns go back first, so that selectType fits the frame to the unturned picture. The chosen
  // proportion is kept.
  view_->controller().setTurns(0);
  selectType(index_);
}

void CropImageDialog::openChoices() {
  if (!canAction() || names_.size() < 2) return;
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) return;
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("crop:choices"));
  list->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, int(uiRatio(6)), 0, int(uiRatio(6)));
  column->setSpacing(0);
  const QPointer<CropImageDialog> self(this);
  for (int i = 0; i < names_.size(); ++i) {
    // The constructor adds its own prefix, so the entry for "1:1" ends up with the object name
    // "crop:choice:1:1".
    auto* entry = new CropCommand(
        QStringLiteral("choice:") + names_[i], CropCommand::Glyph::none, names_[i],
        [self, i] {
          // The list sits in the dialog layer and not in this widget, so an entry may be tapped
          // when the crop dialog is gone.
          if (!self) return;
          llog().d(QStringLiteral(" 点击了 ") + self->names_[i]);
          DialogLayer::instance()->dismiss(QStringLiteral("crop:choices"));
          self->selectType(i);
        },
        list);
    entry->setFixedHeight(int(uiRatio(40)));
    column->addWidget(entry);
  }
  listOpened_ = true;
  // The member is a plain QWidget pointer because CropArrow is local to this source file; makeBar
  // stores nothing else in it, which makes the cast valid.
  if (auto* arrow = static_cast<CropArrow*>(arrow_)) arrow->setOpen(true);
  layer->showAttach(list, choiceName_->parentWidget(), {.tag = QStringLiteral("crop:choices")});
  // The signal reports any entry of the layer, hence the test of the tag. The list is the context
  // object, so the connection ends with it and repeated openings do not pile up handlers.
  connect(layer, &DialogLayer::entryClosing, list, [self](const QString& tag) {
    if (!self || tag != QLatin1String("crop:choices")) return;
    self->listOpened_ = false;
    if (auto* arrow = static_cast<CropArrow*>(self->arrow_)) arrow->setOpen(false);
  });
}

// The proportion does not turn with the picture: 16:9 stays 16:9 after a quarter turn, and the
// frame is fitted again to the swapped sides.
void CropImageDialog::rotateLeft() {
  if (!canAction()) return;
  view_->controller().rotateLeft();
  view_->controller().setRatio(ratioOf(index_));
  view_->update();
}

// The order is the same as in rotateLeft: turn, fit the frame, repaint.
void CropImageDialog::rotateRight() {
  if (!canAction()) return;
  view_->controller().rotateRight();
  view_->controller().setRatio(ratioOf(index_));
  view_->update();
}

void CropImageDialog::originalImage() {
  if (!canAction() || args_.onlyOneRatio) return;
  // Closing may destroy this widget and its members, so the path and the callback are copied first
  // and only the copies are used afterwards. Turns and frame have no effect on what is handed
  // over.
  const QString ready = readyPath_;
  auto done = args_.onOriginal;
  closeCropImageDialog();
  if (done) done(ready);
}

QString CropImageDialog::crop() {
  if (!canAction()) return {};
  const QImage cut = view_->controller().cut(view_->picture());
  if (cut.isNull()) {
    llog().e(QStringLiteral("crop: nothing to cut in %1").arg(readyPath_));
    return {};
  }
  const bool jpeg = cropWritesJpeg(readyPath_);
  // A JPEG source keeps its suffix as written, so "a.JPG" gives ".JPG"; a source such as "a.webp"
  // gives ".png".
  const QString extension = jpeg ? QLatin1Char('.') + QFileInfo(readyPath_).suffix() : QStringLiteral(".png");
  const QDir folder = QFileInfo(readyPath_).absoluteDir();
  // The time is only a starting number: if crop_1000.png exists, crop_1001.png is tried next, and
  // so on until a name is free.
  qint64 ms = QDateTime::currentMSecsSinceEpoch();
  QString target = folder.filePath(QStringLiteral("crop_%1").arg(ms) + extension);
  while (QFileInfo::exists(target)) target = folder.filePath(QStringLiteral("crop_%1").arg(++ms) + extension);
  QImage out = cut;
  // JPEG has no transparency, so the cut is drawn over white. The fill must come first, since a
  // new QImage of a given size has undefined pixels.
  if (jpeg) {
    out = QImage(cut.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, cut);
  }
  // QSaveFile puts the data under the target name only on commit, so a failure at any of the three
  // steps leaves no partial picture there. Quality 95 applies to JPEG, and -1 is Qt's default.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || !out.save(&file, jpeg ? "JPEG" : "PNG", jpeg ? 95 : -1) || !file.commit()) {
    llog().e(QStringLiteral("crop: not written: %1").arg(target));
    return {};
  }
  // Reported only after the commit, so the file exists by then. The cast avoids integer division:
  // 800 x 600 gives 1.333 and not 1. The dialog stays open.
  if (args_.onFinished) args_.onFinished(target, double(cut.width()) / cut.height());
  return target;
}

// Returns the crop widget and not the dialog frame around it, so the caller can reach its
// commands.
CropImageDialog* cropImageDialog(CropImageArgs args) {
  auto* body = new CropImageDialog(std::move(args));
  PublicDialogArgs frame;
  frame.width = 1200;
  frame.height = 700;
  frame.bgColor = Qt::white;
  frame.dialogBgColor = Qt::white;
  PublicDialogWidget* dialog = publicDialogWidget(body, QString::fromLatin1(kCropDialogTitleKey), frame);
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(dialog, {.tag = QString::fromLatin1(kCropDialogTag), .clickMaskDismiss = false});
  return body;
}

// Finds the dialog by the tag it was shown with, so no pointer is needed; without a layer nothing
// happens.
void closeCropImageDialog() {
  if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(QString::fromLatin1(kCropDialogTag));
}
