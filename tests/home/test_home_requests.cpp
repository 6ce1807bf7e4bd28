// What the window asks the cloud, read from the cloud double's log over a
// first start, a model choice in the first-start dialog (a tap and OK), a
// sign-in and a language switch, with the home page, the template library
// and the printer models put together as the program puts them together.
// Each source asks once for each change of what it asks for: no request
// goes out twice with the same path, body and headers, and none names an
// empty model (an empty path segment, an empty "dev").
//
// Then every source answered at once with a reply that is very wide, very
// long or very deep: each large text is read on a worker, none on the UI
// thread nor on Qt's global pool, whose threads Qt's painting waits for (the
// watch on the JSON reader sees where each read runs).
#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/core/json_reader.h"
#include "app/l10n/app_lang.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/home/home.h"
#include "app/pages/library/library_scope.h"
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

#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>

using Json = nlohmann::ordered_json;
using ztest::CloudReply;

namespace {
std::atomic<int> largeOnUiThread{0};
std::atomic<int> largeOnWorker{0};
std::atomic<int> largeOnSharedPool{0};
QThread* uiThread = nullptr;

void largeReadWatch(size_t bytes) {
  if (bytes < size_t(kNetDecodeOnWorkerBytes)) return;
  if (QThreadPool::globalInstance()->contains(QThread::currentThread())) ++largeOnSharedPool;
  ++(QThread::currentThread() == uiThread ? largeOnUiThread : largeOnWorker);
}

// {"ret":200,"msg":"","data":<data>,"pad":<pad>}: a key no record knows.
QByteArray padded(const QByteArray& data, const QString& kind) {
  QByteArray pad;
  if (kind == QStringLiteral("keys")) {
    pad = "{";
    for (int i = 0; i < 200000; ++i) pad += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    pad += "}";
  } else if (kind == QStringLiteral("elements")) {
    pad = "[0";
    for (int i = 1; i < 1000000; ++i) pad += ",0";
    pad += "]";
  } else {
    pad = QByteArray(100000, '[') + QByteArray(100000, ']');
  }
  return "{\"ret\":200,\"msg\":\"\",\"data\":" + data + ",\"pad\":" + pad + "}";
}

// A request as far as its answer can depend on it.
QString requestIdentity(const ztest::RecordedRequest& r) {
  return QString::fromLatin1(r.method) + QLatin1Char(' ') + r.rawPath +
         (r.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + r.rawQuery) + QStringLiteral(" body=") +
         QString::fromUtf8(r.body) + QStringLiteral(" model=") + QString::fromUtf8(r.header("model")) +
         QStringLiteral(" language=") + QString::fromUtf8(r.header("language")) + QStringLiteral(" token=") +
         QString::fromUtf8(r.header("accessToken"));
}

// Why the request names nothing, or "" when it is sound.
QString emptyKeyIn(const ztest::RecordedRequest& r) {
  const QString path = r.rawPath;
  if (path.endsWith(QLatin1Char('/')) || path.contains(QStringLiteral("//")))
    return QStringLiteral("empty path segment");
  if (r.body.startsWith('{')) {
    try {
      const Json body = r.jsonBody();
      for (const char* key : {"dev", "device"})
        if (body.contains(key) && body[key].is_string() && body[key].get<std::string>().empty())
          return QStringLiteral("empty \"%1\"").arg(QString::fromLatin1(key));
    } catch (const std::exception&) {
    }
  }
  return {};
}
}  // namespace

class HomeRequestsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeRequestsTest() : EditScopeTest(ztest::Catalog::english) {}

  // The program's parts, put together as start-up puts them together.
  struct Program {
    estest::TempBoxes boxes;
    ztest::CloudDouble cloud;
    NetService net{cloud.baseUrl(), {}};
    QObject owner;
    PrintServices* printing = installPrintServices(
        boxes.kesto(), &owner,
        PrintServiceParts{.devices = [this] { return NetServiceTemplate::getDeviceList(net); },
                          .setModelHeader = [this](const QString& model) { net.updateHeaders({}, {}, model); }});
    KestoUserModelBox userBox{boxes.kesto()};
    UserInfoViewModel user{net, userBox};
    KestoKeyValueStore keyValues{boxes.kesto()};
    AppScope scope{&keyValues, [] { return QLocale(QStringLiteral("en_US")); }};
    std::unique_ptr<TemplateLibraryScope> library;
    std::unique_ptr<MyApp> view;

    // `hostile`: every reply carries a pad of that kind.
    explicit Program(const QString& hostile = {}) {
      const Json models =
          Json::array({{{"deviceName", "ZL-200"}, {"dpi", 203}}, {{"deviceName", "CL-9"}, {"dpi", 300}}});
      cloud.onAnyOther([models, hostile](const ztest::RecordedRequest& r) {
        // Paged lists carry rows, the user route a user, the model list two
        // models; the rest an empty list.
        QByteArray data = "[]";
        const bool paged = r.path.contains(QStringLiteral("Tmpl2")) || r.path.contains(QStringLiteral("List"));
        if (r.path.endsWith(QStringLiteral("/getDeviceList")))
          data = QByteArray::fromStdString(models.dump());
        else if (r.path.endsWith(QStringLiteral("/getUserInfo")))
          data = R"({"id":42,"email":"a@b.co","nickname":"Ann"})";
        else if (paged && !r.path.contains(QStringLiteral("getTypeList")) && !r.path.contains(QStringLiteral("banner")))
          data = R"({"total":0,"pageCount":0,"rows":[]})";
        if (!hostile.isEmpty()) return CloudReply::raw(padded(data, hostile));
        return CloudReply::raw("{\"ret\":200,\"msg\":\"\",\"data\":" + data + "}");
      });
      QObject::connect(&scope.appLang(), &AppLang::languageHeader, &owner,
                       [this](const QString& language) { net.updateHeaders({}, language); });
      scope.setUserInfo(&user);
      library = std::make_unique<TemplateLibraryScope>(LibraryParts{.user = &user,
                                                                    .printer = &printing->selectPrinter(),
                                                                    .net = &net,
                                                                    .printerModels = &printing->printerInfo(),
                                                                    .lang = &scope.appLang(),
                                                                    .printPanel = {}});
      printing->setLibrary(library.get());
    }
    ~Program() {
      view.reset();
      QTest::qWait(100);
      library.reset();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void start() {
      HomeServices s = makeHomeServices({.printing = printing,
                                         .library = library.get(),
                                         .appLang = &scope.appLang(),
                                         .net = &net,
                                         .user = &user,
                                         .keyValues = &keyValues});
      s.versionCheck = [](bool) {};
      s.emailReminder = [] {};
      s.openUrl = [](const QString&) {};
      view = std::make_unique<MyApp>(&scope, s);
      view->resize(1530, 920);
      view->show();
      (void)QTest::qWaitForWindowExposed(view.get());
    }
  };

  // Runs the clocks until no request has come for a while.
  void quiet(Program& p) {
    qsizetype seen = -1;
    for (int calm = 0, round = 0; calm < 4 && round < 200; ++round) {
      clock_->advance(500);
      QTest::qWait(150);
      const qsizetype now = p.cloud.requests().size();
      calm = now == seen ? calm + 1 : 0;
      seen = now;
    }
  }

 private slots:
  void eachRequestOnce() {
    Program p;
    QStringList phases;
    qsizetype phaseStart = 0;
    const auto endPhase = [&](const QString& name) {
      quiet(p);
      const qsizetype count = p.cloud.requests().size() - phaseStart;
      phases << QStringLiteral("%1: %2 requests").arg(name).arg(count);
      phaseStart = p.cloud.requests().size();
    };

    p.start();
    clock_->advance(print::kFirstSelectPrinterDelayMs);
    const QString tag = QString::fromLatin1(print::kFirstSelectPrinterTag);
    QVERIFY(p.view->dialogLayer()->isOpen(tag));
    endPhase(QStringLiteral("first start"));

    auto* dialog = p.view->dialogLayer()->openContent(tag)->findChild<print::FirstSelectPrinterDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->cardOf(QStringLiteral("CL-9")));
    QWidget* card = dialog->cardOf(QStringLiteral("CL-9"));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    quiet(p);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
    QCOMPARE(p.boxes.kesto().getLastUsePrinter().value_or(PrinterInfoModel{}).deviceName, QStringLiteral("CL-9"));
    endPhase(QStringLiteral("model choice"));

    UserModel signedIn = UserModel::fromJson(Json{{"id", 42}, {"email", "a@b.co"}, {"nickname", "Ann"}});
    signedIn.accessToken = QStringLiteral("token");
    p.user.updateModel(signedIn);
    endPhase(QStringLiteral("sign-in"));

    p.scope.appLang().changeLang(LangType::de);
    endPhase(QStringLiteral("language"));

    QStringList log;
    QHash<QString, int> times;
    QStringList faults;
    for (const auto& r : p.cloud.requests()) {
      const QString id = requestIdentity(r);
      log << id;
      if (++times[id] == 2) faults << QStringLiteral("sent again: ") + id;
      if (const QString why = emptyKeyIn(r); !why.isEmpty()) faults << why + QStringLiteral(": ") + id;
    }
    const QString report = phases.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") + log.join(QLatin1Char('\n'));
    qInfo().noquote() << report;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + QStringLiteral("\n==\n") + report));
    // The sources that follow the model did ask for the chosen one.
    const auto banners = p.cloud.requestsTo("POST", QStringLiteral("/api/banner/list"));
    QVERIFY(!banners.isEmpty());
    QCOMPARE(QString::fromStdString(banners.first().jsonBody().value("dev", "")), QStringLiteral("CL-9"));
    QVERIFY(!p.cloud.requestsTo("GET", QStringLiteral("/api/templateVip/getCategory/CL-9")).isEmpty());
  }
};

ZANTRO_TEST(HomeRequestsTest)

class HomeLargeRepliesTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeLargeRepliesTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void init() {
    startScope();
    largeOnUiThread = 0;
    largeOnWorker = 0;
    largeOnSharedPool = 0;
    uiThread = QThread::currentThread();
    setJsonReadWatch(&largeReadWatch);
  }
  void cleanup() {
    setJsonReadWatch(nullptr);
    endScope();
  }

  void everySourceReadsOnAWorker_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reads");  // at least, for the four sources below
    QTest::newRow("200,000 keys") << "keys" << 8;
    QTest::newRow("1 M elements") << "elements" << 8;
    QTest::newRow("100,000 levels deep") << "deep" << 4;  // refused by the client's read
  }
  void everySourceReadsOnAWorker() {
    QFETCH(QString, kind);
    QFETCH(int, reads);
    HomeRequestsTest::Program p(kind);
    PrinterInfoModel model;
    model.deviceName = QStringLiteral("ZL-200");
    p.printing->selectPrinter().update(model, true);
    UserModel signedIn = UserModel::fromJson(Json{{"id", 42}, {"email", "a@b.co"}, {"nickname", "before"}});
    signedIn.accessToken = QStringLiteral("token");
    p.user.updateModel(signedIn);
    p.start();
    auto userInfo = p.user.reloadUserInfo();
    // What the home page asks at start-up with a model chosen and a user
    // signed in (the template lists wait until their tab shows).
    const QStringList sources{"POST /api/banner/list", "GET /api/templateVip/getCategory/ZL-200",
                              "GET /api/templateVip/getDeviceList", "GET /api/user/getUserInfo"};
    const auto asked = [&p](const QString& source) {
      const QStringList parts = source.split(QLatin1Char(' '));
      return !p.cloud.requestsTo(parts[0].toLatin1(), parts[1]).isEmpty();
    };
    for (const QString& source : sources) QTRY_VERIFY2_WITH_TIMEOUT(asked(source), qPrintable(source), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(largeOnWorker.load() + largeOnUiThread.load() >= reads, 120000);
    for (int i = 0; i < 10; ++i) {
      clock_->advance(500);
      QTest::qWait(100);
    }
    QCOMPARE(largeOnUiThread.load(), 0);
    QCOMPARE(largeOnSharedPool.load(), 0);
  }
};

ZANTRO_TEST(HomeLargeRepliesTest)
#include "test_home_requests.moc"
