#include "app/model/measurement_units.h"

int measurementUnitNumber(MeasurementUnitsEnum unit) { return int(unit); }

QString measurementUnitText(MeasurementUnitsEnum unit) {
  return unit == MeasurementUnitsEnum::inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

QString toString(MeasurementUnitsEnum unit) {
  return QStringLiteral("MeasurementUnitsEnum.") + measurementUnitText(unit);
}

MeasurementUnits& MeasurementUnits::instance() {
  static MeasurementUnits units;
  return units;
}
