/*
 * Implements a number that stays whole or double as it was made, plus decimal arithmetic for
 * steps. Text for a double is laid out from its shortest round-trip digits, and countDecimalPlaces
 * counts on that same text, so the two agree. Fixed notation instead rounds the exact binary value
 * by hand, and parsing picks the kind from how the text is written.
 */
#include "app/controls/qty_number.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {
// Shortest round-trip digits and the decimal exponent of the first digit.
struct QtyNumberDigits {
  std::string digits;
  int pointPos = 0;  // value = 0.digits x 10^pointPos
  bool negative = false;
};

// Takes finite values only, as the split relies on the 'e' in the output; toString deals with NaN
// and infinities first. 0.00123 prints as 1.23e-03, giving digits "123" and pointPos -2, that is
// 0.123 x 10^-2.
QtyNumberDigits qtyNumberShortest(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string s(buf, res.ptr);
  QtyNumberDigits out;
  out.negative = std::signbit(v);
  const auto e = s.find('e');
  const std::string mant = s.substr(0, e);
  const int exp = std::atoi(s.c_str() + e + 1);
  for (char c : mant)
    if (c != '.') out.digits.push_back(c);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  out.pointPos = exp + 1;
  return out;
}

double qtyNumberPow10(int places) {
  double f = 1;
  for (int i = 0; i < places; ++i) f *= 10;
  return f;
}
}  // namespace

qint64 QtyNumber::toInt() const {
  if (isInt_) return int_;
  if (!std::isfinite(double_)) return 0;
  const double t = std::trunc(double_);
  // The limit lies a little below 2^63, since casting a double outside the qint64 range is
  // undefined; values from there on saturate.
  if (t >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (t <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(t);
}

QString QtyNumber::toString() const {
  if (isInt_) return QString::number(int_);
  if (std::isnan(double_)) return QStringLiteral("NaN");
  if (std::isinf(double_)) return double_ > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (double_ == 0) return std::signbit(double_) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
  const QtyNumberDigits d = qtyNumberShortest(double_);
  const int k = int(d.digits.size());
  const int n = d.pointPos;
  std::string s = d.negative ? "-" : "";
  // The point belongs after n digits. 1500 has digits "15" and n = 4, so zeros pad it to 1500.0;
  // 12.5 splits at n = 2; 0.001 has n = -2 and gains zeros in front; 1e21 has n = 22 and becomes
  // 1e+21.
  if (k <= n && n <= 21) {
    s += d.digits + std::string(n - k, '0') + ".0";
  } else if (0 < n && n <= 21) {
    s += d.digits.substr(0, n) + "." + d.digits.substr(n);
  } else if (-6 < n && n <= 0) {
    s += "0." + std::string(-n, '0') + d.digits;
  } else {
    s += d.digits.substr(0, 1);
    // Appended piece by piece: GCC 12 at -O3 reads "." + substr as an
    // unbounded copy and warns.
    if (k > 1) s.append(1, '.').append(d.digits, 1);
    const int e = n - 1;
    s += e < 0 ? "e-" : "e+";
    s += std::to_string(std::abs(e));
  }
  return QString::fromStdString(s);
}

QString QtyNumber::toStringAsFixed(int places) const {
  const double v = toDouble();
  if (!std::isfinite(v) || std::fabs(v) >= 1e21) return QtyNumber(v).toString();
  places = std::max(0, places);
  // The exact decimal expansion of a double has at most 1074 fraction digits.
  std::string buf(1500, '\0');
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed, 1100);
  std::string exact(buf.data(), res.ptr);
  const auto dot = exact.find('.');
  std::string intPart = exact.substr(0, dot);
  std::string frac = exact.substr(dot + 1);
  std::string kept = intPart + frac.substr(0, places);
  // One digit of the exact value decides: 0.125 gives 0.13 at two places, but 1.005 is stored
  // slightly lower and gives 1.00. For 9.96 at one place, kept goes from 99 through 00 to 100,
  // which is why intLen is computed afterwards.
  if (frac[places] >= '5') {
    int i = int(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  const int intLen = int(kept.size()) - places;
  std::string s = std::signbit(v) ? "-" : "";
  s += kept.substr(0, intLen);
  if (places > 0) s.append(1, '.').append(kept, size_t(intLen));
  return QString::fromStdString(s);
}

std::optional<QtyNumber> QtyNumber::tryParse(const QString& text) {
  static const QRegularExpression wholeRe(QStringLiteral("^[+-]?[0-9]+$"));
  static const QRegularExpression realRe(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString t = text.trimmed();
  // A whole number too large for qint64 is not refused: it falls through and becomes a double.
  if (wholeRe.match(t).hasMatch()) {
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) return QtyNumber(v);
  }
  // Keeps out texts that strtod would accept, such as hexadecimal or nan.
  if (!realRe.match(t).hasMatch()) return std::nullopt;
  const QByteArray bytes = t.toLatin1();
  const double v = std::strtod(bytes.constData(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return QtyNumber(v);
}

bool operator==(const QtyNumber& a, const QtyNumber& b) {
  // 5 and 5.0 are unequal here, yet neither is less than the other.
  if (a.isInt_ != b.isInt_) return false;
  return a.isInt_ ? a.int_ == b.int_ : a.double_ == b.double_;
}

bool operator<(const QtyNumber& a, const QtyNumber& b) {
  // Two whole numbers compare as integers, since doubles would merge neighbours above 2^53.
  if (a.isInt_ && b.isInt_) return a.int_ < b.int_;
  return a.toDouble() < b.toDouble();
}

int countDecimalPlaces(const QtyNumber& value) {
  const QString s = value.toString().toLower();
  const int e = s.indexOf(QLatin1Char('e'));
  if (e < 0) {
    const int dot = s.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(s.size()) - dot - 1;
  }
  const QString mant = s.left(e);
  const int dot = mant.indexOf(QLatin1Char('.'));
  const int d = dot < 0 ? 0 : int(mant.size()) - dot - 1;
  const int x = s.mid(e + 1).toInt();
  return std::max(0, d - x);
}

// places must cover both operands, or their own digits are rounded off: 0.25 + 0.1 gives 0.35 with
// 2 places but 0.4 with 1.
double addWithPrecision(double a, double b, int places) {
  const double f = qtyNumberPow10(std::max(0, places));
  return (std::round(a * f) + std::round(b * f)) / f;
}

double redWithPrecision(double a, double b, int places) {
  const double f = qtyNumberPow10(std::max(0, places));
  return (std::round(a * f) - std::round(b * f)) / f;
}
