#pragma once
// The two pickers of "Set Custom Time": a calendar from 10,000 days before
// to 10,000 days after today, then, once a day is confirmed, the hour and
// minute (24-hour when the system's clock is). Both start at the present
// moment. Opened window-modal without blocking; cancelling either changes
// nothing.
#include <QDateTime>
#include <QDialog>
#include <functional>

class QCalendarWidget;
class QLabel;
class QStackedWidget;
class QTimeEdit;

class CustomTimePicker : public QDialog {
  Q_OBJECT
 public:
  static constexpr qint64 kRangeDays = 10000;

  CustomTimePicker(const QDateTime& now, std::function<void(const QDateTime&)> onChosen, QWidget* parent = nullptr);
  QCalendarWidget* calendar() const { return calendar_; }
  QTimeEdit* timeEdit() const { return time_; }
  // The calendar's page is showing (else the time's).
  bool onDatePage() const;
  // Confirms the page shown: the date leads to the time, the time ends.
  void confirm();

 protected:
  // Without a window manager a dialog shows no frame of its own.
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* day_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
  QTimeEdit* time_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::function<void(const QDateTime&)> onChosen_;
};

// Whether the system's clock shows 24 hours (no AM/PM in its short time).
bool systemUses24HourClock();
