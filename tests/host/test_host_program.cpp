#include "support/program_sandbox.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program on the offscreen platform and reads what it prints
// during start-up.
class HostProgramTest : public QObject {
  Q_OBJECT

  static QByteArray startUpOutput(const QString& workingDir, const QByteArray* appName) {
    // A home and runtime folder of its own: no other start is met, and
    // nothing is written outside the sandbox.
    const ztest::ProgramSandbox sandbox;
    QProcess program;
    program.setProgram(QStringLiteral(ZANTRO_BINARY_DIR "/bin/Zantro_desktop"));
    program.setArguments({"a", "b c"});
    program.setWorkingDirectory(workingDir);
    QProcessEnvironment env = sandbox.environment();
    if (appName) env.insert(QStringLiteral("APP_Name"), QString::fromUtf8(*appName));
    program.setProcessEnvironment(env);
    program.start();
    if (!program.waitForStarted(10000)) return {};
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The entry measures the display once the window exists: start-up is done.
    while (!out.contains("_primaryDisplay") && clock.elapsed() < 30000 && program.state() == QProcess::Running) {
      program.waitForReadyRead(200);
      out += program.readAllStandardOutput();
    }
    program.kill();
    program.waitForFinished(10000);
    return out + program.readAllStandardOutput();
  }

 private slots:
  void traceAndIconFromTheRepositoryFolder() {
    const QByteArray out = startUpOutput(QStringLiteral(ZANTRO_SOURCE_DIR), nullptr);
    QVERIFY2(out.startsWith("xxxxxtitle: Zantro\n"), out.constData());
    QVERIFY2(!out.contains("Failed to load icon"), out.constData());
    QVERIFY(out.contains("_primaryDisplay"));
  }

  // Launchers and the screen tour start the program in its own folder: the
  // icon is found there for either brand.
  void iconFromTheProgramFolder_data() {
    QTest::addColumn<QByteArray>("brand");
    QTest::newRow("Zantro") << QByteArray("Zantro");
    QTest::newRow("Vellumo") << QByteArray("Vellumo");
  }
  void iconFromTheProgramFolder() {
    QFETCH(QByteArray, brand);
    const QByteArray out = startUpOutput(QStringLiteral(ZANTRO_BINARY_DIR "/bin"), &brand);
    QVERIFY2(out.startsWith("xxxxxtitle: " + brand + "\n"), out.constData());
    QVERIFY2(!out.contains("Failed to load icon"), out.constData());
    QVERIFY(out.contains("_primaryDisplay"));
  }

  void missingIconIsReported() {
    QTemporaryDir elsewhere;
    const QByteArray brand("Vellumo");
    const QByteArray out = startUpOutput(elsewhere.path(), &brand);
    QVERIFY2(out.startsWith("xxxxxtitle: Vellumo\nFailed to load icon: 2\n"), out.constData());
    QVERIFY(out.contains("_primaryDisplay"));
  }
};

ZANTRO_TEST(HostProgramTest)
#include "test_host_program.moc"
