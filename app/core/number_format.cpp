/*
 * Turns doubles into display text by rounding their exact binary value in decimal digits.
 * formatFixed does the work: it asks numberFormatExactDecimals how many decimals the value needs,
 * prints them all and rounds the digit string by hand. The doubleExtension helpers choose the
 * number of decimals and build on it.
 */
#include "app/core/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
// Number of decimals the exact binary value of a needs (a finite, >= 0).
int numberFormatExactDecimals(double a) {
  // Zero has no set bit, so the shifting loop below would not end.
  if (a == 0) return 0;
  int e = 0;
  // frexp gives m in [0.5, 1), so m * 2^53 is a whole number that holds every significant bit.
  // Once the trailing zero bits are shifted out, a factor of 2^-k needs exactly k decimals: 0.25
  // ends as mantissa 1 with e = -2, so 2.
  const double m = std::frexp(a, &e);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
  e -= 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++e;
  }
  return e < 0 ? -e : 0;
}
}  // namespace

QString formatFixed(double x, int decimals) {
  if (std::isnan(x)) return QStringLiteral("NaN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  decimals = std::max(decimals, 0);
  const double a = std::fabs(x);
  // Print the exact decimal expansion (at least one digit past the kept
  // ones), then round half away from zero by hand: printf-style formatting
  // would round a tie to even.
  const int precision = std::max(numberFormatExactDecimals(a), decimals + 1);
  std::array<char, 1500> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), a, std::chars_format::fixed, precision);
  const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
  const size_t dot = text.find('.');
  std::string digits(text.substr(0, dot));
  digits.append(text.substr(dot + 1, static_cast<size_t>(decimals)));
  // No digit was rounded in printing, so the first dropped digit alone decides: 0.25 at one
  // decimal keeps "02", and the 5 behind it makes that "03", later "0.3".
  if (text[dot + 1 + static_cast<size_t>(decimals)] >= '5') {
    auto i = static_cast<std::ptrdiff_t>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    // Only nines were kept: 9.96 at one decimal goes from "99" to "00", then "100", which reads
    // "10.0".
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<size_t>(i)];
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  QString out = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
  if (std::signbit(x)) out.prepend(u'-');
  return out;
}

QString doubleExtension::stringToIntOrDouble(double x) {
  // Negative zero needs the separate "0", because formatFixed would give it a minus sign.
  if (std::isfinite(x) && std::fmod(x, 1.0) == 0) return x == 0 ? QStringLiteral("0") : formatFixed(x, 0);
  return formatFixed(x, 1);
}

double doubleExtension::toFixed(double x) {
  if (!std::isfinite(x)) return x;
  return formatFixed(x, 2).toDouble();
}

QString doubleExtension::measurementFix(double x, bool isInch) { return stringToIntOrDouble(isInch ? x / 25.4 : x); }
