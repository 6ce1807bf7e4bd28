#include "app/core/work_pool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

QThreadPool* workPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    // Two at least: most of this work waits for the disk, the network or a
    // print server, and a short read should not queue behind a long copy.
    p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
    p->setObjectName(QStringLiteral("work"));
    qAddPostRoutine([] { workPool()->waitForDone(); });
    return p;
  }();
  return pool;
}
