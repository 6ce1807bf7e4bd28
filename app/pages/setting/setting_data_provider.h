#pragma once
// What the settings dialog shows besides its rows: the measured size of the
// cache folder.
#include "app/core/file_tool.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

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
