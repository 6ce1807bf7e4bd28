#pragma once
// The length unit sizes are shown in: millimetres for the whole run.
#include <QString>

enum class MeasurementUnitsEnum { mm = 1, inch = 2 };

QString measurementUnitText(MeasurementUnitsEnum unit);  // "mm", "inch"

// The unit never changes: no screen offers a choice and nothing stores one.
class MeasurementUnits {
 public:
  static MeasurementUnits& instance();
  MeasurementUnitsEnum state() const { return MeasurementUnitsEnum::mm; }
};
