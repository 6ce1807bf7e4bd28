// Hostile replies at start-up: the real home page asks the real client, the
// cloud double answers every request with a reply that is very wide, very
// long or very deep. Every large text is read on a worker while the window's
// timers keep firing: the watch on the JSON reader holds each large read
// until the UI thread has run a timer, which it can only do when the read is
// not on the UI thread. The timer's tick reaches the held read through Qt's
// global pool, cut to one thread as on a one-core machine: Qt's painting
// hands parts of its fills to that pool and waits for them, so a read that
// held its thread would hold the window's frames too. (How long the window
// stalls is a figure of the benchmarks.)
#include "app/core/json_reader.h"
#include "app/core/llog.h"
#include "app/net/net_service.h"
#include "app/net/net_toast.h"
#include "app/net/net_types.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/home/home.h"
#include "app/pages/print/first_select_printer.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "app/store/kesto_shell_boxes.h"
#include "edit_state/edit_state_fixture.h"
#include "support/cloud_double.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

using Json = nlohmann::ordered_json;
using ztest::CloudReply;

namespace {
// What the watch on the reader saw.
std::atomic<int> hostileOnUiThread{0};
std::atomic<int> hostileOnSharedPool{0};
std::atomic<int> hostileOnWorker{0};
std::atomic<int> hostileTickWhileHeld{0};
std::atomic<int> hostileWaiting{0};
QSemaphore hostileTick;
QThread* hostileUiThread = nullptr;

void hostileWatch(size_t bytes) {
  if (bytes < size_t(kNetDecodeOnWorkerBytes)) return;
  if (QThread::currentThread() == hostileUiThread) {
    ++hostileOnUiThread;
    return;
  }
  // Not held: holding it would hold the tick that could release it.
  if (QThreadPool::globalInstance()->contains(QThread::currentThread())) {
    ++hostileOnSharedPool;
    return;
  }
  ++hostileOnWorker;
  // The UI thread's timer hands a tick, through the global pool, to each
  // read that waits for one.
  ++hostileWaiting;
  if (hostileTick.tryAcquire(1, 60000)) ++hostileTickWhileHeld;
}

// {"ret":200,"msg":"","data":<data>,"pad":<pad>}: the pad is a key no
// record knows, so the reply is good and its records read as usual.
QByteArray hostileBody(const QByteArray& data, const QByteArray& pad) {
  return "{\"ret\":200,\"msg\":\"\",\"data\":" + data + ",\"pad\":" + pad + "}";
}

QByteArray hostilePad(const QString& kind) {
  QByteArray pad;
  if (kind == QStringLiteral("keys")) {
    pad = "{";
    for (int i = 0; i < 200000; ++i) pad += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    return pad + "}";
  }
  if (kind == QStringLiteral("elements")) {
    pad.reserve(2000002);
    pad = "[0";
    for (int i = 1; i < 1000000; ++i) pad += ",0";
    return pad + "]";
  }
  return QByteArray(100000, '[') + QByteArray(100000, ']');
}
}  // namespace

class HomeHostileRepliesTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeHostileRepliesTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  int sharedPoolThreads_ = 0;

  struct Window {
    estest::TempBoxes boxes;
    QObject owner;
    PrintServices* printing = installPrintServices(boxes.kesto(), &owner, PrintServiceParts{});
    ztest::CloudDouble cloud;
    NetService net{cloud.baseUrl(), {}};
    KestoUserModelBox userBox{boxes.kesto()};
    UserInfoViewModel user{net, userBox};
    KestoKeyValueStore keyValues{boxes.kesto()};
    AppScope scope{&keyValues, [] { return QLocale(QStringLiteral("en_US")); }};
    std::unique_ptr<MyApp> view;
    QStringList toasts;

    Window() { scope.setUserInfo(&user); }
    ~Window() {
      view.reset();
      QTest::qWait(100);
      setNetToastHandler({});
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void start() {
      // A model chosen before, so that no first-start choice holds the page.
      PrinterInfoModel model;
      model.deviceName = QStringLiteral("ZL-200");
      printing->selectPrinter().update(model, false);
      HomeServices s = makeHomeServices(
          {.printing = printing, .appLang = &scope.appLang(), .net = &net, .user = &user, .keyValues = &keyValues});
      s.versionCheck = [](bool) {};
      s.emailReminder = [] {};
      s.openUrl = [](const QString&) {};
      view = std::make_unique<MyApp>(&scope, s);
      // The window installs its own toast; the test's replaces it before any
      // reply can arrive (none does before the event loop runs).
      setNetToastHandler([this](const QString& text) { toasts << text; });
      view->resize(1530, 920);
      view->show();
      (void)QTest::qWaitForWindowExposed(view.get(), ::ztest::kWaitMs);
    }
  };

 private slots:
  void init() {
    startScope();
    hostileOnUiThread = 0;
    hostileOnSharedPool = 0;
    hostileOnWorker = 0;
    hostileTickWhileHeld = 0;
    hostileWaiting = 0;
    hostileTick.acquire(hostileTick.available());
    hostileUiThread = QThread::currentThread();
    sharedPoolThreads_ = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    setJsonReadWatch(&hostileWatch);
  }
  void cleanup() {
    setJsonReadWatch(nullptr);
    // A read still held after a failed row goes on at once.
    hostileTick.release(hostileWaiting.exchange(0));
    QThreadPool::globalInstance()->waitForDone(60000);
    QThreadPool::globalInstance()->setMaxThreadCount(sharedPoolThreads_);
    setNetToastHandler({});
    LLog::setSink({});
    endScope();
  }

  void atStartUp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("200,000 keys") << "keys" << false;
    QTest::newRow("1 M elements") << "elements" << false;
    QTest::newRow("100,000 levels deep") << "deep" << true;
  }
  void atStartUp() {
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    QStringList lines;
    QMutex linesLock;
    LLog::setSink([&](LogLevel, const QString& line) {
      QMutexLocker locked(&linesLock);
      lines << line;
    });

    Window w;
    const QByteArray pad = hostilePad(kind);
    const QByteArray user = "{\"id\":42,\"email\":\"a@b.co\",\"emailVerification\":1,\"nickname\":\"Ann\"}";
    w.cloud.on("GET", QStringLiteral("/api/user/getUserInfo"), CloudReply::raw(hostileBody(user, pad)));
    w.cloud.onAnyOther([pad](const ztest::RecordedRequest&) { return CloudReply::raw(hostileBody("[]", pad)); });
    UserModel signedIn = UserModel::fromJson(Json::parse(user.toStdString()));
    signedIn.accessToken = QStringLiteral("token");
    signedIn.nickname = QStringLiteral("before");
    w.user.updateModel(signedIn);

    // The window's own timer: it hands a held read its tick.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] {
      ++ticks;
      if (const int waiting = hostileWaiting.exchange(0))
        QThreadPool::globalInstance()->start([waiting] { hostileTick.release(waiting); });
    });
    timer.start();

    w.start();
    auto userInfo = w.user.reloadUserInfo();
    // The banners are asked again once the printer-model list is in: wait
    // for both kinds rather than for the first two requests.
    QTRY_VERIFY_WITH_TIMEOUT(!w.cloud.requestsTo("POST", QStringLiteral("/api/banner/list")).isEmpty() &&
                                 !w.cloud.requestsTo("GET", QStringLiteral("/api/user/getUserInfo")).isEmpty(),
                             30000);
    // Every reply reaches its end: a record, or the refusal's toast.
    if (refused)
      QTRY_VERIFY_WITH_TIMEOUT(w.toasts.count(QStringLiteral("net error unknown")) >= 2, 120000);
    else
      QTRY_COMPARE_WITH_TIMEOUT(w.user.model().nickname, QStringLiteral("Ann"), 120000);
    // The client reads each body once; a good reply's text is read once more
    // into its record. Each read ends before the counts are judged.
    const int reads = refused ? 2 : 4;
    QTRY_VERIFY_WITH_TIMEOUT(hostileOnWorker.load() + hostileOnUiThread.load() + hostileOnSharedPool.load() >= reads &&
                                 hostileTickWhileHeld.load() == hostileOnWorker.load(),
                             120000);
    QCOMPARE(hostileOnUiThread.load(), 0);
    QCOMPARE(hostileOnSharedPool.load(), 0);
    QVERIFY(ticks >= hostileOnWorker.load());
    if (refused) {
      // The toast keeps its fixed text; the log says why.
      QMutexLocker locked(&linesLock);
      QVERIFY2(lines.filter(QStringLiteral("nested deeper than")).size() >= 2, qPrintable(lines.join('\n')));
      QCOMPARE(w.user.model().nickname, QStringLiteral("before"));
    } else {
      QVERIFY2(w.toasts.filter(QStringLiteral("net error")).isEmpty(), qPrintable(w.toasts.join('\n')));
    }
  }
};

ZANTRO_TEST(HomeHostileRepliesTest)
#include "test_home_hostile_replies.moc"
