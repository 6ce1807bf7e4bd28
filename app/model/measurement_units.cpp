/*
 * Gives a length unit its text, "mm" unless it is inch, and the shared units object.
 */
#include "app/model/measurement_units.h"

QString measurementUnitText(MeasurementUnitsEnum unit) {
  return unit == MeasurementUnitsEnum::inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

MeasurementUnits& MeasurementUnits::instance() {
  static MeasurementUnits units;
  return units;
}
