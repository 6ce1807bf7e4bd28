#pragma once
// The print history: every printed template's record, newest first, a page
// at a time, filtered by a range of print dates; a record opens in the
// editor or prints again.
#include "app/core/file_tool_ex.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/print/print_panel.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class KestoManager;

namespace print {

class PrintHistoryViewModel : public QObject {
  Q_OBJECT
 public:
  // The records come from `source` (the template-history box by default).
  using Source = std::function<QList<TemplateModel>()>;
  explicit PrintHistoryViewModel(Source source, QObject* parent = nullptr);
  static PrintHistoryViewModel* forBox(KestoManager& kesto, QObject* parent = nullptr);

  void build() { reloadData(); }
  [[nodiscard]] QList<TemplateModel> getOriginalData() const { return source_ ? source_() : QList<TemplateModel>{}; }
  [[nodiscard]] QList<TemplateModel> getData(bool isCurrentPageData = true) const;
  void reloadData();
  void updatePageSize(qint64 size);
  // true: forward, only while the next page holds a record; false: back,
  // never below the first page.
  void updateIndex(bool forward);
  // The picked days (one or two, each at the start of its day): the filter
  // runs from the first to the last one's 23:59:59.
  void updateFilterDate(const QList<QDateTime>& picked);

  [[nodiscard]] const QList<TemplateModel>& state() const { return state_; }
  [[nodiscard]] const QList<QDateTime>& filterDates() const { return filter_; }
  [[nodiscard]] const QStringList& pageSizes() const { return pageSizes_; }
  [[nodiscard]] qint64 pageIndex() const { return pageIndex_; }
  [[nodiscard]] qint64 pageSize() const { return pageSize_; }
  [[nodiscard]] qint64 filteredCount() const { return getData(false).size(); }

 signals:
  void changed();

 private:
  Source source_;
  QList<QDateTime> filter_;
  QStringList pageSizes_{"10", "20", "30", "40", "50", "60", "70"};
  qint64 pageIndex_ = 0;
  qint64 pageSize_ = 10;
  QList<TemplateModel> state_;
};

// "yyyy-MM-dd HH:mm:ss" in local time; ten digits are seconds.
QString getFormatDateString(qint64 value, bool needTime = true);
// "50.0x30.0": each side with at least one decimal.
QString historySizeText(double widthMm, double heightMm);
// "21 - 30(25)" for page index 2 of 10 records of 25.
QString historyRangeText(qint64 pageIndex, qint64 pageSize, qint64 count);
// The printer column: the printer used, else the template's device.
QString historyPrinterText(const TemplateModel& record);

// A copy to print again: a new random localUUID, every other field kept.
TemplateModel reprintCopy(const TemplateModel& record);
// A spreadsheet name from a record may name a file only: no folders, no
// "..". Refused names are never looked up.
bool isPlainSheetName(const QString& fileName);

// The spreadsheet binding of a record printed again: its file found again
// among the two spreadsheet folders' files (by a plain name or its
// digest), its digest checked against the record's, and read.
struct ReprintBinding {
  std::optional<ExcelRibbonModel> binding;  // none: the record has no spreadsheet element
  bool failed = false;                      // the file is refused, missing, changed or unreadable
  QString reason;                           // for the log
};
QCoro::Task<ReprintBinding> reprintBinding(TemplateModel record);

// How a reprint finds and reads a spreadsheet again: the spreadsheet
// binding's file tools, handed in by the composition root. Until they are,
// a record's spreadsheet is not found.
struct SheetFiles {
  // The file of the two spreadsheet folders that a binding's name and
  // digest name; "" when none; a failure when a folder cannot be listed.
  std::function<QCoro::Task<FileToolResult<QString>>(QString fileName, QString md5)> find;
  // The file read into a binding (`err` when it is not there or does not
  // read).
  std::function<QCoro::Task<ExcelRibbonModel>(QString path)> open;
};
void setSheetFiles(SheetFiles files);

// Print again: the loading box while the copy's spreadsheet is found and
// read, then the print panel for the copy (a new localUUID) with the
// history written. A spreadsheet that is not there, or not the one printed,
// shows "openExcelError" and opens nothing.
QCoro::Task<void> reprintRecord(TemplateModel record, PrintPanelServices services);

class PrintHistoryPage : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const TemplateModel&)> edit;     // opens the record in the editor
    std::function<void(const TemplateModel&)> reprint;  // prints a copy again
    // The date-range picker; the picked days, or none when cancelled.
    std::function<QCoro::Task<std::optional<QList<QDateTime>>>()> pickDates;
  };
  PrintHistoryPage(PrintHistoryViewModel& vm, Actions actions, QSizeF size, QWidget* parent = nullptr);

  // The rows' texts as shown, one list per row.
  [[nodiscard]] QList<QStringList> rowTexts() const;
  [[nodiscard]] QString rangeText() const;

 private:
  void rebuild();
  QWidget* filterRow();
  QWidget* list();
  QWidget* pageBar();

  PrintHistoryViewModel& vm_;
  Actions actions_;
  QWidget* content_ = nullptr;
};

}  // namespace print
