#pragma once
// Numbers of the quantity inputs: a whole number or a double that keeps its
// kind, with the decimal arithmetic that makes steps like 0.2 + 0.1 exact.
#include <QString>
#include <optional>

class QtyNumber {
 public:
  QtyNumber() = default;
  QtyNumber(int v) : isInt_(true), int_(v) {}
  QtyNumber(qint64 v) : isInt_(true), int_(v) {}
  QtyNumber(double v) : isInt_(false), double_(v) {}

  bool isInt() const { return isInt_; }
  // Whole value with the fraction dropped.
  qint64 toInt() const;
  double toDouble() const { return isInt_ ? double(int_) : double_; }

  // Shortest decimal text: 5, 5.0, 0.1, 1.5e-7.
  QString toString() const;
  // Fixed notation with the given places; halves round away from zero.
  QString toStringAsFixed(int places) const;

  // Whole numbers parse as whole numbers, other decimal texts as doubles;
  // surrounding blanks are allowed. NaN and infinities are refused.
  static std::optional<QtyNumber> tryParse(const QString& text);

  // Same kind and same value.
  friend bool operator==(const QtyNumber& a, const QtyNumber& b);
  // Numeric order whatever the kinds.
  friend bool operator<(const QtyNumber& a, const QtyNumber& b);
  friend bool operator<=(const QtyNumber& a, const QtyNumber& b) { return !(b < a); }
  friend bool operator>(const QtyNumber& a, const QtyNumber& b) { return b < a; }
  friend bool operator>=(const QtyNumber& a, const QtyNumber& b) { return !(a < b); }

 private:
  bool isInt_ = true;
  qint64 int_ = 0;
  double double_ = 0;
};

// Decimal places of a number's text form; with an exponent, the places of
// the mantissa less the exponent (1.5e-7 gives 8).
int countDecimalPlaces(const QtyNumber& value);
// (round(a x 10^places) + round(b x 10^places)) / 10^places.
double addWithPrecision(double a, double b, int places);
// (round(a x 10^places) - round(b x 10^places)) / 10^places.
double redWithPrecision(double a, double b, int places);
