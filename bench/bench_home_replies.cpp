// The window's worst stall while the real home page (banners, the template
// library's categories and lists, the printer models, the user panel) asks
// the real client at start-up and a loopback server answers one source, or
// all of them, with a hostile reply: 200,000 keys, 1 M elements, or nesting
// deeper than the client reads. The baseline is the same start with quiet
// replies, in the same run. A 1 ms timer on the UI thread is the probe: the
// counter "worst_stall_ms" is the longest it waited. (The template list is
// asked only once its tab shows: its row is a quiet start.) The server runs
// on a thread of its own, as a real cloud is another machine: writing its
// replies is not the window's work.
#include "app/l10n/app_lang.h"
#include "app/model/user_model.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/state/edit_global_scope.h"
#include "app/pages/library/library_scope.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "app/store/engine/kesto.h"
#include "app/store/engine/kesto_async.h"
#include "app/store/kesto_manager.h"
#include "app/store/kesto_shell_boxes.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {
// The home page's sources by the paths they ask.
enum HrSource { hrAll, hrBanners, hrCategories, hrTemplates, hrModels, hrUser, hrSourceCount };
const char* const kHrPaths[] = {"",
                                "/api/banner/list",
                                "/api/templateVip/getCategory/",
                                "/api/templateVip/getSysTmpl2",
                                "/api/templateVip/getDeviceList",
                                "/api/user/getUserInfo"};

QByteArray hrPad(int kind) {
  QByteArray pad;
  if (kind == 0) {
    pad = "{";
    for (int i = 0; i < 200000; ++i) pad += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    return pad + "}";
  }
  if (kind == 1) {
    pad.reserve(2000002);
    pad = "[0";
    for (int i = 1; i < 1000000; ++i) pad += ",0";
    return pad + "]";
  }
  if (kind == 2) return QByteArray(100000, '[') + QByteArray(100000, ']');
  return "0";
}

// The record each path expects, so that a good reply reads as one.
QByteArray hrData(const QByteArray& path) {
  if (path.startsWith("/api/user/getUserInfo"))
    return R"({"id":42,"email":"a@b.co","emailVerification":1,"nickname":"Ann"})";
  if (path.contains("Tmpl2") || (path.contains("List") && !path.contains("getTypeList") && !path.contains("banner") &&
                                 !path.contains("getDeviceList")))
    return R"({"total":0,"pageCount":0,"rows":[]})";
  return "[]";
}

// Answers every request; the paths of the hostile source get the pad.
class HrServer : public QTcpServer {
 public:
  HrServer(int kind, int source) : pad_(hrPad(kind)), source_(source) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
          *pending += socket->readAll();
          for (;;) {
            const qsizetype end = pending->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = pending->left(end);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n'))
              if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            if (pending->size() < end + 4 + length) return;
            pending->remove(0, end + 4 + length);
            const QByteArray path = head.split(' ').value(1);
            answer(socket, path);
          }
        });
      }
    });
    listen(QHostAddress::LocalHost, 0);
    port_ = serverPort();
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  int answered() const { return answered_.load(); }

 private:
  void answer(QTcpSocket* socket, const QByteArray& path) {
    bool hostile = source_ == hrAll;
    if (!hostile) hostile = path.startsWith(kHrPaths[source_]);
    const QByteArray body =
        "{\"ret\":200,\"msg\":\"\",\"data\":" + hrData(path) + ",\"pad\":" + (hostile ? pad_ : QByteArray("0")) + "}";
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ++answered_;
  }
  QByteArray pad_;
  int source_;
  quint16 port_ = 0;
  std::atomic<int> answered_{0};
};

// The server made, run and ended on its own thread.
class HrServerThread {
 public:
  HrServerThread(int kind, int source) {
    context_.moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        &context_, [&] { server_ = new HrServer(kind, source); }, Qt::BlockingQueuedConnection);
  }
  ~HrServerThread() {
    QMetaObject::invokeMethod(
        &context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  HrServer& operator*() const { return *server_; }

 private:
  QThread thread_;
  QObject context_;  // lives on the thread
  HrServer* server_ = nullptr;
};

// The program's parts over a store of their own, put together as the
// program puts them together, with a model chosen and a user signed in.
struct HrProgram {
  QTemporaryDir dir;
  kesto::KestoImpl store;
  KestoManager kesto{store};
  std::unique_ptr<NetService> net;
  QObject owner;
  PrintServices* printing = nullptr;
  std::unique_ptr<KestoUserModelBox> userBox;
  std::unique_ptr<UserInfoViewModel> user;
  std::unique_ptr<KestoKeyValueStore> keyValues;
  std::unique_ptr<AppScope> scope;
  std::unique_ptr<TemplateLibraryScope> library;
  std::unique_ptr<MyApp> view;

  explicit HrProgram(const QString& baseUrl) {
    kesto.setTokenKeyFile(dir.filePath(QStringLiteral("token.key")));
    bool opened = false;
    auto opening = [&]() -> QCoro::Task<void> {
      opened = !(co_await kesto.initDB(dir.filePath(QStringLiteral("Database")))).has_value();
    };
    auto running = opening();
    for (int i = 0; i < 200 && !opened; ++i) {
      kesto::kestoWorkerPool()->waitForDone();
      QCoreApplication::processEvents();
    }
    EditGlobalScope::instance().setStorage(
        {&kesto, dir.filePath(QStringLiteral("TemplateLocal")), dir.filePath(QStringLiteral("TemplateHistory"))});
    net = std::make_unique<NetService>(baseUrl, NetHeaders{});
    NetService* client = net.get();
    printing = installPrintServices(
        kesto, &owner,
        PrintServiceParts{.devices = [client] { return NetServiceTemplate::getDeviceList(*client); },
                          .setModelHeader = [client](const QString& model) { client->updateHeaders({}, {}, model); }});
    PrinterInfoModel model;
    model.deviceName = QStringLiteral("ZL-200");
    printing->selectPrinter().update(model, false);
    userBox = std::make_unique<KestoUserModelBox>(kesto);
    user = std::make_unique<UserInfoViewModel>(*net, *userBox);
    keyValues = std::make_unique<KestoKeyValueStore>(kesto);
    scope = std::make_unique<AppScope>(keyValues.get(), [] { return QLocale(QStringLiteral("en_US")); });
    scope->setUserInfo(user.get());
    UserModel signedIn;
    signedIn.id = 42;
    signedIn.accessToken = QStringLiteral("token");
    signedIn.nickname = QStringLiteral("before");
    user->updateModel(signedIn);
    library = std::make_unique<TemplateLibraryScope>(LibraryParts{.user = user.get(),
                                                                  .printer = &printing->selectPrinter(),
                                                                  .net = net.get(),
                                                                  .printerModels = &printing->printerInfo(),
                                                                  .lang = &scope->appLang(),
                                                                  .printPanel = {}});
    printing->setLibrary(library.get());
  }
  ~HrProgram() {
    view.reset();
    library.reset();
    for (int i = 0; i < 5; ++i) {
      kesto::kestoWorkerPool()->waitForDone();
      QCoreApplication::processEvents();
    }
  }
  void start() {
    HomeServices s = makeHomeServices({.printing = printing,
                                       .library = library.get(),
                                       .appLang = &scope->appLang(),
                                       .net = net.get(),
                                       .user = user.get(),
                                       .keyValues = keyValues.get()});
    s.versionCheck = [](bool) {};
    s.emailReminder = [] {};
    s.openUrl = [](const QString&) {};
    view = std::make_unique<MyApp>(scope.get(), s);
    view->resize(1530, 920);
    view->show();
    auto reloading = user->reloadUserInfo();
    Q_UNUSED(reloading);
  }
};

// range(0): 0 200,000 keys, 1 1 M elements, 2 deep, 3 quiet (the
// baseline); range(1): the source that answers so (0: all of them).
void BM_HomeReplyStall(benchmark::State& state) {
  const int kind = int(state.range(0));
  const int source = int(state.range(1));
  double worstMs = 0;
  for (auto _ : state) {
    HrServerThread serving(kind, source);
    const HrServer& server = *serving;
    HrProgram program(server.baseUrl());
    QElapsedTimer sinceTick;
    qint64 worst = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { worst = std::max(worst, sinceTick.restart()); });
    // The start's own building is not a reply's: the probe starts once the
    // window is up.
    program.start();
    QCoreApplication::processEvents();
    sinceTick.start();
    ticker.start();
    // Until the replies are in and a second has passed without a new one.
    QElapsedTimer quiet;
    quiet.start();
    int seen = -1;
    QElapsedTimer all;
    all.start();
    while (all.elapsed() < 60000) {
      QEventLoop loop;
      QTimer::singleShot(50, &loop, &QEventLoop::quit);
      loop.exec();
      if (server.answered() != seen) {
        seen = server.answered();
        quiet.restart();
      } else if (quiet.elapsed() > 1000 && seen > 0) {
        break;
      }
    }
    ticker.stop();
    worstMs = std::max(worstMs, double(worst));
    state.counters["requests"] = double(seen);
  }
  state.counters["worst_stall_ms"] = worstMs;
}
}  // namespace

BENCHMARK(BM_HomeReplyStall)
    ->ArgsProduct({{3, 0, 1, 2}, {hrAll, hrBanners, hrCategories, hrTemplates, hrModels, hrUser}})
    ->ArgNames({"kind", "source"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
