/*
 * Draws one template as a cell, with its preview above and its name, size and print count below,
 * and works out the grid such cells stand in. The preview is fetched once, at construction, from
 * the web or from the template's folder; the result arrives later on the event loop, changes the
 * preview state and asks for a repaint. Painting reads that state and never loads anything itself.
 * Hovering runs an animation whose value is the strength of the shadow. Menu choices are passed to
 * the owner's callback; the cell does not act on them.
 */
#include "app/pages/library/template_cell.h"

#include "app/controls/network_image.h"
#include "app/controls/placeholders.h"
#include "app/controls/progress_ring.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/core/number_format.h"
#include "app/core/screen_manage.h"
#include "app/core/work_pool.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "platform/pictures/picture_file.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtConcurrent>
#include <cmath>

namespace {

// Ties a menu type to its name in toString and to its title, in one table so that the two cannot
// drift apart.
struct MenuRow {
  TemplateCellMenuType type;
  const char* name;
  const char* title;
};
// The titles are message keys, except the last, which is the text itself.
constexpr MenuRow kMenuRows[] = {
    {TemplateCellMenuType::share, "share", "templateCellMenuType_share"},
    {TemplateCellMenuType::upload, "upload", "templateCellMenuType_upload"},
    {TemplateCellMenuType::remove, "delete", "templateCellMenuType_delete"},
    {TemplateCellMenuType::copy, "copy", "templateCellMenuType_copy"},
    {TemplateCellMenuType::rename, "rename", "templateCellMenuType_rename"},
    {TemplateCellMenuType::uploadMulti, "uploadMulti", "templateCellMenuType_uploadMulti"},
    {TemplateCellMenuType::print, "print", "templateCellMenuType_print"},
    {TemplateCellMenuType::edit, "edit", "templateCellMenuType_edit"},
    {TemplateCellMenuType::downAsLocal, "downAsLocal", "templateCellMenuType_down"},
    {TemplateCellMenuType::makeSystem, "makeSystem", "生成系统模板"},
};

// A type without a row falls back to the first one and would read as share, so a new type needs
// its row here.
const MenuRow& menuRow(TemplateCellMenuType type) {
  for (const MenuRow& r : kMenuRows)
    if (r.type == type) return r;
  return kMenuRows[0];
}

constexpr const char* kPrinterIcon = ":/assets/icons/printer_icon@2x.png";

// A side that is not positive counts as 100 design units.
double previewSide(double mm) { return mm > 0 ? mm : 100; }

// Runs on a pool thread, which is why it yields a QImage: unlike a QPixmap, that may be made
// outside the GUI thread.
QImage readPreviewFile(const QString& path) { return platform::readPictureFile(path); }

// The pictures every cell draws, decoded once for the run: a grid of
// hundreds of cells would otherwise decode each of them per cell.
const QImage& cellPicture(const QString& resource) {
  // The table has no lock, so it belongs to the GUI thread. A picture that could not be read is
  // kept as a null image and not tried again. Callers copy the image at once, since a later insert
  // may move the entries and leave a kept reference dangling.
  static QHash<QString, QImage> decoded;
  auto it = decoded.find(resource);
  if (it == decoded.end()) it = decoded.insert(resource, platform::readPictureFile(resource));
  return *it;
}

}  // namespace

QString toString(TemplateCellMenuType type) {
  return QStringLiteral("TemplateCellMenuType.") + QString::fromLatin1(menuRow(type).name);
}

// Read as UTF-8 because one title is not Latin text.
QString menuTitle(TemplateCellMenuType type) { return QString::fromUtf8(menuRow(type).title); }

QString templateCellSizeText(double width, double height, MeasurementUnitsEnum unit) {
  const bool inch = unit == MeasurementUnitsEnum::inch;
  return doubleExtension::measurementFix(width, inch) + QStringLiteral(" x ") +
         doubleExtension::measurementFix(height, inch) + u' ' + measurementUnitText(unit);
}

TemplateCell::TemplateCell(TemplateCellArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), shadow_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  placeholder_ = cellPicture(nullImagePath());
  // A negative count means that the cell shows none, so the icon is not needed either.
  if (args_.printNum >= 0) printerIcon_ = cellPicture(QString::fromLatin1(kPrinterIcon));
  shadow_->setDuration(200);
  // The animation is the one writer of the shadow's strength; each step repaints the cell.
  connect(shadow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shadowLevel_ = v.toDouble();
    update();
  });
  startPreview();
}

TemplateCell::~TemplateCell() = default;

// The unit given with the cell wins; otherwise the program's current unit is read at every call.
QString TemplateCell::sizeText() const {
  return templateCellSizeText(args_.width, args_.height, args_.unit.value_or(MeasurementUnits::instance().state()));
}

// The largest box with the template's proportions that fits the upper 71% of the cell, less a
// margin. At a scale of 1, a 200 x 200 cell has an area 142 high; for a 40 x 30 template the
// factor is min(170 / 40, 122 / 30) = 4.07, which gives a box of about 163 x 122 at (18.7, 10). A
// cell smaller than the margins gets factor 0, not a negative size.
QRectF TemplateCell::previewRect() const {
  const double w = width(), h = height();
  const double areaH = 0.71 * h;
  const double tw = previewSide(args_.width), th = previewSide(args_.height);
  const double factor = std::max(0.0, std::min((w - uiRatio(30)) / tw, (areaH - uiRatio(20)) / th));
  const QSizeF box(tw * factor, th * factor);
  return QRectF(QPointF((w - box.width()) / 2, (areaH - box.height()) / 2), box);
}

// Both kinds of loading end here. State and picture are set before the signal, so a listener
// already sees the new ones.
void TemplateCell::setPreview(PreviewState state, QImage image) {
  previewState_ = state;
  preview_ = std::move(image);
  if (ring_) ring_->hide();
  update();
  emit previewChanged();
}

// Tries the web first, then the blank case, then the folder. An imageUrl that does not begin with
// "http" is never opened as a path; the folder name decides then.
void TemplateCell::startPreview() {
  if (args_.imageUrl.startsWith(QLatin1String("http"))) {
    source_ = PreviewSource::web;
    // Set before the load is started, so that the callback has the last word however early it
    // comes.
    previewState_ = PreviewState::loading;
    NetworkImageCache::instance().load(args_.imageUrl, this, [this](const QImage& image) {
      if (image.isNull()) {
        llog().e(QString::fromUtf8("加载图片失败    ") + args_.imageUrl);
        setPreview(PreviewState::failed);
      } else {
        setPreview(PreviewState::shown, image);
      }
    });
    return;
  }
  if (args_.imageUrl.isEmpty() && args_.localDirectoryName.isEmpty()) {
    source_ = PreviewSource::blank;
    previewState_ = PreviewState::blank;
    return;
  }
  source_ = PreviewSource::folder;
  // Only a folder the program made is read; any other name shows the blank
  // box, so no outside name reaches a file outside the template folders.
  if (!isTemplateFolderName(args_.localDirectoryName)) {
    previewState_ = PreviewState::blank;
    return;
  }
  // The directories given with the cell come first; an empty one is replaced by the program's own,
  // for history or for templates.
  QString base = args_.isHistory ? args_.historyDir : args_.templateDir;
  if (base.isEmpty()) base = args_.isHistory ? fileTool().templateHistoryDirPath() : fileTool().templateDirPath();
  const QString path = QDir(QDir(base).filePath(args_.localDirectoryName)).filePath(QStringLiteral("preview.png"));
  previewState_ = PreviewState::loading;
  ring_ = new ProgressRing(kThemeColor, 36, 4, this);
  // The watcher is a child of the cell: if the cell is deleted during the read, no callback
  // reaches it. The job itself works on its own copy of the path and needs nothing from the cell.
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
    const QImage image = watcher->result();
    watcher->deleteLater();
    setPreview(image.isNull() ? PreviewState::failed : PreviewState::shown, image);
  });
  // Started after the connection is made, so a read that finishes quickly is not missed.
  watcher->setFuture(QtConcurrent::run(workPool(), readPreviewFile, path));
}

// The ring takes a fifth of the width and sits in the middle of the preview area. In a 200 x 200
// cell it is 40 wide, centred on (100, 71), so its corner is at (80, 51).
void TemplateCell::resizeEvent(QResizeEvent*) {
  if (!ring_) return;
  const int side = qRound(width() * 0.2);
  ring_->setFixedSize(side, side);
  const QRectF area(0, 0, width(), 0.71 * height());
  ring_->move(qRound(area.center().x() - side / 2.0), qRound(area.center().y() - side / 2.0));
}

void TemplateCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset leaves room at the edges for the shadow.
  const QRectF cell = QRectF(rect()).adjusted(2, 2, -2, -2);
  if (shadowLevel_ > 0) {
    // Three faint rounds, the widest first, overlap most next to the cell, so the shadow fades
    // outwards; all are moved down by one pixel. Half way through the animation each has an alpha
    // of 6.
    for (int i = 3; i >= 1; --i) {
      QColor c(0, 0, 0, int(12 * shadowLevel_));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawRoundedRect(cell.adjusted(-i, -i + 1, i, i + 1), uiRatio(6) + i, uiRatio(6) + i);
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kWhiteColor);
  p.drawRoundedRect(cell, uiRatio(6), uiRatio(6));

  const QRectF box = previewRect();
  QPainterPath clip;
  clip.addRoundedRect(box, uiRatio(8), uiRatio(8));
  // The rounded clip holds for the picture alone; restore() removes it before the border, whose
  // outer half it would cut away.
  p.save();
  p.setClipPath(clip);
  p.fillRect(box, kWhiteColor);
  if (previewState_ == PreviewState::shown && !preview_.isNull()) {
    if (source_ == PreviewSource::web) {
      // A web picture keeps its own proportions and is centred, with white at the sides; a picture
      // from the folder is stretched over the whole box.
      const QSizeF fitted = QSizeF(preview_.size()).scaled(box.size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), preview_);
    } else {
      p.drawImage(box, preview_);
    }
  } else if (previewState_ == PreviewState::failed && !placeholder_.isNull()) {
    // The placeholder for a failed load fits into half the box's width and height. While loading
    // or blank, the box stays white.
    const QSizeF fitted = QSizeF(placeholder_.size()).scaled(box.size() * 0.5, Qt::KeepAspectRatio);
    p.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), placeholder_);
  }
  p.restore();
  p.setPen(QPen(kBoardColor, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, uiRatio(8), uiRatio(8));

  // The text area: the lower 27%, 5 design units above the bottom.
  const double w = width(), h = height();
  const double textTop = h - 0.27 * h;
  const QRectF text(uiRatio(10), textTop, w - uiRatio(20), 0.27 * h - uiRatio(5));
  const AppTextStyle titleStyle = args_.titleTextStyle.value_or(
      appTextStyle({.color = kTextColorD1D1D, .fontSize = 14, .fontWeight = QFont::Bold}));
  const AppTextStyle sizeStyle =
      args_.sizeTextStyle.value_or(appTextStyle({.color = kColorGreyAEAEAE, .fontSize = 12}));
  const QFont titleFont = titleStyle.font();
  const QFontMetricsF tm(titleFont);
  p.setFont(titleFont);
  p.setPen(titleStyle.color);
  const QRectF nameRect(text.left(), text.top(), text.width(), tm.height());
  p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, tm.elidedText(args_.name, Qt::ElideRight, text.width()));

  const QFont sizeFont = sizeStyle.font();
  p.setFont(sizeFont);
  p.setPen(sizeStyle.color);
  const QFontMetricsF sm(sizeFont);
  // Two lines high and ending at 65% of the cell's width, which leaves the right side to the print
  // count.
  const QRectF sizeRect(text.left(), nameRect.bottom() + uiRatio(4), w * 0.65 - text.left(), sm.height() * 2);
  // A left-to-right mark first: in a right-to-left interface the leading
  // width would otherwise be set apart from the rest ("x 30 mm 40").
  p.drawText(sizeRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QChar(0x200E) + sizeText());
  if (args_.printNum >= 0) {
    // The two blanks are measured with the number, so they become the gap between it and the icon.
    // A count of 0 is shown as well.
    const QString count = QStringLiteral("  ") + QString::number(args_.printNum);
    const double countW = sm.horizontalAdvance(count);
    const double iconSide = sm.height();
    const double right = text.right();
    p.drawText(QRectF(right - countW, sizeRect.top(), countW, sm.height()), Qt::AlignRight | Qt::AlignVCenter, count);
    const QRectF icon(right - countW - iconSide, sizeRect.top(), iconSide, iconSide);
    if (!printerIcon_.isNull()) p.drawImage(icon, printerIcon_);
  }
}

// popup returns at once, so the menu outlives this function and deletes itself when closed. Its
// rows follow the order of the list given with the cell.
void TemplateCell::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (TemplateCellMenuType type : args_.rightMenuTitleList) {
    QAction* action = menu->addAction(controlsMessage(menuTitle(type)));
    connect(action, &QAction::triggered, this, [this, type] {
      if (args_.onMenuTap) args_.onMenuTap(type);
    });
  }
  menu_ = menu;
  menu->popup(event->globalPos());
  event->accept();
}

void TemplateCell::enterEvent(QEnterEvent*) {
  hovered_ = true;
  shadow_->stop();
  // Starts from the strength reached so far, so a pointer that comes back while the shadow is
  // fading causes no jump.
  shadow_->setStartValue(shadowLevel_);
  shadow_->setEndValue(1.0);
  shadow_->start();
}

void TemplateCell::leaveEvent(QEvent*) {
  hovered_ = false;
  shadow_->stop();
  // The same the other way: left at 0.4, the shadow fades from 0.4 to 0, still over the full 200
  // ms.
  shadow_->setStartValue(shadowLevel_);
  shadow_->setEndValue(0.0);
  shadow_->start();
}

int TemplateGridLayout::columns(double width) const {
  // The fewest columns whose cells stay within the widest cell.
  const double gap = uiRatio(spacing);
  // With a gap of 10 and a widest cell of 200, a width of 620 gives 630 / 210 = 3 columns of
  // exactly 200, and 630 gives 3.05, so 4 columns of 150. The tiny subtraction keeps a rounding
  // error at an exact fit from adding a column; a width of 0 still gives one.
  return std::max(1, int(std::ceil((width + gap) / (uiRatio(maxCrossAxisExtent) + gap) - 1e-9)));
}

// Shares out what the gaps leave: for 620 with 3 columns, (620 - 2 * 10) / 3 = 200. The height
// follows from the aspect ratio, which must not be 0.
QSizeF TemplateGridLayout::cellSize(double width) const {
  const int n = columns(width);
  const double cellW = std::max(0.0, (width - uiRatio(spacing) * (n - 1)) / n);
  return {cellW, cellW / childAspectRatio};
}

// One constant layout with the default measures, shared by all callers.
const TemplateGridLayout& sliverGridDelegateWithMaxCrossAxisExtent() {
  static const TemplateGridLayout layout;
  return layout;
}
