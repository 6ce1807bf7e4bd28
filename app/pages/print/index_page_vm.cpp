/*
 * Holds the state of the print page: the label shown, the number of copies and the range to print.
 * Each change builds a copy of the state, stores it and emits changed, so listeners read a
 * complete snapshot. The range bounds are kept beside the state, and the list of pages in it is
 * worked out anew whenever they move. With Excel rows the full range runs to the row count,
 * without them to the number of copies.
 */
#include "app/pages/print/index_page_vm.h"

#include <QStringList>
#include <algorithm>

QString enumText(PrintRangeType type) {
  switch (type) {
    case PrintRangeType::all: return QStringLiteral("PrintRangeType.all");
    case PrintRangeType::once: return QStringLiteral("PrintRangeType.once");
    case PrintRangeType::custom: return QStringLiteral("PrintRangeType.custom");
  }
  return {};
}

IndexPageModel IndexPageModel::copyWith(const Changes& c) const {
  // Fields left unset keep their value; an empty list that is set does replace the old one.
  IndexPageModel m = *this;
  if (c.currentIndex) m.currentIndex = *c.currentIndex;
  if (c.index) m.index = *c.index;
  if (c.page) m.page = *c.page;
  if (c.printRangeIndexes) m.printRangeIndexes = *c.printRangeIndexes;
  if (c.printRangeType) m.printRangeType = *c.printRangeType;
  return m;
}

QString IndexPageModel::toString() const {
  QStringList pages;
  for (qint64 p : printRangeIndexes) pages << QString::number(p);
  return QStringLiteral(
             "IndexPageModel(page: %1, index: %2, currentIndex: %3, printRangeType: %4, "
             "printRangeIndexs: [%5])")
      .arg(page)
      .arg(index)
      .arg(currentIndex)
      .arg(enumText(printRangeType), pages.join(QStringLiteral(", ")));
}

IndexPageVM2::IndexPageVM2(qint64 excelRowCount, QObject* parent)
    : QObject(parent), excelRowCount_(excelRowCount), hasExcelRows_(excelRowCount != 0) {
  minRange_ = 1;
  maxRange_ = excelRowCount != 0 ? excelRowCount : 1;
  // Needs both bounds set above. No signal is sent, as nothing can be connected yet.
  state_.printRangeIndexes = updatePrintRangeIndexes();
}

void IndexPageVM2::publish(const IndexPageModel& next) {
  state_ = next;
  emit changed();
}

void IndexPageVM2::next() { publish(state_.copyWith({.index = std::min(state_.index + 1, pagex())})); }
void IndexPageVM2::pre() { publish(state_.copyWith({.index = std::max<qint64>(state_.index - 1, 1)})); }
void IndexPageVM2::indexFirst() { publish(state_.copyWith({.index = 1})); }
void IndexPageVM2::indexLast() { publish(state_.copyWith({.index = pagex()})); }
// Takes n as it comes, unlike next() and pre(), which stop at pagex() and 1.
void IndexPageVM2::updateIndex(qint64 n) { publish(state_.copyWith({.index = n})); }
void IndexPageVM2::updateCurrentIdx(qint64 n) { publish(state_.copyWith({.currentIndex = n})); }
void IndexPageVM2::updatePrintType(PrintRangeType type) { publish(state_.copyWith({.printRangeType = type})); }

QList<qint64> IndexPageVM2::updatePrintRangeIndexes(std::optional<qint64> min, std::optional<qint64> max) const {
  const qint64 lo = min.value_or(minRange_);
  const qint64 hi = max.value_or(maxRange_);
  QList<qint64> out;
  // Both ends are included: 2 to 4 gives 2, 3, 4. A lower end above the upper gives an empty list.
  for (qint64 i = lo; i <= hi; ++i) out.append(i);
  return out;
}

void IndexPageVM2::updateMaxRange(qint64 n) {
  // The upper bound never falls below the lower: with a lower bound of 3, a 2 becomes 3 and the
  // range is page 3 alone.
  maxRange_ = n > minRange_ ? n : minRange_;
  publish(state_.copyWith({.printRangeIndexes = updatePrintRangeIndexes()}));
}

void IndexPageVM2::updateMixRange(qint64 n) {
  // The mirror case: with an upper bound of 5, a 9 becomes 5.
  minRange_ = n < maxRange_ ? n : maxRange_;
  publish(state_.copyWith({.printRangeIndexes = updatePrintRangeIndexes()}));
}

void IndexPageVM2::updateAllRange() {
  minRange_ = 1;
  maxRange_ = hasExcelRows_ ? excelRowCount_ : state_.page;
  publish(state_.copyWith({.printRangeIndexes = updatePrintRangeIndexes()}));
}

void IndexPageVM2::updateTotalPage(qint64 copies) {
  minRange_ = 1;
  // Uses copies and not state_.page, which still holds the old number until the publish below.
  maxRange_ = hasExcelRows_ ? excelRowCount_ : copies;
  publish(state_.copyWith({.index = 1, .page = copies, .printRangeIndexes = updatePrintRangeIndexes()}));
}

QList<qint64> IndexPageVM2::getPrintRange() const {
  switch (state_.printRangeType) {
    case PrintRangeType::once: return {state_.index};
    // Passes its own bounds, so a custom range stays untouched while everything is printed.
    case PrintRangeType::all: return updatePrintRangeIndexes(1, hasExcelRows_ ? excelRowCount_ : state_.page);
    case PrintRangeType::custom: return state_.printRangeIndexes;
  }
  return {};
}

qint64 IndexPageVM2::getPrintTotal(bool documentHasExcel) const {
  const qint64 range = getPrintRange().size();
  // Every row in the range is printed once per copy: 3 copies of 5 rows make 15 labels.
  if (documentHasExcel) return state_.page * range;
  // Without Excel the full range already has one entry per copy, so multiplying would count the
  // copies twice: 3 copies are 3 labels, not 9.
  return state_.printRangeType == PrintRangeType::all ? state_.page : range;
}
