#pragma once
// Numbers as the lists and panels show them.
#include <QString>

// x with exactly `decimals` decimals, rounding the exact stored value to the
// nearest, a tie away from zero (0.25 -> "0.3").
QString formatFixed(double x, int decimals);

namespace doubleExtension {
// Whole numbers as integers ("50"), others with one decimal ("12.3").
QString stringToIntOrDouble(double x);
// x rounded to two decimals (through the two-decimal text).
double toFixed(double x);
// A millimetre length for display, in inches when asked.
QString measurementFix(double x, bool isInch);
}  // namespace doubleExtension
