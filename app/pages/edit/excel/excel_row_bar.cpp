/*
 * Shows which chosen row of a bound spreadsheet the board displays and lets the user move to
 * another. Arrow taps and the go-to-row pop-up both end in showRow, which changes the row index
 * and then writes that row's contents to the board. Changes of the list, its record or the row
 * index come back through rebuild, which takes up an index when a binding appears and drops it
 * when the binding goes. The pop-up knows nothing of the board: it reports a row number and that
 * it has closed.
 */
#include "app/pages/edit/excel/excel_row_bar.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_row_index.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_record.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kBarWidth = 260;
constexpr double kNavigatorWidth = 200;
constexpr double kArrowSide = 20;
const QColor kCounterFill = QColor::fromRgba(0xFFF8F8F8);
const QColor kCounterBorder = QColor::fromRgba(0xFFAEAEAE);
const QColor kCaptionGrey = QColor::fromRgba(0xFFBFBFBF);
const QColor kButtonGrey = QColor::fromRgba(0xFFE8E8E8);
}  // namespace

// ---- arrow button

ExcelArrowButton::ExcelArrowButton(bool forward, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), forward_(forward), onTap_(std::move(onTap)) {
  setFixedSize(int(uiRatio(kArrowSide)), int(uiRatio(kArrowSide)));
  setCursor(Qt::PointingHandCursor);
}

// The flag changes only the ink; the button is not disabled, so a tap still calls onTap_.
void ExcelArrowButton::setLeads(bool leads) {
  leads_ = leads;
  update();
}

void ExcelArrowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = leads_ ? QColor(Qt::black) : kBoardColor;
  // The half-pixel inset keeps the one-pixel outline inside the widget instead of cutting it at
  // the edges.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(ink, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(r);
  // A chevron about three quarters of the button high.
  const double h = r.height() * 0.375, w = h * 0.6, cx = r.center().x(), cy = r.center().y();
  QPainterPath chevron;
  // Mirrors the x offsets about the centre: 1 puts the tip on the right, -1 on the left.
  const double dir = forward_ ? 1 : -1;
  chevron.moveTo(cx - dir * w / 2, cy - h / 2);
  chevron.lineTo(cx + dir * w / 2, cy);
  chevron.lineTo(cx - dir * w / 2, cy + h / 2);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(chevron);
}

void ExcelArrowButton::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the button, so sliding off before letting go cancels the tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

// ---- go-to-row pop-up

ExcelIndexDialog::ExcelIndexDialog(qint64 current, qint64 count, std::function<void(qint64)> onChosen, QWidget* parent)
    : QWidget(parent), count_(std::max<qint64>(1, count)), chosen_(current), onChosen_(std::move(onChosen)) {
  setFixedSize(int(uiRatio(300)), int(uiRatio(200)));
  setAttribute(Qt::WA_StyledBackground, false);
  auto* caption = new TextLocalize(QStringLiteral("currentPageNum"),
                                   {.color = kCaptionGrey, .fontSize = 14, .textAlign = Qt::AlignCenter}, this);
  caption->setGeometry(0, int(uiRatio(24)), width(), int(uiRatio(20)));
  InputNumOptions options;
  options.borderColor = kCounterBorder;
  // The three callbacks end in choose(), so chosen_ follows the field; an empty value leaves it as
  // it was. The cast drops a fraction: 3.7 becomes 3.
  input_ = inputNumWidget(
      QtyNumber(current), QtyNumber(count_), QtyNumber(1),
      [this](std::optional<QtyNumber> typed) {
        if (typed) choose(qint64(typed->toDouble()));
      },
      [this](QtyNumber stepped) { choose(qint64(stepped.toDouble())); },
      [this](std::optional<QtyNumber> typed) {
        if (typed) choose(qint64(typed->toDouble()));
      },
      uiRatio(160), QtyNumber(1), options);
  input_->setParent(this);
  input_->setGeometry((width() - int(uiRatio(160))) / 2, int(uiRatio(62)), int(uiRatio(160)), int(uiRatio(40)));
  auto button = [this](const QString& key, QColor fill, QColor ink, std::function<void()> tap) {
    AppButtonArgs args;
    args.bgColor = fill;
    args.title = key;
    args.titleColor = ink;
    args.width = 120;
    args.height = 40;
    args.radius = 8;
    args.onTap = std::move(tap);
    return appButton(args, this);
  };
  cancel_ = button(QStringLiteral("button_cancel"), kButtonGrey, Qt::black, [this] { close(false); });
  ok_ = button(QStringLiteral("button_ok"), kThemeColor, Qt::white, [this] { close(true); });
  const int bw = int(uiRatio(120)), bh = int(uiRatio(40)), gap = int(uiRatio(20));
  // The two buttons and their gap are centred as one group. At a ratio of 1, left is (300 - 240 -
  // 20) / 2 = 20 and top is 200 - 40 - 24 = 136.
  const int left = (width() - 2 * bw - gap) / 2, top = height() - bh - int(uiRatio(24));
  cancel_->setGeometry(left, top, bw, bh);
  ok_->setGeometry(left + bw + gap, top, bw, bh);
}

// Rows count from 1. The constructor keeps count_ at 1 or more, so the bounds cannot cross; with
// 12 rows, 0 becomes 1 and 40 becomes 12.
void ExcelIndexDialog::choose(qint64 row) { chosen_ = std::clamp<qint64>(row, 1, count_); }

// On acceptance the row is reported before closed() goes out, because closed() is what makes the
// bar's handlers take the pop-up down. Cancelling reports no row but still emits closed().
void ExcelIndexDialog::close(bool accept) {
  if (accept) {
    // A typed number not yet settled counts as settled now.
    if (const auto typed = input_->qty()->finishInput()) choose(qint64(typed->toDouble()));
    if (onChosen_) onChosen_(chosen_);
  }
  emit closed();
}

void ExcelIndexDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Painted first, so the white panel covers nearly all of it and leaves a faint two-pixel strip
  // along the bottom as a shadow.
  p.setBrush(QColor(0, 0, 0, 18));
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), uiRatio(8), uiRatio(8));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, -1, -2), uiRatio(8), uiRatio(8));
}

// ---- the bar

ExcelRowBar::ExcelRowBar(EditAllRibbon& list, QWidget* parent) : QWidget(parent), list_(&list) {
  // The arrows look up rows_ at the time of the tap, so they keep working after rebuild has
  // dropped one index and taken another.
  pre_ = new ExcelArrowButton(
      false, [this] { showRow([this] { rows_->pre(); }); }, this);
  next_ = new ExcelArrowButton(
      true, [this] { showRow([this] { rows_->next(); }); }, this);
  counter_ = new QWidget(this);
  counter_->installEventFilter(this);
  counter_->setCursor(Qt::PointingHandCursor);
  counterText_ =
      new TextLocalize(QString(), {.color = QColor(Qt::black), .fontSize = 14, .textAlign = Qt::AlignCenter}, counter_);
  // Clicks pass through the label to counter_, whose event filter opens the pop-up.
  counterText_->setAttribute(Qt::WA_TransparentForMouseEvents);
  edit_ = new TextLocalize(QStringLiteral("edit"), {.color = kThemeColor, .fontSize = 14, .textAlign = Qt::AlignCenter},
                           this);
  edit_->installEventFilter(this);
  edit_->setCursor(Qt::PointingHandCursor);
  connect(&list, &EditAllRibbon::changed, this, &ExcelRowBar::rebuild);
  connect(&list.recordProvider(), &EditRecord::changed, this, &ExcelRowBar::rebuild);
  // A snapshot's bound contents show the row of its moment; the board
  // shows the bar's row.
  connect(&list, &EditAllRibbon::recordApplied, this, [this] {
    if (rows_ && list_) EditAllRibbonExcel::indexExcelRow(*list_, rows_->getIndex());
  });
  rebuild();
}

ExcelRowBar::~ExcelRowBar() {
  // The pop-up is not a child of the bar, yet its callback holds this, so it has to go when the
  // bar goes.
  if (dialog_) dialog_->deleteLater();
}

QSize ExcelRowBar::sizeHint() const {
  return rows_ ? QSize(int(uiRatio(kBarWidth)), int(kTopToolHeight())) : QSize(0, 0);
}

void ExcelRowBar::rebuild() {
  const auto model = list_ ? EditAllRibbonExcel::getExcelModel(*list_) : std::nullopt;
  if (!model) {
    // No binding: nothing holds the row index, so the next one starts at row 1.
    if (rows_) disconnect(rows_.get(), nullptr, this, nullptr);
    rows_.reset();
    setFixedSize(0, 0);
    return;
  }
  // True only on the pass that takes the index. If writing the row to the board sets off another
  // rebuild, that inner call finds rows_ set and does not write again.
  const bool taken = !rows_;
  if (taken) {
    rows_ = ExcelRowIndexVMFamily::get(list_->localUUID());
    connect(rows_.get(), &ExcelRowIndexVM::changed, this, &ExcelRowBar::rebuild);
  }
  // The count is that of the chosen rows, not of the whole sheet. Both values go in before the
  // index is asked for its row and its ends.
  rows_->setRowCount(model->selectedIndexes.size());
  rows_->setFirstRowSelected(model->firstRowSelected);
  // A reopened template carries the contents of the row shown when it was
  // saved, while its row index starts again: the board shows the bar's row,
  // as the preview and the print do.
  if (taken) EditAllRibbonExcel::indexExcelRow(*list_, rows_->getIndex());
  pre_->setLeads(rows_->hasPre());
  next_->setLeads(rows_->hasNext());
  counterText_->setText(counterText());
  setFixedSize(int(uiRatio(kBarWidth)), int(kTopToolHeight()));
  // No resize event comes when the size stays the same, so the parts are placed here as well.
  layoutParts();
  update();
}

QString ExcelRowBar::counterText() const {
  return rows_ ? QStringLiteral("%1 / %2").arg(rows_->state()).arg(rows_->rowCount()) : QString();
}

// The step must come first: the board is written from getIndex(), which would otherwise still give
// the old row. The binding may have gone while the pop-up was open, hence the check.
void ExcelRowBar::showRow(const std::function<void()>& step) {
  if (!rows_ || !list_) return;
  step();
  EditAllRibbonExcel::indexExcelRow(*list_, rows_->getIndex());
}

void ExcelRowBar::openIndexDialog() {
  // While one pop-up is still up, another click on the counter does nothing.
  if (!rows_ || dialog_) return;
  auto* dialog = new ExcelIndexDialog(rows_->state(), rows_->rowCount(),
                                      [this](qint64 row) { showRow([this, row] { rows_->updateIndex(row); }); });
  dialog_ = dialog;
  if (DialogLayer* layer = DialogLayer::instance()) {
    const QString tag = layer->showAttach(dialog, counter_, {.shift = QPointF(0, 5), .animationMs = 100});
    // The layer is the receiver and the lambda holds only the layer and the tag, so dismissal does
    // not depend on the bar.
    connect(dialog, &ExcelIndexDialog::closed, layer, [layer, tag] { layer->dismiss(tag); });
  } else {
    // No layer (a bar on its own): the pop-up stands below the counter.
    dialog->setParent(window(), Qt::Popup);
    // As a window of its own, the pop-up is placed in screen coordinates, centred under the
    // counter: at a ratio of 1, its left edge is 130 / 2 - 300 / 2 = -85 from the counter's.
    dialog->move(counter_->mapToGlobal(
        QPoint(counter_->width() / 2 - dialog->width() / 2, counter_->height() + int(uiRatio(5)))));
    connect(dialog, &ExcelIndexDialog::closed, dialog, &QObject::deleteLater);
    dialog->show();
  }
}

bool ExcelRowBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::MouseButtonRelease) {
    if (editMenu_) editMenu_(edit_);
    return true;
  }
  if (watched == counter_) {
    if (event->type() == QEvent::MouseButtonRelease) {
      openIndexDialog();
      return true;
    }
    // The counter is a plain widget, so its box is painted here, within its own paint event.
    // Returning true skips its default painting; the label, being a child, is drawn on top.
    if (event->type() == QEvent::Paint) {
      QPainter p(counter_);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(kCounterBorder, uiRatio(0.5)));
      p.setBrush(kCounterFill);
      p.drawRoundedRect(QRectF(counter_->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius(), kCornerRadius());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ExcelRowBar::resizeEvent(QResizeEvent*) { layoutParts(); }

void ExcelRowBar::layoutParts() {
  const int w = width(), h = height();
  if (w == 0) return;
  // The upper 60% holds the arrows and the counter, the rest the edit label. At a ratio of 1 and
  // 260 wide, the 200-wide navigator starts at 30, the counter at 65 and the next arrow at 210.
  const int upper = int(h * 0.6);
  const int nav = int(uiRatio(kNavigatorWidth));
  const int left = (w - nav) / 2;
  const int side = pre_->width();
  // The counter gives way on a low bar: with upper at 24 it is 22 high, leaving a pixel above and
  // below.
  const int cw = int(uiRatio(130)), ch = std::min(int(uiRatio(30)), upper - 2);
  pre_->move(left, (upper - side) / 2);
  next_->move(left + nav - side, (upper - side) / 2);
  counter_->setGeometry(left + (nav - cw) / 2, (upper - ch) / 2, cw, ch);
  counterText_->setGeometry(counter_->rect());
  edit_->setGeometry(0, upper, w, h - upper);
}
