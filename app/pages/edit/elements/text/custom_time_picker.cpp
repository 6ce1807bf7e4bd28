#include "app/pages/edit/elements/text/custom_time_picker.h"

#include "app/controls/text_localize.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

bool systemUses24HourClock() {
  return !QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
}

CustomTimePicker::CustomTimePicker(const QDateTime& now, std::function<void(const QDateTime&)> onChosen,
                                   QWidget* parent)
    : QDialog(parent), onChosen_(std::move(onChosen)) {
  setObjectName(QStringLiteral("customTimePicker"));
  setWindowTitle(controlsMessage(QStringLiteral("setCustomDate")));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  auto* col = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  calendar_ = new QCalendarWidget;
  calendar_->setObjectName(QStringLiteral("customDate"));
  const QDate today = now.date();
  calendar_->setDateRange(today.addDays(-kRangeDays), today.addDays(kRangeDays));
  calendar_->setSelectedDate(today);
  pages_->addWidget(calendar_);
  time_ = new QTimeEdit(QTime(now.time().hour(), now.time().minute()));
  time_->setObjectName(QStringLiteral("customTime"));
  time_->setDisplayFormat(systemUses24HourClock() ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP"));
  pages_->addWidget(time_);
  col->addWidget(pages_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  col->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CustomTimePicker::confirm);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(calendar_, &QCalendarWidget::activated, this, &CustomTimePicker::confirm);
}

bool CustomTimePicker::onDatePage() const { return pages_->currentIndex() == 0; }

void CustomTimePicker::confirm() {
  if (onDatePage()) {
    pages_->setCurrentIndex(1);
    time_->setFocus();
    return;
  }
  const QTime t = time_->time();
  const QDateTime chosen(calendar_->selectedDate(), QTime(t.hour(), t.minute(), 0), Qt::LocalTime);
  const auto onChosen = onChosen_;
  accept();
  if (onChosen) onChosen(chosen);
}
