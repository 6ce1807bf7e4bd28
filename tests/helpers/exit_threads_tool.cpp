// The run's network users at the end of a run, in a process of their own:
//   exit_threads_tool <address>
// asks the cloud client (made as start-up makes it) and the windows'
// picture cache for <address> and waits for both answers; it also asks the
// cache for a picture from a server of its own that takes the request and
// never answers, and returns from main with that download in flight and a
// task of the work pool (where the client reads large replies) still
// running; the task prints "work finished" when it ends.
// While the application object is ended, once the routines registered after
// this tool's own have run, it prints the names of the threads still
// running, one a line: a network manager's thread that is still there may
// deliver an event while the application object goes. Under the leak
// checker the download in flight must leave nothing behind.
#include "app/controls/network_image.h"
#include "app/core/work_pool.h"
#include "app/net/net_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
QList<QByteArray> threadNames() {
  QList<QByteArray> names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly)) names << comm.readAll().trimmed();
  }
  return names;
}

// A network manager's thread has been told to end and waited for when the
// manager goes, but the system takes a moment more to take it off the list:
// a second at most is given, then the threads are printed.
void printThreads() {
  QElapsedTimer waited;
  waited.start();
  QList<QByteArray> names = threadNames();
  auto networkThread = [&names] {
    return std::any_of(names.begin(), names.end(), [](const QByteArray& n) { return n.startsWith("QNetworkAccess"); });
  };
  while (networkThread() && waited.elapsed() < 1000) {
    QThread::msleep(10);
    names = threadNames();
  }
  for (const QByteArray& name : names) std::printf("thread %s\n", name.constData());
  std::fflush(stdout);
}

QCoro::Task<void> askCloud(bool& answered) {
  try {
    auto asking = NetService::instance().get(QStringLiteral("/api/nothing"));
    // Only that an answer came counts, not what it was.
    const CloudOutcome<QString> reply = co_await std::move(asking);
    Q_UNUSED(reply);
  } catch (...) {
  }
  answered = true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication app(argc, argv);
  // Post routines run in the reverse order of their registration: this one
  // after those of the network users, all while the application object exists.
  qAddPostRoutine(&printThreads);
  const QString address = QString::fromLocal8Bit(argv[1]);
  NetService::init(address, {});
  bool cloud = false;
  bool picture = false;
  askCloud(cloud);
  NetworkImageCache::instance().load(address + QStringLiteral("/picture.png"), &app,
                                     [&picture](const QImage&) { picture = true; });
  QTcpServer silent;
  if (!silent.listen(QHostAddress::LocalHost)) return 3;
  NetworkImageCache::instance().load(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort()), &app,
                                     [](const QImage&) {});
  QElapsedTimer waited;
  waited.start();
  const auto waitFor = [&waited](const std::function<bool()>& done) {
    while (!done() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
  };
  if (!waitFor([&] { return cloud && picture; })) return 3;
  // The slow download's request has reached the server (and waits there).
  QTcpSocket* taken = nullptr;
  QByteArray request;
  if (!waitFor([&] {
        if (!taken) taken = silent.nextPendingConnection();
        if (taken) request += taken->readAll();
        return request.contains("\r\n\r\n");
      }))
    return 4;
  workPool()->start([] {
    QThread::msleep(300);
    std::printf("work finished\n");
    std::fflush(stdout);
  });
  return 0;
}
