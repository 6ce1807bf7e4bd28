#pragma once
// The print history's date-range picker: a calendar where the first click
// picks the first day and the second the last (an earlier second day swaps
// them; a third click starts again), the days between marked, with confirm
// and cancel.
#include <qcoro/qcorotask.h>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

class QCalendarWidget;

namespace print {

inline constexpr const char* kDateRangeTag = "printHistoryDates";
inline constexpr double kDateRangeSide = 400;

class DateRangePicker : public QWidget {
  Q_OBJECT
 public:
  explicit DateRangePicker(QDate shown, QWidget* parent = nullptr);
  // Going without an answer counts as cancelled.
  ~DateRangePicker() override;

  [[nodiscard]] QCalendarWidget* calendar() const { return calendar_; }
  void pick(QDate day);
  // The first day, and the last when it differs, each at the start of its
  // day in local time; empty before a pick.
  [[nodiscard]] QList<QDateTime> picked() const;
  void confirm();
  void cancel();

 signals:
  // Once: the picked days on confirm (empty when none was picked), none on
  // cancel.
  void answered(std::optional<QList<QDateTime>> days);

 private:
  void answer(std::optional<QList<QDateTime>> days);
  void markRange();

  QCalendarWidget* calendar_ = nullptr;
  std::optional<QDate> first_;
  std::optional<QDate> last_;
  bool answered_ = false;
};

// Shows the picker in the dialog layer; the picked days, or none when
// cancelled (or without a layer).
QCoro::Task<std::optional<QList<QDateTime>>> pickDateRange();

}  // namespace print
