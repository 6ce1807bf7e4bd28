#pragma once
// The length unit sizes are shown in: millimetres for the whole run.
#include <QString>

enum class MeasurementUnitsEnum { mm = 1, inch = 2 };

int measurementUnitNumber(MeasurementUnitsEnum unit);
QString measurementUnitText(MeasurementUnitsEnum unit);  // "mm", "inch"
QString toString(MeasurementUnitsEnum unit);             // "MeasurementUnitsEnum.mm"

// The unit never changes: no screen offers a choice and nothing stores one.
class MeasurementUnits {
 public:
  static MeasurementUnits& instance();
  MeasurementUnitsEnum state() const { return MeasurementUnitsEnum::mm; }
  bool isInch() const { return state() == MeasurementUnitsEnum::inch; }
};
