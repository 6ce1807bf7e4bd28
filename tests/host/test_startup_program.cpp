#include "app/model/user_model.h"
#include "app/store/engine/kesto.h"
#include "app/store/engine/kesto_async.h"
#include "app/store/kesto_manager.h"
#include "platform/single_instance/single_instance.h"
#include "support/cloud_double.h"
#include "support/program_sandbox.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The real program's start-up, each run in a sandbox of its own.
class StartupProgramTest : public QObject {
  Q_OBJECT

  static constexpr char kMarker[] = "home first frame";
  static constexpr int kStartMs = 60000;

  // Starts a first instance and waits for its home page's first frame.
  static std::unique_ptr<QProcess> startFirst(ztest::ProgramSandbox& sandbox, QByteArray& out,
                                              const QStringList& arguments = {}) {
    sandbox.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    auto first = sandbox.start(arguments);
    if (!ztest::readUntil(*first, out, kMarker, kStartMs))
      qWarning("no first frame: %s\n%s", out.constData(), ztest::programReport(*first).constData());
    return first;
  }

  // A start that failed ends by itself, with exit code 1, after its
  // report; whatever it printed until then is in out.
  static bool endsAfterTheReport(QProcess& program, QByteArray& out) {
    const bool ended = program.waitForFinished(kStartMs);
    out += program.readAllStandardOutput();
    if (!ended) ztest::stopProgram(program, out);
    return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1;
  }

  static QString frameLine(const QByteArray& out) {
    for (const QByteArray& line : out.split('\n'))
      if (line.startsWith(kMarker)) return QString::fromUtf8(line);
    return {};
  }

 private slots:
  void windowSizeFromTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QString>("sizes");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.0 << "window 1530x920 min 1530x920 max 1920x1080";
    QTest::newRow("ratio 2: 3840 x 2160") << QSize(3840, 2160) << 1.0 << "window 3060x1840 min 3060x1840 max 3840x2160";
    // Twice the device pixels at device ratio 2: the same logical sizes.
    QTest::newRow("ratio 2: 1920 x 1080 at 2")
        << QSize(1920, 1080) << 2.0 << "window 1530x920 min 1530x920 max 1920x1080";
  }
  void windowSizeFromTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(double, dpr);
    QFETCH(QString, sizes);
    ztest::ProgramSandbox sandbox(screen, dpr);
    QByteArray out;
    auto first = startFirst(sandbox, out);
    QVERIFY2(out.contains(kMarker), out.constData());
    QCOMPARE(frameLine(out), QLatin1String(kMarker) + QStringLiteral(": ") + sizes);
    ztest::stopProgram(*first, out);
    // The folders of the run are in the sandbox's home.
    QVERIFY(QDir(sandbox.homeDir() + QStringLiteral("/.local/share/Zantro/zantro_desktop/TemplateLocal")).exists());
  }

  // The home page's pictures are the program's own PNGs, which the toolkit
  // decodes itself: up to its first frame the program loads no image format
  // plugin but the one for the window icon's ICO.
  void firstFrameLoadsNoImagePlugin() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    const QString trace = sandbox.homeDir() + QStringLiteral("/loader");
    sandbox.setVariable(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    sandbox.setVariable(QStringLiteral("LD_DEBUG_OUTPUT"), trace);
    QByteArray out;
    auto first = startFirst(sandbox, out);
    QVERIFY2(out.contains(kMarker), out.constData());
    ztest::stopProgram(*first, out);
    QByteArray loaded;
    for (const QFileInfo& file : QDir(sandbox.homeDir()).entryInfoList({QStringLiteral("loader.*")}, QDir::Files)) {
      QFile f(file.filePath());
      if (f.open(QIODevice::ReadOnly)) loaded += f.readAll();
    }
    QVERIFY2(loaded.contains("file="), "the loader wrote no trace");
    QSet<QString> plugins;
    static const QRegularExpression plugin(QStringLiteral("file=\\S*/imageformats/(lib\\w+\\.so)"));
    for (auto it = plugin.globalMatch(QString::fromUtf8(loaded)); it.hasNext();) plugins << it.next().captured(1);
    plugins.remove(QStringLiteral("libqico.so"));
    QVERIFY2(plugins.isEmpty(), qPrintable(QStringList(plugins.begin(), plugins.end()).join(u' ')));
  }

  void secondStartHandsOverItsArguments() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    QByteArray firstOut;
    auto first = startFirst(sandbox, firstOut, {"first"});
    QVERIFY2(firstOut.contains(kMarker), firstOut.constData());

    // A start of the program: on a loaded machine that alone can take many
    // seconds, so it gets the room of any start.
    auto second = sandbox.start({"one", "two words"});
    QVERIFY(second->waitForFinished(kStartMs));
    const QByteArray secondOut = second->readAllStandardOutput();
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // Nothing after the guard ran: no folders, no display, no window.
    QVERIFY2(!secondOut.contains("_primaryDisplay"), secondOut.constData());
    QVERIFY2(!secondOut.contains("DirectoryTool"), secondOut.constData());
    QVERIFY2(!secondOut.contains(kMarker), secondOut.constData());

    QVERIFY2(ztest::readUntil(*first, firstOut, "[one, two words]\n", kStartMs), firstOut.constData());
    QCOMPARE(first->state(), QProcess::Running);
    ztest::stopProgram(*first, firstOut);
    QCOMPARE(firstOut.count("[one, two words]"), 1);
  }

  // The running program holds its connection limit with half-sent
  // messages: a second start waits until they are dropped, then hands its
  // arguments over and ends with 0; they arrive.
  void secondStartWaitsOutAFullConnectionLimit() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    QByteArray firstOut;
    auto first = startFirst(sandbox, firstOut);
    QVERIFY2(firstOut.contains(kMarker), firstOut.constData());
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < platform::SingleInstance::kMaxConnections; ++i) {
      auto socket = std::make_unique<QLocalSocket>();
      socket->connectToServer(sandbox.runtimeDir() + QStringLiteral("/zantroOneEXE"));
      QVERIFY(socket->waitForConnected(5000));
      socket->write(platform::SingleInstance::encodeArguments({QStringLiteral("held")}).left(6));
      QVERIFY(socket->waitForBytesWritten(5000));
      held.push_back(std::move(socket));
    }
    auto second = sandbox.start({"late"});
    QVERIFY(second->waitForFinished(kStartMs));
    const QByteArray secondOut = second->readAllStandardOutput();
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(!secondOut.contains("start-up failed"), secondOut.constData());
    QVERIFY2(ztest::readUntil(*first, firstOut, "[late]\n", kStartMs), firstOut.constData());
    QVERIFY2(!firstOut.contains("[held]"), firstOut.constData());
    ztest::stopProgram(*first, firstOut);
  }

  void fiveStartsAtOnceLeaveOneInstance() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    sandbox.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 5; ++i) starts.push_back(sandbox.start({QStringLiteral("start-%1").arg(i)}));
    QElapsedTimer clock;
    clock.start();
    std::vector<QByteArray> outs(5);
    auto finished = [&] {
      int n = 0;
      for (auto& p : starts) n += p->state() == QProcess::NotRunning;
      return n;
    };
    while (finished() < 4 && clock.elapsed() < kStartMs) {
      for (size_t i = 0; i < starts.size(); ++i) {
        starts[i]->waitForReadyRead(20);
        outs[i] += starts[i]->readAllStandardOutput();
      }
    }
    QCOMPARE(finished(), 4);
    int running = -1;
    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i]->state() != QProcess::NotRunning) {
        running = int(i);
        continue;
      }
      QCOMPARE(starts[i]->exitStatus(), QProcess::NormalExit);
      QCOMPARE(starts[i]->exitCode(), 0);
    }
    QVERIFY(running >= 0);
    QByteArray& primary = outs[size_t(running)];
    QVERIFY2(ztest::readUntil(*starts[size_t(running)], primary, kMarker, kStartMs), primary.constData());
    // Every other start's argument list reached the one that runs.
    for (int i = 0; i < 5; ++i) {
      if (i == running) continue;
      const QByteArray list = QStringLiteral("[start-%1]\n").arg(i).toUtf8();
      QVERIFY2(ztest::readUntil(*starts[size_t(running)], primary, list, kStartMs), primary.constData());
    }
    ztest::stopProgram(*starts[size_t(running)], primary);
  }

  // Something that is no socket holds the name: the guard cannot listen.
  // The user is told (on the console only: the offscreen screen shows no
  // box) and the program ends without building a view. So it does when the
  // work it handed to workers at start (the font list, the icon) has not
  // begun by then: with every new thread held back, that work comes after
  // main has reached its end, and must still be done before the
  // application object goes.
  void failedStepStopsStartUp_data() {
    QTest::addColumn<bool>("lateWorkers");
    QTest::newRow("workers on time") << false;
    QTest::newRow("workers held back") << true;
  }
  void failedStepStopsStartUp() {
    QFETCH(bool, lateWorkers);
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    QVERIFY(QDir(sandbox.runtimeDir()).mkdir(QStringLiteral("zantroOneEXE")));
    sandbox.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    if (lateWorkers) {
      sandbox.setVariable(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZANTRO_LATE_THREADS));
      // The sanitizer runtime, which the program brings, then comes second.
      sandbox.setVariable(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    }
    auto program = sandbox.start({});
    QByteArray out;
    QVERIFY2(ztest::readUntil(*program, out, "start-up failed at single instance: cannot listen on ", kStartMs),
             out.constData());
    QVERIFY2(endsAfterTheReport(*program, out), out.constData());
    QVERIFY2(!out.contains("DirectoryTool"), out.constData());
    QVERIFY2(!out.contains(kMarker), out.constData());
    QVERIFY(!QDir(sandbox.homeDir() + QStringLiteral("/.local/share/Zantro")).exists());
  }

  // The data folder cannot be made (a file stands where a parent of it
  // goes): start-up stops at the folders step, and the console shows one
  // line naming the folder and the system's own answer.
  void dataFolderThatCannotBeMadeStopsStartUp() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    const QString blocked = sandbox.homeDir() + QStringLiteral("/.local/share/Zantro");
    QVERIFY(QDir().mkpath(sandbox.homeDir() + QStringLiteral("/.local/share")));
    QFile blocker(blocked);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    sandbox.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    auto program = sandbox.start({});
    QByteArray out;
    QVERIFY2(ztest::readUntil(*program, out, "start-up failed at application folders: ", kStartMs), out.constData());
    QVERIFY2(ztest::readUntil(*program, out, "[system: Not a directory]", 5000), out.constData());
    ztest::stopProgram(*program, out);
    QCOMPARE(out.count("start-up failed"), 1);
    QVERIFY2(out.contains("[folder: " + blocked.toUtf8() + ']'), out.constData());
    QVERIFY2(!out.contains(kMarker), out.constData());
    QVERIFY(QFileInfo(blocked).isFile());
  }

  // Another session of the same user (its own runtime folder, the same
  // home) holds the boxes: the box store step fails and says which box.
  void boxesHeldElsewhereStopStartUp() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    QByteArray firstOut;
    auto first = startFirst(sandbox, firstOut);
    QVERIFY2(firstOut.contains(kMarker), firstOut.constData());
    QVERIFY(QDir(sandbox.homeDir() + QStringLiteral("/.local/share/Zantro/zantro_desktop/Database")).exists());

    ztest::ProgramSandbox other(QSize(1920, 1080));
    other.setVariable(QStringLiteral("HOME"), sandbox.homeDir());
    other.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    auto second = other.start({});
    QByteArray out;
    QVERIFY2(ztest::readUntil(*second, out, "start-up failed at box store: ", kStartMs), out.constData());
    QVERIFY2(ztest::readUntil(*second, out, "is open in another process", 2000), out.constData());
    QVERIFY2(endsAfterTheReport(*second, out), out.constData());
    QVERIFY2(!out.contains(kMarker), out.constData());
    QCOMPARE(first->state(), QProcess::Running);
    ztest::stopProgram(*first, firstOut);
  }

  // The cloud address is checked before the client is made: plain http is
  // refused at start with the reason and what to do, except to loopback
  // while the setting allows it; https starts (nobody need answer there).
  void cloudAddressIsCheckedAtStart_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("allowLoopback");
    QTest::addColumn<QByteArray>("refusal");
    const QString closed = QString::number(ztest::CloudDouble::closedPort());
    QTest::newRow("http to another host")
        << "http://cloud.example.test"
        << "" << QByteArray("The cloud address uses plain http to cloud.example.test");
    QTest::newRow("http to another host, loopback setting on")
        << "http://cloud.example.test"
        << "1" << QByteArray("The cloud address uses plain http to cloud.example.test");
    QTest::newRow("http to loopback, setting off")
        << "http://127.0.0.1:" + closed << ""
        << QByteArray("The cloud address uses plain http to this computer (127.0.0.1)");
    QTest::newRow("http to loopback, setting on") << "http://127.0.0.1:" + closed << "1" << QByteArray();
    QTest::newRow("https") << "https://127.0.0.1:" + closed << "" << QByteArray();
  }
  void cloudAddressIsCheckedAtStart() {
    QFETCH(QString, address);
    QFETCH(QString, allowLoopback);
    QFETCH(QByteArray, refusal);
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    sandbox.setVariable(QStringLiteral("ZANTRO_BASE_URL"), address);
    sandbox.setVariable(QStringLiteral("ZANTRO_ALLOW_LOOPBACK_HTTP"), allowLoopback);
    QByteArray out;
    if (refusal.isEmpty()) {
      auto program = startFirst(sandbox, out);
      QVERIFY2(out.contains(kMarker), out.constData());
      QVERIFY2(!out.contains("start-up failed"), out.constData());
      ztest::stopProgram(*program, out);
      return;
    }
    sandbox.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    auto program = sandbox.start({});
    QVERIFY2(ztest::readUntil(*program, out, "start-up failed at cloud client: " + refusal, kStartMs), out.constData());
    QVERIFY2(endsAfterTheReport(*program, out), out.constData());
    QVERIFY2(!out.contains(kMarker), out.constData());
  }

  // A user signed in on an earlier run: the program restores the sign-in,
  // refreshes it with the stored token, and a 4002 reply signs it out and
  // empties the stored token.
  void storedSignInIsRefreshedAndSignedOut() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    const QString data = sandbox.homeDir() + QStringLiteral("/.local/share/Zantro/zantro_desktop/Database");
    const QString keyFile = sandbox.homeDir() + QStringLiteral("/.config/Zantro/zantro_desktop/token.key");
    const auto withStoreIn = [&](const QString& folder, const std::function<void(KestoManager&)>& use) {
      kesto::KestoImpl store;
      KestoManager manager(store);
      manager.setTokenKeyFile(keyFile);
      QVERIFY(!ztest::runTask(manager.initDB(folder)).has_value());
      use(manager);
      kesto::kestoWorkerPool()->waitForDone();
      QCoreApplication::processEvents();
    };
    const auto withStore = [&](const std::function<void(KestoManager&)>& use) { withStoreIn(data, use); };
    // The token as a copy of the user box taken now holds it: the running
    // program keeps its own boxes open.
    const auto tokenInACopy = [&] {
      QTemporaryDir copy;
      QString token = QStringLiteral("(unreadable copy)");
      if (!QFile::copy(data + QStringLiteral("/usermodelbox.kesto"),
                       copy.filePath(QStringLiteral("usermodelbox.kesto"))))
        return token;
      withStoreIn(copy.path(), [&token](KestoManager& manager) { token = manager.getUserModel().accessToken; });
      return token;
    };
    withStore([](KestoManager& manager) {
      UserModel user = UserModel::empty();
      user.id = 7;
      user.accessToken = QStringLiteral("stored-token-7");
      QVERIFY(ztest::runTask(manager.updateUserModel(user).written()));
    });

    QCOMPARE(tokenInACopy(), QStringLiteral("stored-token-7"));

    ztest::CloudDouble cloud;
    cloud.on("GET", QStringLiteral("/api/user/getUserInfo"),
             ztest::CloudReply::envelope(4002, QStringLiteral("expired")));
    sandbox.setVariable(QStringLiteral("ZANTRO_BASE_URL"), cloud.baseUrl());
    // The double speaks plain http on loopback: allowed only by the setting.
    sandbox.setVariable(QStringLiteral("ZANTRO_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
    QByteArray out;
    auto first = startFirst(sandbox, out);
    QVERIFY2(out.contains(kMarker), out.constData());
    QVERIFY2(cloud.waitForRequests(1, 20000), out.constData());
    QCOMPARE(cloud.requests().first().header("accessToken"), QByteArray("stored-token-7"));
    // The sign-out's box write lands while the program runs.
    QTRY_COMPARE_WITH_TIMEOUT(tokenInACopy(), QString(), 20000);
    ztest::stopProgram(*first, out);
    withStore([](KestoManager& manager) { QCOMPARE(manager.getUserModel().accessToken, QString()); });
  }

  void aDeadInstanceIsReplaced() {
    ztest::ProgramSandbox sandbox(QSize(1920, 1080));
    QByteArray out;
    auto first = startFirst(sandbox, out);
    QVERIFY2(out.contains(kMarker), out.constData());
    first->kill();
    first->waitForFinished(5000);
    // Its socket file stays behind; the next start takes over.
    QVERIFY(QFileInfo::exists(sandbox.runtimeDir() + QStringLiteral("/zantroOneEXE")));
    QByteArray nextOut;
    auto next = startFirst(sandbox, nextOut);
    QVERIFY2(nextOut.contains(kMarker), nextOut.constData());
    ztest::stopProgram(*next, nextOut);
  }
};

ZANTRO_TEST(StartupProgramTest)
#include "test_startup_program.moc"
