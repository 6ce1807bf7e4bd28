/*
 * Runs the file operations of FileToolEX and the listings of FileToolExcel against real files. A
 * test usually lays out a small tree in a fresh temporary directory, runs the operation to its end
 * through ztest::runTask, and then reads the disk back. Where an operation reports trouble by
 * printing, the call goes through a helper that diverts standard output into a file. The last test
 * works on the application folders instead, under an application name of its own.
 */
#include "app/core/file_tool_ex.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <unistd.h>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Makes the parent folders first, so a test can write src/img/deeper/b.png in one call. A short
// write counts as failure.
bool fileToolExTestWrite(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray fileToolExTestRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Keys are relative to root, so trees in different places compare equal when names and contents
// match. Only files are listed: an empty folder leaves no trace in the map and needs its own
// check.
QMap<QString, QByteArray> fileToolExTestTree(const QString& root) {
  QMap<QString, QByteArray> tree;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    tree[QDir(root).relativeFilePath(p)] = fileToolExTestRead(p);
  }
  return tree;
}

// What the process writes to its standard output while `fn` runs.
template <typename Fn>
QStringList fileToolExTestStdout(Fn fn) {
  QTemporaryFile capture;
  if (!capture.open()) return {"<no capture>"};
  // Text buffered before the switch must reach the real output now, or it would end up in the
  // capture.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  // Redirecting the descriptor rather than a stream object also catches code that writes to it
  // directly. It holds for the whole process, so output of other threads lands here too.
  dup2(capture.handle(), STDOUT_FILENO);
  fn();
  // This flush has to come before the descriptor is restored; otherwise text still in the buffer
  // would go to the real output and be absent from the capture.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  // Both descriptors share one file offset, which the writes have left at the end.
  capture.seek(0);
  QStringList lines = QString::fromUtf8(capture.readAll()).split('\n');
  // "a\n" splits into "a" and an empty string, and no output at all into a single empty string.
  // Dropping the last one makes silence an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

class FileToolExTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> tmp;
  QString at(const QString& rel) const { return tmp->filePath(rel); }

 private slots:
  void init() {
    // Assigning the new directory destroys the previous one, which deletes its files, so no test
    // sees what another left.
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
  }

  void copyFileNames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("present");  // names already in the target
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty folder") << "report.xlsx" << QStringList{} << "report.xlsx";
    // When the name is taken, a number in brackets goes in front of the last dot.
    QTest::newRow("second copy") << "report.xlsx" << QStringList{"report.xlsx"} << "report(1).xlsx";
    QTest::newRow("no extension") << "data" << QStringList{"data"} << "data(1)";
    QTest::newRow("two taken") << "photo.png" << QStringList{"photo.png", "photo(1).png"} << "photo(2).png";
    // The lowest free number wins: (2) is taken, yet the copy becomes (1).
    QTest::newRow("gap is not filled first")
        << "photo.png" << QStringList{"photo.png", "photo(2).png"} << "photo(1).png";
    QTest::newRow("last dot only") << "photo.tar.gz" << QStringList{"photo.tar.gz"} << "photo.tar(1).gz";
    // A dot at the very start does not begin an extension, so the number goes at the end. In the
    // next row the second dot does begin one.
    QTest::newRow("leading dot only") << ".hidden" << QStringList{".hidden"} << ".hidden(1)";
    QTest::newRow("leading and inner dot") << ".conf.bak" << QStringList{".conf.bak"} << ".conf(1).bak";
    // The trailing slash tells the test body to make a folder of that name instead of a file.
    QTest::newRow("a folder takes the name") << "x.txt" << QStringList{"x.txt/"} << "x(1).txt";
  }
  void copyFileNames() {
    QFETCH(QString, source);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QVERIFY(fileToolExTestWrite(at("src/" + source), "new content"));
    QVERIFY(QDir().mkpath(at("dst")));
    for (const QString& p : present) {
      if (p.endsWith('/'))
        QVERIFY(QDir().mkpath(at("dst/" + p)));
      else
        QVERIFY(fileToolExTestWrite(at("dst/" + p), "old " + p.toUtf8()));
    }
    const FileToolResult<QString> copied = ztest::runTask(FileToolEX::copyFile(at("src/" + source), at("dst")));
    QVERIFY(copied);
    const QString got = *copied;
    QCOMPARE(got, at("dst") + "/" + expected);
    QCOMPARE(fileToolExTestRead(got), QByteArray("new content"));
    // Files that already held the name must keep their old content.
    for (const QString& p : present)
      if (!p.endsWith('/')) QCOMPARE(fileToolExTestRead(at("dst/" + p)), "old " + p.toUtf8());
  }

  void copyFileDoesNotWriteThroughALink() {
    QVERIFY(fileToolExTestWrite(at("src/a.txt"), "new"));
    QVERIFY(QDir().mkpath(at("dst")));
    // QFileInfo::exists follows links and would call this name free. The copy has to count the
    // link itself as taken, or writing to it would create elsewhere.txt.
    QVERIFY(QFile::link(at("elsewhere.txt"), at("dst/a.txt")));  // dangling
    const FileToolResult<QString> got = ztest::runTask(FileToolEX::copyFile(at("src/a.txt"), at("dst")));
    QVERIFY(got);
    QCOMPARE(*got, at("dst/a(1).txt"));
    QVERIFY(!QFileInfo::exists(at("elsewhere.txt")));
  }

  void copyFileErrors_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("missing source") << "nothing.txt" << "dst";
    QTest::newRow("missing target folder") << "src/a.txt" << "no/such";
  }
  void copyFileErrors() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QVERIFY(fileToolExTestWrite(at("src/a.txt"), "a"));
    QVERIFY(QDir().mkpath(at("dst")));
    const FileToolResult<QString> copied = ztest::runTask(FileToolEX::copyFile(at(source), at(target)));
    QVERIFY(!copied);
    QCOMPARE(int(copied.kind()), int(FileToolFailure::fileNotCopied));
    const QString text = failureText(copied.failure());
    // Both rows expect the source path in the message, even when it is the target folder that is
    // missing. The system's reason in the brackets is left open.
    QVERIFY2(text.startsWith(QStringLiteral("Cannot copy file, path = '%1' (").arg(at(source))), qPrintable(text));
  }

  void copyDirectoryMirrorsTheTree() {
    QVERIFY(fileToolExTestWrite(at("src/template.json"), "{}"));
    QVERIFY(fileToolExTestWrite(at("src/img/a.png"), "png"));
    QVERIFY(fileToolExTestWrite(at("src/img/deeper/b.png"), "b"));
    QVERIFY(QDir().mkpath(at("src/empty")));
    QVERIFY(ztest::runTask(FileToolEX::copyDirectory(at("src"), at("new/parents/dst"))));
    // The maps hold files only, hence the separate check for the empty folder below.
    QCOMPARE(fileToolExTestTree(at("new/parents/dst")), fileToolExTestTree(at("src")));
    QVERIFY(QFileInfo(at("new/parents/dst/empty")).isDir());
  }

  void copyDirectoryReplacesFiles() {
    QVERIFY(fileToolExTestWrite(at("src/a.txt"), "new"));
    // The old text is longer on purpose: overwriting without truncating would leave "new and
    // longer".
    QVERIFY(fileToolExTestWrite(at("dst/a.txt"), "old and longer"));
    QVERIFY(fileToolExTestWrite(at("dst/keep.txt"), "keep"));
    QVERIFY(ztest::runTask(FileToolEX::copyDirectory(at("src"), at("dst"))));
    QCOMPARE(fileToolExTestRead(at("dst/a.txt")), QByteArray("new"));
    QCOMPARE(fileToolExTestRead(at("dst/keep.txt")), QByteArray("keep"));
  }

  void copyDirectoryEnds() {
    // A link back up the tree, and a target inside the source: both finish.
    QVERIFY(fileToolExTestWrite(at("src/a.txt"), "a"));
    // src/loop points back to src, so a copy that kept following it would never end.
    QVERIFY(QFile::link(at("src"), at("src/loop")));
    // The target appears inside the tree being read. If it were copied as well, src/inner/inner
    // would exist.
    QVERIFY(ztest::runTask(FileToolEX::copyDirectory(at("src"), at("src/inner"))));
    QCOMPARE(fileToolExTestRead(at("src/inner/a.txt")), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(at("src/inner/inner")));
  }

  void copyDirectoryMissingSource() {
    const FileToolResult<void> copied = ztest::runTask(FileToolEX::copyDirectory(at("nothing"), at("dst")));
    QVERIFY(!copied);
    QCOMPARE(int(copied.kind()), int(FileToolFailure::folderNotListed));
    QCOMPARE(failureText(copied.failure()),
             QStringLiteral("Directory listing failed, path = '%1' (No such file or directory)").arg(at("nothing")));
  }

  void createDirectoryOneLevel() {
    FileToolEX::createDirectory(at("one"));
    QVERIFY(QFileInfo(at("one")).isDir());
    // Only the last level is made. With the parent "two" absent nothing is created, and the call
    // gives the test nothing to check but the disk.
    FileToolEX::createDirectory(at("two/three"));
    QVERIFY(!QFileInfo::exists(at("two")));
  }

  void deleteDirectoryLeavesLinkTargets() {
    QVERIFY(fileToolExTestWrite(at("outside/keep.txt"), "keep"));
    QVERIFY(fileToolExTestWrite(at("victim/a/b.txt"), "b"));
    // The link itself has to be removed without entering it; otherwise outside/keep.txt would be
    // lost with the victim.
    QVERIFY(QFile::link(at("outside"), at("victim/a/link")));
    ztest::runTask(FileToolEX::deleteDirectory(at("victim")));
    QVERIFY(!QFileInfo::exists(at("victim")));
    QCOMPARE(fileToolExTestRead(at("outside/keep.txt")), QByteArray("keep"));
    // A file path is deleted too; a missing path is no error.
    QVERIFY(fileToolExTestWrite(at("f.txt"), "f"));
    ztest::runTask(FileToolEX::deleteDirectory(at("f.txt")));
    QVERIFY(!QFileInfo::exists(at("f.txt")));
    ztest::runTask(FileToolEX::deleteDirectory(at("never")));
  }

  void deleteAllFileInDirectoryKeepsTheFolder() {
    QVERIFY(fileToolExTestWrite(at("cache/a.bin"), "a"));
    QVERIFY(fileToolExTestWrite(at("cache/.hidden"), "h"));
    QVERIFY(fileToolExTestWrite(at("cache/sub/deep/c.bin"), "c"));
    QVERIFY(fileToolExTestWrite(at("outside/keep.txt"), "keep"));
    QVERIFY(QFile::link(at("outside"), at("cache/link")));
    ztest::runTask(FileToolEX::deleteAllFileInDirectory(at("cache")));
    QVERIFY(QFileInfo(at("cache")).isDir());
    // Hidden and System are needed to see dot files and dangling links; without them leftovers of
    // that sort would pass as an empty folder.
    QVERIFY(
        QDir(at("cache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
    QCOMPARE(fileToolExTestRead(at("outside/keep.txt")), QByteArray("keep"));
  }

  void getAllFilePathListsFilesWithDigests() {
    QVERIFY(fileToolExTestWrite(at("x/b.csv"), "beta"));
    QVERIFY(fileToolExTestWrite(at("x/a.xlsx"), "alpha"));
    QVERIFY(fileToolExTestWrite(at("x/sub/c.xlsx"), "gamma"));
    QVERIFY(QFile::link(at("nowhere"), at("x/dangling")));
    const FileToolResult<QList<FileInfoModel>> listed = ztest::runTask(FileToolEX::getAllFilePath(at("x")));
    QVERIFY(listed);
    const QList<FileInfoModel>& files = *listed;
    // Of the four entries in x, only the two plain files count: sub is not entered and the
    // dangling link is skipped. They come back sorted by name, although b.csv was written first.
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0], (FileInfoModel{at("x/a.xlsx"), "2c1743a391305fbf367df8e4f069f9f9"}));
    QCOMPARE(files[1].path, at("x/b.csv"));
    QCOMPARE(files[1].md5, QString::fromLatin1(QCryptographicHash::hash("beta", QCryptographicHash::Md5).toHex()));
    const FileToolResult<QList<FileInfoModel>> missing = ztest::runTask(FileToolEX::getAllFilePath(at("missing")));
    QVERIFY(!missing);
    QCOMPARE(int(missing.kind()), int(FileToolFailure::folderNotListed));
    QCOMPARE(missing.failure().args, QStringList({at("missing"), "No such file or directory"}));
  }

  void getDirectorySizeSums() {
    QVERIFY(fileToolExTestWrite(at("d/sub/ten.bin"), QByteArray(10, 'a')));
    QVERIFY(fileToolExTestWrite(at("d/sub/twenty.bin"), QByteArray(20, 'b')));
    QVERIFY(QFile::link(at("d"), at("d/sub/loop")));  // followed, but only once round
    // Starts at -1 so that a task that never delivered a value cannot pass for a size.
    qint64 size = -1;
    const QStringList out = fileToolExTestStdout([&] { size = ztest::runTask(FileToolEX::getDirectorySize(at("d"))); });
    // 10 + 20 bytes; counting the files again through the link would give at least 60.
    QCOMPARE(size, qint64(30));
    QVERIFY(out.isEmpty());
  }

  void getDirectorySizeOfMissingFolder() {
    qint64 size = -1;
    const QStringList out =
        fileToolExTestStdout([&] { size = ztest::runTask(FileToolEX::getDirectorySize(at("missing"))); });
    // A missing folder counts as zero bytes, and the trouble shows only as one printed line that
    // names the path.
    QCOMPARE(size, qint64(0));
    QCOMPARE(out.size(), 1);
    QVERIFY2(out[0].startsWith("Error occurred while calculating directory size: "), qPrintable(out[0]));
    QVERIFY(out[0].contains(at("missing")));
  }

  void digests_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("label");
    // 3 << 20 is 3145728 bytes, or 3 MiB.
    QTest::newRow("larger than a read") << QByteArray(3 << 20, 'z');
  }
  void digests() {
    QFETCH(QByteArray, content);
    QVERIFY(fileToolExTestWrite(at("f.bin"), content));
    const QString md5 = ztest::runTask(FileToolEX::fileMD5(at("f.bin")));
    const QString sha = ztest::runTask(FileToolEX::fileSHA256(at("f.bin")));
    QCOMPARE(md5, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));
    QCOMPARE(sha, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    if (content.isEmpty()) {
      // These literals are the digests of empty input and do not depend on QCryptographicHash.
      // They also keep an empty file apart from a missing one, which gives an empty string.
      QCOMPARE(md5, QString("d41d8cd98f00b204e9800998ecf8427e"));
      QCOMPARE(sha, QString("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }
  }

  void digestOfMissingFile_data() {
    QTest::addColumn<bool>("md5");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("md5") << true << QString("计算 MD5 失败: ");
    QTest::newRow("sha256") << false << QString("计算 SHA256 失败: ");
  }
  void digestOfMissingFile() {
    QFETCH(bool, md5);
    QFETCH(QString, prefix);
    QString got = "unset";
    const QStringList out = fileToolExTestStdout([&] {
      got = ztest::runTask(md5 ? FileToolEX::fileMD5(at("gone.png")) : FileToolEX::fileSHA256(at("gone.png")));
    });
    // A missing file yields an empty digest plus exactly one line on standard output.
    QCOMPARE(got, QString());
    QCOMPARE(out, QStringList{prefix + "文件不存在: " + at("gone.png")});
  }

  // The operations that read the application folders use the tool's paths.
  void folderOperationsOfTheTool() {
    // Own folders under the test-mode locations: other test classes of this
    // executable run at the same time and clear theirs.
    struct NameGuard {
      QString before = QCoreApplication::applicationName();
      // QVERIFY and QCOMPARE leave the function by return when they fail, so the name is restored
      // in a destructor and not in a last statement.
      ~NameGuard() { QCoreApplication::setApplicationName(before); }
    } guard;
    // QStandardPaths builds these locations from the application name, so it must be set before
    // any path is asked for.
    QCoreApplication::setApplicationName("zantro_file_tool_ex_test");
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    FileTool tool;
    fileToolExTestStdout([&] { QVERIFY(tool.configDirectory()); });
    QVERIFY(fileToolExTestWrite(tool.backupDirPath() + "/t/template.json", "{}"));
    ztest::runTask(FileToolEX::deleteBackup(tool));
    // Only the content goes; the Backup folder itself has to survive.
    QVERIFY(QFileInfo(tool.backupDirPath()).isDir());
    QVERIFY(QDir(tool.backupDirPath()).isEmpty());

    QVERIFY(fileToolExTestWrite(tool.excelDirPath() + "/a.xlsx", "a"));
    QVERIFY(fileToolExTestWrite(tool.excelNetDirPath() + "/b.xlsx", "b"));
    const auto local = ztest::runTask(FileToolExcel::getExcelLocalFiles(tool));
    const auto net = ztest::runTask(FileToolExcel::getExcelNetFiles(tool));
    QVERIFY(local);
    QVERIFY(net);
    // One file in each folder shows that neither listing picks up the other's.
    QCOMPARE(local->size(), 1);
    QCOMPARE(local->at(0).path, tool.excelDirPath() + "/a.xlsx");
    QCOMPARE(net->size(), 1);
    QCOMPARE(net->at(0).path, tool.excelNetDirPath() + "/b.xlsx");

    // Empties the cache first so that the size below is exactly the 123 bytes written next, in a
    // subfolder.
    ztest::runTask(FileToolEX::deleteAllFileInDirectory(tool.cacheDirectoryPath()));
    QVERIFY(fileToolExTestWrite(tool.cacheDirectoryPath() + "/x/y.bin", QByteArray(123, 'y')));
    QCOMPARE(ztest::runTask(FileToolEX::getCacheDirectorySize(tool)), qint64(123));
    ztest::runTask(FileToolEX::deleteAllFileInDirectory(tool.cacheDirectoryPath()));
    QCOMPARE(ztest::runTask(FileToolEX::getCacheDirectorySize(tool)), qint64(0));
    QVERIFY(QDir(tool.cacheDirectoryPath()).isEmpty());
    // These folders lie outside tmp, so nothing else in this test removes them.
    QDir(tool.appDataSaveDirectoryPath()).removeRecursively();
    QDir(tool.cacheDirectoryPath()).removeRecursively();
  }
};

ZANTRO_TEST(FileToolExTest)
#include "test_file_tool_ex.moc"
