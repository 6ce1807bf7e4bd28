/*
 * Builds a two-page dialog that puts a day and a time of day together into one QDateTime. The
 * constructor lays out both pages in a stacked widget, and confirm() is the single step forward
 * from either: from the calendar to the time, then from the time to the callback. The chosen day
 * has no field of its own; it stays in the calendar and is read again at the end.
 */
#include "app/pages/edit/elements/text/custom_time_picker.h"

#include "app/controls/text_localize.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

bool systemUses24HourClock() {
  // Qt writes the half-day marker as AP in a time format, so "h:mm AP" gives false and "HH:mm"
  // gives true.
  return !QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
}

CustomTimePicker::CustomTimePicker(const QDateTime& now, std::function<void(const QDateTime&)> onChosen,
                                   QWidget* parent)
    : QDialog(parent), onChosen_(std::move(onChosen)) {
  setObjectName(QStringLiteral("customTimePicker"));
  setWindowTitle(controlsMessage(QStringLiteral("setCustomDate")));
  // Closing also deletes the dialog, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 12, 16, 12);
  col->setSpacing(10);
  // The title in the dialog itself: the window's own may not be shown.
  auto* title = new QLabel(windowTitle());
  title->setObjectName(QStringLiteral("customTimeTitle"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  title->setFont(titleFont);
  col->addWidget(title);
  pages_ = new QStackedWidget(this);
  calendar_ = new QCalendarWidget;
  calendar_->setObjectName(QStringLiteral("customDate"));
  const QDate today = now.date();
  calendar_->setDateRange(today.addDays(-kRangeDays), today.addDays(kRangeDays));
  calendar_->setSelectedDate(today);
  pages_->addWidget(calendar_);
  // The time page: the chosen day over a large hour and minute field, in
  // the middle of the calendar's room.
  auto* timePage = new QWidget;
  timePage->setObjectName(QStringLiteral("customTimePage"));
  auto* timeCol = new QVBoxLayout(timePage);
  timeCol->addStretch(1);
  day_ = new QLabel;
  day_->setObjectName(QStringLiteral("customTimeDay"));
  day_->setAlignment(Qt::AlignCenter);
  QFont dayFont = day_->font();
  dayFont.setPixelSize(15);
  day_->setFont(dayFont);
  timeCol->addWidget(day_);
  // Seconds are dropped: 14:05:37 starts the field at 14:05.
  time_ = new QTimeEdit(QTime(now.time().hour(), now.time().minute()));
  time_->setObjectName(QStringLiteral("customTime"));
  time_->setDisplayFormat(systemUses24HourClock() ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP"));
  QFont timeFont = time_->font();
  timeFont.setPixelSize(28);
  time_->setFont(timeFont);
  time_->setAlignment(Qt::AlignCenter);
  // Measured after the 28-pixel font is set, otherwise the width would fit the smaller default
  // font.
  time_->setMinimumWidth(time_->fontMetrics().horizontalAdvance(QStringLiteral("00:00 PM")) + 60);
  timeCol->addWidget(time_, 0, Qt::AlignHCenter);
  timeCol->addStretch(1);
  pages_->addWidget(timePage);
  col->addWidget(pages_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  col->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CustomTimePicker::confirm);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click or Enter on a day confirms it without the OK button.
  connect(calendar_, &QCalendarWidget::activated, this, &CustomTimePicker::confirm);
}

void CustomTimePicker::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  QPainter p(this);
  p.setPen(QPen(QColor(0xAE, 0xAE, 0xAE), 1));
  // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, so the
  // rectangle is shrunk to keep those edges visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool CustomTimePicker::onDatePage() const { return pages_->currentIndex() == 0; }

void CustomTimePicker::confirm() {
  if (onDatePage()) {
    day_->setText(QLocale().toString(calendar_->selectedDate(), QLocale::LongFormat));
    pages_->setCurrentIndex(1);
    time_->setFocus();
    return;
  }
  const QTime t = time_->time();
  const QDateTime chosen(calendar_->selectedDate(), QTime(t.hour(), t.minute(), 0), Qt::LocalTime);
  // Copied first because accept() sets off the deletion of the dialog and its members. The
  // callback runs after the dialog has closed.
  const auto onChosen = onChosen_;
  accept();
  if (onChosen) onChosen(chosen);
}
