/*
 * Checks how FileTool derives its folder paths and creates them on disk. Each test builds its own
 * FileTool, but they share the data folder on disk, which init() empties first. Paths stay
 * relative until configDirectory() has run and lie below AppLocalDataLocation afterwards. The
 * failure tests plant a plain file where a folder should go, then look at the result and at what
 * is on disk.
 */
#include "app/core/file_tool.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>

class FileToolTest : public QObject {
  Q_OBJECT

  static QStringList subFolders(const FileTool& t) {
    // The order must match the names list in configMakesTheFolders, which compares the two index
    // by index.
    return {t.templateDirPath(), t.templateHistoryDirPath(), t.fontFileDirPath(),    t.backupDirPath(),
            t.excelDirPath(),    t.excelNetDirPath(),        t.imageHistoryDirPath()};
  }

 private slots:
  void init() {
    // Test mode keeps these under the run's own ~/.qttest; start each test
    // from nothing.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
  }
  void cleanupTestCase() { init(); }

  void unsetGivesRelativeNames() {
    const FileTool t;
    QCOMPARE(t.cacheDirectoryPath(), QString());
    QCOMPARE(t.appDataSaveDirectoryPath(), QString());
    QCOMPARE(t.templateDirPath(), QStringLiteral("TemplateLocal"));
    QCOMPARE(t.backupDirPath(), QStringLiteral("Backup"));
  }

  void configMakesTheFolders() {
    FileTool t;
    QVERIFY(t.configDirectory());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QCOMPARE(t.appDataSaveDirectoryPath(), data);
    QCOMPARE(t.cacheDirectoryPath(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // The user's own cache, not the shared temporary folder (which may still
    // hold the whole home, as when the checkout lives under /tmp).
    QVERIFY(t.cacheDirectoryPath().startsWith(QDir::homePath() + u'/'));
    QVERIFY(t.cacheDirectoryPath() != QDir::tempPath());
    QVERIFY(QDir(t.cacheDirectoryPath()).exists());
    QCOMPARE(t.tempDirectoryPath(), QDir::tempPath());
    QCOMPARE(t.backupDirPath(), data + "/Backup");
    const QStringList names{"TemplateLocal", "TemplateHistory", "Font",        "Backup",
                            "ExcelFiles",    "ExcelNetFiles",   "ImageHistory"};
    const QStringList paths = subFolders(t);
    for (int i = 0; i < names.size(); ++i) {
      QCOMPARE(paths[i], data + '/' + names[i]);
      QVERIFY2(QFileInfo(paths[i]).isDir(), qPrintable(paths[i]));
    }
  }

  void secondRunChangesNothing() {
    FileTool first;
    QVERIFY(first.configDirectory());
    QFile kept(first.templateDirPath() + "/keep.txt");
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("x");
    kept.close();
    FileTool second;
    QVERIFY(second.configDirectory());
    // Compares the paths of two separate objects, so a folder name that changed from run to run
    // would show up here.
    QCOMPARE(subFolders(second), subFolders(first));
    QVERIFY(QFile::exists(first.templateDirPath() + "/keep.txt"));
  }

  // A folder that cannot be made is reported with the folder the system
  // refused and its own errno, not skipped.
  void folderThatCannotBeMadeIsReported_data() {
    QTest::addColumn<bool>("parentBlocked");
    QTest::newRow("a file where the data folder goes") << false;
    QTest::newRow("a file where its parent goes") << true;
  }
  void folderThatCannotBeMadeIsReported() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QFETCH(bool, parentBlocked);
    // For data = /h/share/app the blocking file is /h/share when parentBlocked is set, else
    // /h/share/app itself.
    const QString file = parentBlocked ? QFileInfo(data).path() : data;
    // A folder of that name has to go before a file can be opened there; mkpath then restores only
    // what lies above it.
    QDir(file).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile blocker(file);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileTool t;
    const FolderResult made = t.configDirectory();
    QVERIFY(!made);
    QCOMPARE(int(made.kind()), int(FolderFailure::notMade));
    // Both rows expect the blocking file's own path, even when the folder asked for lies one level
    // below it.
    QCOMPARE(made.failure().arg(0), file);
    QCOMPARE(folderErrno(made.failure()), ENOTDIR);
    QCOMPARE(folderSystemAnswer(made.failure()), QStringLiteral("Not a directory"));
    QCOMPARE(failureText(made.failure()),
             QStringLiteral("Cannot create directory, path = '%1' (Not a directory)").arg(file));
    // init() cannot clear this: removeRecursively does nothing where the path is a file, so a
    // leftover blocker would stop the next test's folders from being made.
    QFile::remove(file);
  }

  void fileInPlaceOfAFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QVERIFY(QDir().mkpath(data));
    QFile blocker(data + "/Font");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileTool t;
    QVERIFY(t.configDirectory());
    // Unlike a file at the data folder itself, one in a subfolder's place is no failure: it stays
    // as it is and the other folders are still made.
    QVERIFY(QFileInfo(t.fontFileDirPath()).isFile());
    QVERIFY(QFileInfo(t.backupDirPath()).isDir());
  }
};

ZANTRO_TEST(FileToolTest)
#include "test_file_tool.moc"
