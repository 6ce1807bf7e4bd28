#pragma once
// The nominal size of a PDF417 element from its content: rows of 16 UTF-16
// units, 38 wide and rows x 2 + 6 high. More than 90 rows cannot be sized:
// the zero size comes back and the failure is logged.
#include <QSizeF>
#include <QString>

class PDF417SizeCalculator {
 public:
  static constexpr int kUnitsPerRow = 16;
  static constexpr int kMaxRows = 90;
  [[nodiscard]] QSizeF calculator417Size(const QString& content) const;
};
