#pragma once
// What the settings dialog shows besides its rows: the measured size of the
// cache folder and the length unit sizes are shown in (millimetres for the
// whole run).
#include "app/core/file_tool.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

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

// The total size in bytes of every file under the cache folder.
QCoro::Task<qint64> cacheSize(const FileTool& tool = fileTool());

// Bytes as the cache row reads them: decimal megabytes, two decimals, "M" and
// two blanks ("1.23M  " for 1,234,567).
QString cacheSizeText(qint64 bytes);

// The cache size the cache row watches: measured when first watched, again
// after invalidate(); dropped with the dialog that owns it.
class CacheSizeProvider : public QObject {
  Q_OBJECT
 public:
  enum class Status { measuring, known, failed };
  static constexpr const char* kName = "cacheSizeProvider";

  explicit CacheSizeProvider(const FileTool& tool = fileTool(), QObject* parent = nullptr);

  Status status() const { return status_; }
  qint64 bytes() const { return bytes_; }
  // Measures again; a measuring still running is superseded.
  void invalidate();

 signals:
  void changed();

 private:
  QCoro::Task<void> measure(quint64 generation);

  const FileTool& tool_;
  Status status_ = Status::measuring;
  qint64 bytes_ = 0;
  quint64 generation_ = 0;
};
