#include "app/core/file_tool.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "support/test_registry.h"
#include "support/warning_guard.h"
#include "support/xvfb_screen.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ztest {
namespace {
std::map<std::string, Factory>& registry() {
  static std::map<std::string, Factory> tests;
  return tests;
}
}  // namespace

int registerTest(const char* name, Factory factory) {
  registry()[name] = std::move(factory);
  return 0;
}

namespace {
KindSetup& kindSetup() {
  static KindSetup setup = nullptr;
  return setup;
}
}  // namespace

int registerKindSetup(KindSetup setup) {
  kindSetup() = setup;
  return 0;
}

namespace {
// qExec with the warning guard over QtTest's message handler.
int runGuarded(QObject* test, const QStringList& arguments) {
  std::vector<QByteArray> bytes;
  for (const QString& a : arguments) bytes.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  QTest::qInit(test, int(bytes.size()), argv.data());
  installWarningGuard();
  const int result = QTest::qRun();
  QTest::qCleanup();
  return result;
}
}  // namespace
}  // namespace ztest

// Usage: test_<area> [Class [QtTest options...]]; without a class every
// registered class runs. test_<area> --list-classes prints the class names,
// one a line, for the build to register them with CTest.
int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list-classes") {
    for (const auto& entry : ztest::registry()) std::printf("%s\n", entry.first.c_str());
    return 0;
  }
  // A home of this run's own: test mode puts every run's data, cache and
  // settings under ~/.qttest, shared with any other run at the same time.
  // It sits in the build folder, since the cache must not be under /tmp.
  QTemporaryDir home(QStringLiteral(ZANTRO_BINARY_DIR "/test-home-XXXXXX"));
  if (!home.isValid()) {
    std::fprintf(stderr, "no private home: %s\n", qPrintable(home.errorString()));
    return 2;
  }
  qputenv("HOME", QFile::encodeName(home.path()));
  // Areas about what the screen shows run on a private X server.
  ztest::XvfbScreen screen;
  if (ztest::xvfbScreenRequested() && !screen.start()) {
    std::fprintf(stderr, "no X server: %s\n", qPrintable(screen.error()));
    return 2;
  }
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  // The program's folders under that home, before any test: a file tool
  // left unconfigured names its folders relative to the working directory,
  // which every test run of the build shares (two runs would write one
  // spreadsheet copy at once).
  if (const FolderResult folders = fileTool().configDirectory(); !folders) {
    std::fprintf(stderr, "no private data folders: %s\n", qPrintable(failureText(folders.failure())));
    return 2;
  }
  if (ztest::KindSetup setup = ztest::kindSetup()) {
    setup();
  } else {
    registerProgramKinds();
  }
  auto& tests = ztest::registry();
  if (argc > 1 && argv[1][0] != '-') {
    auto it = tests.find(argv[1]);
    if (it == tests.end()) {
      std::fprintf(stderr, "unknown test class %s\n", argv[1]);
      return 2;
    }
    std::unique_ptr<QObject> obj(it->second());
    QStringList args{QString::fromLocal8Bit(argv[0])};
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return ztest::runGuarded(obj.get(), args);
  }
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  int failures = 0;
  for (auto& [name, factory] : tests) {
    std::unique_ptr<QObject> obj(factory());
    failures += ztest::runGuarded(obj.get(), args) != 0;
  }
  return failures == 0 ? 0 : 1;
}
