/*
 * Measures the cache folder in a coroutine and announces the outcome through changed(); a
 * generation number lets a newer measurement displace one still running.
 */
#include "app/pages/setting/setting_data_provider.h"

#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"

#include <QPointer>

QCoro::Task<qint64> cacheSize(const FileTool& tool) { co_return co_await FileToolEX::getCacheDirectorySize(tool); }

QString cacheSizeText(qint64 bytes) {
  return QString::number(double(bytes) / 1000 / 1000, 'f', 2) + QStringLiteral("M  ");
}

CacheSizeProvider::CacheSizeProvider(const FileTool& tool, QObject* parent) : QObject(parent), tool_(tool) {
  measure(generation_);
}

void CacheSizeProvider::invalidate() {
  status_ = Status::measuring;
  emit changed();
  measure(++generation_);
}

QCoro::Task<void> CacheSizeProvider::measure(quint64 generation) {
  QPointer<CacheSizeProvider> self(this);
  std::optional<qint64> size;
  try {
    size = co_await cacheSize(tool_);
  } catch (const std::exception& e) {
    // The size stays unknown: the page says it could not be measured.
    llog().e(QStringLiteral("cache size: ") + QString::fromUtf8(e.what()));
  }
  // The wait may have outlived the object or a call to invalidate(), so self is tested before
  // generation_ is read. A superseded run leaves without a signal, and the newer one reports
  // instead.
  if (!self || generation != generation_) co_return;
  if (size) {
    bytes_ = *size;
    status_ = Status::known;
  } else {
    status_ = Status::failed;
  }
  emit changed();
}
