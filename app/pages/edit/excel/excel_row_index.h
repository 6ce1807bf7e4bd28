#pragma once
// The row a bound board shows, counted from 1 as the row navigator shows
// it, one per board (keyed by the template's localUUID). A row index lives
// while something holds it; asked for again afterwards it starts at row 1.
#include <QObject>
#include <QString>
#include <memory>

class ExcelRowIndexVM : public QObject {
  Q_OBJECT
 public:
  explicit ExcelRowIndexVM(QString localUUID) : localUUID_(std::move(localUUID)) {}

  const QString& localUUID() const { return localUUID_; }
  qint64 state() const { return row_; }

  // Plain settings copied from the binding by the navigator; nobody is told.
  qint64 rowCount() const { return rowCount_; }
  void setRowCount(qint64 count) { rowCount_ = count; }
  bool firstRowSelected() const { return firstRowSelected_; }
  void setFirstRowSelected(bool header) { firstRowSelected_ = header; }

  void updateIndex(qint64 row) { setRow(row); }
  void indexFirst() { setRow(1); }
  void next() { setRow(std::min(row_ + 1, rowCount_)); }
  void pre() { setRow(row_ - 1 > 0 ? row_ - 1 : 1); }
  bool hasNext() const { return row_ < rowCount_; }
  bool hasPre() const { return row_ > 1; }
  // The output row to show: with a header row the data rows start at 1.
  qint64 getIndex() const { return firstRowSelected_ ? row_ : row_ - 1; }

 signals:
  // After every replacement, also when the row stays the same.
  void changed();

 private:
  void setRow(qint64 row) {
    row_ = row;
    emit changed();
  }

  QString localUUID_;
  qint64 row_ = 1;
  qint64 rowCount_ = 1;
  bool firstRowSelected_ = true;
};

class ExcelRowIndexVMFamily {
 public:
  // The board's row index; a new one (row 1) when nothing holds the last.
  static std::shared_ptr<ExcelRowIndexVM> get(const QString& localUUID);
};
