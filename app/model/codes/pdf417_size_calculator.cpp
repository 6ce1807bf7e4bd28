/*
 * Derives a PDF417 element's size in millimetres from the length of its content.
 */
#include "app/model/codes/pdf417_size_calculator.h"

#include "app/core/llog.h"

QSizeF PDF417SizeCalculator::calculator417Size(const QString& content) const {
  const qsizetype units = content.size();
  // Rounds up: 17 units give 2 rows and height 10; empty content gives 0 rows and height 6.
  const qsizetype rows = (units + kUnitsPerRow - 1) / kUnitsPerRow;
  if (rows > kMaxRows) {
    llog().d(QStringLiteral("内容太长，超出PDF417的最大行数。"));
    return {0, 0};
  }
  const QSizeF size(38, double(rows) * 2 + 6);
  llog().d(QStringLiteral("PDF417条形码的尺寸:"));
  llog().d(QStringLiteral("宽度: ") + QString::number(size.width()) + QStringLiteral(" mm"));
  llog().d(QStringLiteral("高度: ") + QString::number(size.height()) + QStringLiteral(" mm"));
  return size;
}
