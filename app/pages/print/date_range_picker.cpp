/*
 * Lets the user mark one day or a span of days on a calendar and hands the result to a coroutine
 * waiting for it. Clicks reach pick(), which keeps the two ends in order and has markRange()
 * repaint the calendar. Confirm, cancel and destruction all end in the answered signal, and the
 * flag answered_ lets just the first of them through. pickDateRange() puts the picker in the
 * dialog layer and stays suspended in DateRangeAnswer until that signal comes.
 */
#include "app/pages/print/date_range_picker.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <coroutine>

namespace print {

DateRangePicker::DateRangePicker(QDate shown, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dateRangePicker"));
  setFixedSize(qRound(uiRatio(kDateRangeSide)), qRound(uiRatio(kDateRangeSide)));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kWhiteColor);
  setPalette(pal);
  auto* v = new QVBoxLayout(this);
  const int margin = qRound(uiRatio(15));
  v->setContentsMargins(margin, margin, margin, margin);
  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("dateRangeCalendar"));
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // Selecting a date from code does not emit clicked, so first_ stays unset and a confirm without
  // a click answers an empty list.
  calendar_->setSelectedDate(shown);
  connect(calendar_, &QCalendarWidget::clicked, this, &DateRangePicker::pick);
  v->addWidget(calendar_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  AppButton* cancelButton = appButton({.bgColor = kColorGreyEBEBEB,
                                       .height = 40,
                                       .onTap = [this] { cancel(); },
                                       .radius = 6,
                                       .title = QStringLiteral("button_cancel"),
                                       .titleColor = kBlackColor282828,
                                       .width = 120});
  cancelButton->setObjectName(QStringLiteral("dateRangeCancel"));
  AppButton* okButton = appButton({.bgColor = kThemeColor,
                                   .height = 40,
                                   .onTap = [this] { confirm(); },
                                   .radius = 6,
                                   .title = QStringLiteral("button_ok"),
                                   .titleColor = kWhiteColor,
                                   .width = 120});
  okButton->setObjectName(QStringLiteral("dateRangeOk"));
  buttons->addWidget(cancelButton);
  buttons->addSpacing(qRound(uiRatio(20)));
  buttons->addWidget(okButton);
  buttons->addStretch(1);
  v->addLayout(buttons);
}

DateRangePicker::~DateRangePicker() {
  // Closed by the layer (or with the window): the waiting page hears a cancel.
  if (!answered_) {
    // The signal still gets out from here, because QObject drops its connections in its own
    // destructor, which runs after this body.
    answered_ = true;
    emit answered(std::nullopt);
  }
}

void DateRangePicker::pick(QDate day) {
  if (!day.isValid()) return;
  // Holds on the first click and again once both ends are set. Clicking the 10th, the 5th and then
  // the 20th gives 10, then 5 to 10, then 20 alone.
  if (!first_ || last_) {
    first_ = day;
    last_.reset();
  } else if (day < *first_) {
    last_ = first_;
    first_ = day;
  } else {
    last_ = day;
  }
  markRange();
}

QList<QDateTime> DateRangePicker::picked() const {
  QList<QDateTime> days;
  if (first_) days << first_->startOfDay();
  // A second click on the same day sets both ends alike; that day is listed once.
  if (last_ && *last_ != *first_) days << last_->startOfDay();
  return days;
}

void DateRangePicker::markRange() {
  // A null date clears the format of every day, which wipes the marks of the previous range.
  calendar_->setDateTextFormat(QDate(), QTextCharFormat());
  if (!first_) return;
  QTextCharFormat inRange;
  inRange.setBackground(kThemeColor.lighter(170));
  QTextCharFormat end;
  end.setBackground(kThemeColor);
  end.setForeground(kWhiteColor);
  const QDate last = last_.value_or(*first_);
  // Both ends are left out here: for the 5th to the 8th this marks the 6th and 7th. With one day
  // picked the loop does not run.
  for (QDate d = first_->addDays(1); d < last; d = d.addDays(1)) calendar_->setDateTextFormat(d, inRange);
  calendar_->setDateTextFormat(*first_, end);
  calendar_->setDateTextFormat(last, end);
}

void DateRangePicker::confirm() { answer(picked()); }

void DateRangePicker::cancel() { answer(std::nullopt); }

void DateRangePicker::answer(std::optional<QList<QDateTime>> days) {
  if (answered_) return;
  // Set before the signal and the dismissal, so that the destructor stays silent if the dismissal
  // destroys the picker.
  answered_ = true;
  emit answered(std::move(days));
  if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(QString::fromLatin1(kDateRangeTag));
}

// Waits for the picker's one answer (not file-local: a coroutine frame holds
// it). An awaiter on the picker's own signal delivers it queued to the
// picker, so the cancel its destructor sends when the layer closes it died
// with it and the waiting frame never ended; here the answer is taken at once
// and the waiter resumed from the event loop, after the picker is gone.
struct DateRangeAnswer {
  DateRangePicker* picker;
  std::optional<QList<QDateTime>> days;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    // The lambda writes into the awaiter, which lives in the suspended coroutine's frame and so
    // outlasts the wait. It depends on answered coming once: a second signal would resume a frame
    // that has already moved on.
    QObject::connect(picker, &DateRangePicker::answered, [this, waiter](std::optional<QList<QDateTime>> answer) {
      days = std::move(answer);
      QTimer::singleShot(0, [waiter] { waiter.resume(); });
    });
  }
  std::optional<QList<QDateTime>> await_resume() { return std::move(days); }
};

QCoro::Task<std::optional<QList<QDateTime>>> pickDateRange() {
  DialogLayer* layer = DialogLayer::instance();
  // A call made while the picker is open returns at once with the same value as a cancel.
  if (!layer || layer->isOpen(QString::fromLatin1(kDateRangeTag))) co_return std::nullopt;
  auto* picker = new DateRangePicker(QDate::currentDate());
  layer->showDialog(picker, {.tag = QString::fromLatin1(kDateRangeTag), .clickMaskDismiss = false});
  // The picker may be destroyed by the time this resumes, so its pointer must not be used below.
  std::optional<QList<QDateTime>> days = co_await DateRangeAnswer{picker, std::nullopt};
  co_return days;
}

}  // namespace print
