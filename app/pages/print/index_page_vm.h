#pragma once
// The page range of one print panel: copies, the page the preview shows,
// the pages a run takes and how many jobs a run has handed over. With a
// spreadsheet binding the pages are its selected rows and each copy prints
// them again; without one the pages are the copies.
#include <QList>
#include <QObject>
#include <QString>

enum class PrintRangeType { all, once, custom };
// "PrintRangeType.all"
QString enumText(PrintRangeType type);

// No value equality on purpose: every new state is published, equal or not.
struct IndexPageModel {
  qint64 page = 1;          // copies
  qint64 index = 1;         // the page shown, 1-based
  qint64 currentIndex = 1;  // jobs handed over in the current run
  PrintRangeType printRangeType = PrintRangeType::all;
  QList<qint64> printRangeIndexes{1};

  struct Changes {
    std::optional<qint64> currentIndex{};
    std::optional<qint64> index{};
    std::optional<qint64> page{};
    std::optional<QList<qint64>> printRangeIndexes{};
    std::optional<PrintRangeType> printRangeType{};
  };
  [[nodiscard]] IndexPageModel copyWith(const Changes& c) const;
  [[nodiscard]] QString toString() const;
};

class IndexPageVM2 : public QObject {
  Q_OBJECT
 public:
  // `excelRowCount`: the binding's selected rows, 0 without one.
  explicit IndexPageVM2(qint64 excelRowCount, QObject* parent = nullptr);

  const IndexPageModel& state() const { return state_; }
  IndexPageModel getState() const { return state_; }

  qint64 excelRowCount() const { return excelRowCount_; }
  bool hasExcelRows() const { return hasExcelRows_; }
  qint64 minRange() const { return minRange_; }
  qint64 maxRange() const { return maxRange_; }
  bool firstRowSelected() const { return firstRowSelected_; }
  void setFirstRowSelected(bool on) { firstRowSelected_ = on; }

  qint64 pagex() const { return excelRowCount_ != 0 ? excelRowCount_ : state_.page; }

  void next();
  void pre();
  void indexFirst();
  void indexLast();
  void updateIndex(qint64 n);
  void updateCurrentIdx(qint64 n);
  void updatePrintType(PrintRangeType type);
  [[nodiscard]] QList<qint64> updatePrintRangeIndexes(std::optional<qint64> min = std::nullopt,
                                                      std::optional<qint64> max = std::nullopt) const;
  void updateMaxRange(qint64 n);
  void updateMixRange(qint64 n);
  void updateAllRange();
  void updateTotalPage(qint64 copies);

  [[nodiscard]] QList<qint64> getPrintRange() const;
  [[nodiscard]] qint64 getSerialIndex() const { return state_.index; }
  [[nodiscard]] qint64 getExcelIndex() const { return firstRowSelected_ ? state_.index : state_.index - 1; }
  // Pages of a run: with a spreadsheet element in the document, copies x
  // the range; otherwise the copies for "all", else the range.
  [[nodiscard]] qint64 getPrintTotal(bool documentHasExcel) const;

 signals:
  void changed();

 private:
  void publish(const IndexPageModel& next);

  qint64 excelRowCount_ = 0;
  bool hasExcelRows_ = false;
  qint64 minRange_ = 1;
  qint64 maxRange_ = 1;
  bool firstRowSelected_ = true;
  IndexPageModel state_;
};
