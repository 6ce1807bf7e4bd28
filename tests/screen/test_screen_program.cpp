// The built program on the private X server, walked by real input
// (xdotool: pointer and keys as a user gives them): first start, Create New
// Template, the editor's elements and their panels' drop-downs, a column of
// a spreadsheet bound through the bind dialog, a print to a queue of a
// private print server (the job must reach it) and the settings. Its console must carry no painter warning, no
// missing message key and no report of a key shown as text, and it must still run at the end. With
// ZANTRO_SHOT_DIR set, the screen after each step is saved there
// (walk-<index>-<step's name>.png).
#include "app/core/app_colors.h"
#include "support/external_tool.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

ZANTRO_TEST_ON_XVFB_SCREEN(ScreenProgram)

namespace screenprogram {

// One step of the walk and how long the program may take to answer it;
// a step that waits for an outcome holds it until `outcome` is true.
struct WalkStep {
  const char* name;
  QStringList input;  // xdotool arguments
  int settleMs = 1500;
  std::function<bool()> outcome{};
};

QImage walkScreen() {
  const ztest::ToolResult r = ztest::runTool(QStringLiteral("import"), {"-window", "root", "png:-"});
  return r.ok() ? QImage::fromData(r.out, "PNG") : QImage();
}

bool walkInput(const QStringList& args) { return ztest::runTool(QStringLiteral("xdotool"), args).ok(); }

QStringList walkClick(int x, int y) {
  return {"mousemove", QString::number(x), QString::number(y), "sleep", "0.2", "click", "1"};
}

}  // namespace screenprogram

using namespace screenprogram;

class ScreenProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void walkWithoutPainterWarningsOrRawKeys();
};

void ScreenProgramTest::walkWithoutPainterWarningsOrRawKeys() {
  if (ztest::runTool(QStringLiteral("xdotool"), {"version"}).started == false) QSKIP("xdotool is not installed");
  // The print server the program sees, with one queue; started before the
  // sandbox so that the program's environment points at it.
  ztest::PrivateCupsd cupsd;
  QVERIFY2(cupsd.start(), qPrintable(cupsd.error()));
  const QString queue = QStringLiteral("zwalk");
  QVERIFY2(cupsd.addQueue(queue), qPrintable(cupsd.error()));
  // The spreadsheet the user picks in the system's file dialog.
  QTemporaryDir files;
  const QString sheet = files.filePath(QStringLiteral("shelf.csv"));
  {
    QFile f(sheet);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Code,Name\nA1,Tea\nB2,Milk\nC3,Rice\n");
  }
  ztest::ProgramSandbox sandbox;
  sandbox.setVariable(QStringLiteral("CUPS_SERVER"), cupsd.socketPath());
  sandbox.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  sandbox.setVariable(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
  sandbox.setVariable(QStringLiteral("ZANTRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
  // The program reports any message key it shows as text on its windows.
  sandbox.setVariable(QStringLiteral("ZANTRO_SHOWN_KEY_REPORT"), QStringLiteral("1"));
  sandbox.setVariable(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
  QProcess program;
  program.setProgram(QString::fromLatin1(ztest::kProgramPath));
  program.setProcessEnvironment(sandbox.environment());
  program.setWorkingDirectory(QStringLiteral(ZANTRO_SOURCE_DIR));
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start();
  QByteArray console;
  QVERIFY2(ztest::readUntil(program, console, "home first frame", 90000), console.constData());

  const QString shots = qEnvironmentVariable("ZANTRO_SHOT_DIR");
  // Places on the 1920 x 1080 screen, where the window (1530 x 920) opens
  // at the top left with no window manager.
  const QList<WalkStep> steps{
      {"first start: a model card", walkClick(368, 330)},
      {"first start: OK", walkClick(1139, 790), 2500},
      {"Create New Template", walkClick(129, 123), 4000},
      {"custom size card", walkClick(691, 418), 3000},
      {"paper type list", walkClick(609, 343)},
      {"paper type list closed", walkClick(1500, 900)},
      {"New: the editor", walkClick(524, 742), 5000},
      {"a text", walkClick(59, 171)},
      {"a QR code", walkClick(59, 281)},
      {"a serial", walkClick(59, 555)},
      {"a barcode", walkClick(59, 225)},
      {"barcode type list", walkClick(1374, 476)},
      {"barcode type list closed", walkClick(700, 800)},
      {"spreadsheet tool: the file picker", walkClick(59, 721), 2500},
      {"Upload Excel: the file dialog", walkClick(934, 754), 3000},
      {"the file's name", walkClick(761, 583) + QStringList{"sleep", "0.3", "type", "--delay", "20", sheet}, 500},
      {"the file chosen: the import grid", {"key", "Return"}, 4000},
      {"import OK: the bind dialog", walkClick(1254, 799), 3000},
      {"bind the text", walkClick(881, 285), 2500},
      {"column list", walkClick(884, 350)},
      {"column Name", walkClick(877, 466)},
      {"column OK", walkClick(884, 679), 2000},
      {"bind dialog OK", walkClick(1254, 799), 3000},
      {"print panel", walkClick(269, 96), 4000},
      {"printer list", walkClick(454, 261)},
      {"the private queue", walkClick(454, 362), 2000},
      {"Print", walkClick(504, 765), 1000, [&] { return cupsd.waitForJobs(queue, 1, 500); }},
      {"print panel closed", walkClick(1240, 146)},
      {"home", walkClick(144, 33), 2500},
      {"settings", walkClick(1329, 283), 2500},
  };
  QVERIFY(!walkScreen().isNull());
  // The first start's model picker opens on a timer that starts before the
  // first frame: the walk begins once its title bar, in the theme colour,
  // is on the screen.
  QElapsedTimer picker;
  picker.start();
  while (walkScreen().pixelColor(600, 150) != kThemeColor && picker.elapsed() < 30000) QTest::qWait(100);
  int index = 0;
  for (const WalkStep& step : steps) {
    QVERIFY2(walkInput(step.input), step.name);
    QTest::qWait(step.settleMs);
    if (step.outcome) {
      QElapsedTimer waited;
      waited.start();
      while (!step.outcome() && waited.elapsed() < 120000) QTest::qWait(500);
    }
    console += program.readAll();
    // The failure message is cut short; the whole console says why it ended.
    if (program.state() != QProcess::Running)
      qInfo().noquote() << "the program ended"
                        << (program.exitStatus() == QProcess::CrashExit ? "by a crash" : "with code")
                        << program.exitCode() << "; its console:\n"
                        << console;
    QVERIFY2(
        program.state() == QProcess::Running,
        qPrintable(
            QStringLiteral("%1: the program ended\n%2").arg(QLatin1String(step.name), QString::fromUtf8(console))));
    ++index;
    // Named by the step as well, so that a script can pick a step's picture
    // (scripts/readme-pictures) however many steps come before it.
    if (!shots.isEmpty()) {
      static const QRegularExpression gap(QStringLiteral("[^A-Za-z0-9]+"));
      const QString slug = QString::fromLatin1(step.name).replace(gap, QStringLiteral("-"));
      const QString file = QStringLiteral("walk-%1-%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(slug);
      walkScreen().save(QDir(shots).filePath(file));
    }
  }
  // The print reached the server: the three labels of the bound rows, in
  // one job or a job each.
  const QList<ztest::CapturedJob> jobs = cupsd.jobs(queue);
  QVERIFY2(!jobs.isEmpty(), "no print job reached the print server");
  int pages = 0;
  for (const ztest::CapturedJob& job : jobs)
    pages +=
        ztest::pdfFacts(ztest::writeBytes(files.path(), QStringLiteral("job%1.pdf").arg(job.id), job.document)).pages;
  // Each of the sheet's three rows is a label.
  QCOMPARE(pages, 3);
  ztest::stopProgram(program, console);
  console += program.readAll();
  static const QRegularExpression painter(QStringLiteral("QPainter::|QWidgetEffectSourcePrivate|Painter not active"));
  static const QRegularExpression missing(QStringLiteral("missing message key: \\S+"));
  QVERIFY2(!painter.match(QString::fromUtf8(console)).hasMatch(), console.constData());
  const QRegularExpressionMatch raw = missing.match(QString::fromUtf8(console));
  QVERIFY2(!raw.hasMatch(), qPrintable(raw.captured()));
  QVERIFY2(console.contains("shown message keys: watched"), "the program did not watch for keys shown as text");
  static const QRegularExpression shownKey(QStringLiteral("shown message key: [^\n]+"));
  const QRegularExpressionMatch shown = shownKey.match(QString::fromUtf8(console));
  QVERIFY2(!shown.hasMatch(), qPrintable(shown.captured()));
}

ZANTRO_TEST(ScreenProgramTest)
#include "test_screen_program.moc"
