// The local grid's preview reads leave Qt's global pool free. Each
// template's preview.png is a named pipe, so its read waits in the open
// until something writes the picture. Only the window's own timer writes
// them, and it does so through Qt's global pool, cut to one thread as on a
// one-core machine: Qt's painting hands parts of its fills to that pool and
// waits for them, so a read that held the pool's thread would hold the
// window's frames too, and here the pictures would never come.
#include "app/controls/paged_grid.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_grids.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

#include <QMutex>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace libtest;

// Named (not file-local): the tests' lambdas capture it.
namespace libtest_preview_reads {

// More than the program's pools have threads, so that reads also queue.
constexpr int kPipedTemplates = 12;

QColor pipedColour(int i) { return QColor::fromHsv((i * 29) % 360, 255, 200); }

// The pipes and the pictures that go into them.
struct Pipes {
  QMutex lock;
  QList<QString> paths;
  QList<QByteArray> pictures;
  QList<bool> written;

  // Writes its picture into each pipe a reader has opened, once each unless
  // told to write again; a pipe without a reader does not open for writing
  // without waiting, and is left.
  int writeWaiting(bool again = false) {
    QMutexLocker locked(&lock);
    int wrote = 0;
#ifdef Q_OS_UNIX
    for (qsizetype i = 0; i < paths.size(); ++i) {
      if (written[i] && !again) continue;
      const int fd = ::open(QFile::encodeName(paths[i]).constData(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) continue;
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      const QByteArray& bytes = pictures[i];
      qsizetype sent = 0;
      while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (n <= 0) break;
        sent += n;
      }
      ::close(fd);
      written[i] = true;
      ++wrote;
    }
#endif
    return wrote;
  }
  bool allWritten() {
    QMutexLocker locked(&lock);
    return !written.contains(false);
  }
};

// The way out when the window is held: a frame that waits for the global
// pool, whose thread waits for a picture only that pool would write, waits
// for ever. After a long while this thread, on no pool, writes the pictures
// itself and notes that it had to.
class Rescue {
 public:
  explicit Rescue(Pipes& pipes)
      : thread_([this, &pipes] {
          std::unique_lock locked(mutex_);
          if (stopped_.wait_for(locked, std::chrono::seconds(30), [this] { return stop_; })) return;
          rescued_ = true;
          while (!stopped_.wait_for(locked, std::chrono::milliseconds(10), [this] { return stop_; }))
            pipes.writeWaiting();
        }) {}
  ~Rescue() { stop(); }
  Rescue(const Rescue&) = delete;
  Rescue& operator=(const Rescue&) = delete;

  // Whether the pictures had to be written without the global pool.
  bool stop() {
    {
      std::lock_guard locked(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    if (thread_.joinable()) thread_.join();
    return rescued_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  bool rescued_ = false;
  std::thread thread_;
};

// A reader that gave up would make a write end the process.
struct NoPipeSignal {
  void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
  ~NoPipeSignal() { std::signal(SIGPIPE, before); }
  NoPipeSignal() = default;
  NoPipeSignal(const NoPipeSignal&) = delete;
  NoPipeSignal& operator=(const NoPipeSignal&) = delete;
};

}  // namespace libtest_preview_reads
using namespace libtest_preview_reads;

class PreviewReadsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  PreviewReadsTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  int sharedPoolThreads_ = 0;

 private slots:
  void init() {
    startScope();
    sharedPoolThreads_ = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
  void cleanup() {
    QThreadPool::globalInstance()->waitForDone(60000);
    QThreadPool::globalInstance()->setMaxThreadCount(sharedPoolThreads_);
    endScope();
  }

  void gridReadsOffTheSharedPool() {
#ifndef Q_OS_UNIX
    QSKIP("named pipes");
#else
    const NoPipeSignal noPipeSignal;
    Pipes pipes;
    UploadParts parts{false};
    for (int i = 0; i < kPipedTemplates; ++i) {
      TemplateModel t = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
      t.name = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
      t.updateTime = QStringLiteral("2024-01-01 00:00:%1").arg(i, 2, 10, QLatin1Char('0'));
      t.localDirectoryName = QStringLiteral("%1").arg(i + 1, 40, 16, QLatin1Char('0'));
      const QString path = parts.folderOf(t) + "/preview.png";
      QVERIFY(QDir().mkpath(parts.folderOf(t)));
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      pipes.paths << path;
      pipes.pictures << pngOf(pipedColour(i));
      pipes.written << false;
      parts.boxes.kesto().addTemplateModel(t);
    }
    TempBoxes::settle();
    parts.ref->local().reloadData();

    // The window's timer: each tick hands the waiting reads their pictures
    // through the global pool, one hand-over at a time.
    std::atomic<bool> handing{false};
    std::atomic<int> handedOver{0};
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (handing.exchange(true)) return;
      QThreadPool::globalInstance()->start([&] {
        handedOver += pipes.writeWaiting();
        handing = false;
      });
    });
    timer.start();
    Rescue rescue(pipes);

    auto window = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
    LocalTemplateListWidget* grid = localTemplateListWidget(*parts.ref, 1200, window->root.get());
    grid->setFixedHeight(800);
    grid->show();
    const auto cellsDone = [grid] {
      if (grid->grid()->shown() != PagedGrid::Shown::cells || grid->grid()->filling()) return false;
      for (int i = 0; i < grid->grid()->cellCount(); ++i)
        if (grid->cell(i)->previewState() == TemplateCell::PreviewState::loading) return false;
      return true;
    };
    const bool done = QTest::qWaitFor(cellsDone, 60000);
    timer.stop();
    // Reads still waiting after a failure get their pictures here, so that
    // no thread is left in an open that never ends and the pool's queue runs.
    const bool released = QTest::qWaitFor(
        [&] {
          pipes.writeWaiting();
          return pipes.allWritten();
        },
        30000);
    if (!released) qWarning("some preview pipes were never opened");
    QThreadPool::globalInstance()->waitForDone(60000);
    const bool rescued = rescue.stop();
    (void)QTest::qWaitFor(cellsDone, 10000);
    const int handed = handedOver.load();
    const auto release = qScopeGuard([&] {
      window.reset();
      // Any read the grid started once more is let go as well.
      for (int turn = 0; turn < 30; ++turn) {
        pipes.writeWaiting(true);
        QTest::qWait(10);
      }
    });

    QVERIFY2(!rescued, "the window's frame waited for the global pool, held by a preview read");
    QVERIFY2(done, "the previews did not arrive");
    QCOMPARE(handed, kPipedTemplates);
    QCOMPARE(grid->grid()->cellCount(), kPipedTemplates);
    // Each cell has its own template's picture: newest first.
    for (int index = 0; index < kPipedTemplates; ++index) {
      TemplateCell* cell = grid->cell(index);
      QCOMPARE(cell->previewState(), TemplateCell::PreviewState::shown);
      const QColor seen = cell->grab().toImage().pixelColor(cell->previewRect().center().toPoint());
      const QColor wanted = pipedColour(kPipedTemplates - 1 - index);
      QVERIFY2(qAbs(seen.red() - wanted.red()) <= 2 && qAbs(seen.green() - wanted.green()) <= 2 &&
                   qAbs(seen.blue() - wanted.blue()) <= 2,
               qPrintable(cell->args().name));
    }
#endif
  }
};

ZANTRO_TEST(PreviewReadsTest)
#include "test_preview_reads.moc"
