/*
 * Tests packing a folder into an encrypted zip file and unpacking it again, including damaged and
 * crafted archives. Each test works in its own temporary folder: it writes input files or an
 * archive image there, calls ZipTool, and compares the resulting file tree. The 7z program and a
 * libzip-based writer serve as independent partners, so that errors shared by the own writer and
 * reader don't cancel out. Unpacking has two levels of trouble: some problems end the whole call
 * with a failure, others only put one entry on the rejected list.
 */
#include "app/core/zip_tool.h"
#include "platform/zip/aes_zip_writer.h"
#include "support/external_tool.h"
#include "support/test_registry.h"
#include "support/zip_fixture.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include "support/run_task.h"

namespace {

const QString kZipToolTestPassword = QStringLiteral("5");

// Creates missing parent folders and overwrites an existing file. Returns false if the file can't
// be opened or not all bytes are taken, so wrap the call in QVERIFY.
bool zipToolTestWrite(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file gives a marker text instead of empty bytes, so it can't be mistaken for an empty
// file in a comparison.
QByteArray zipToolTestRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below `root` as relative path -> content.
QMap<QString, QByteArray> zipToolTestTree(const QString& root) {
  QMap<QString, QByteArray> tree;
  // Hidden and system files are included, so that stray output can't go unnoticed. Linked folders
  // are not entered, and empty folders don't appear at all. A root that doesn't exist gives an
  // empty map, which unpackErrors() relies on.
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    tree[QDir(root).relativeFilePath(p)] = zipToolTestRead(p);
  }
  return tree;
}

QStringList zipToolTestSevenZipPaths(const QString& zip) {
  const auto r = ztest::runTool("7z", {"l", "-slt", "-p" + kZipToolTestPassword, zip});
  QStringList paths;
  bool past = false;
  for (const QByteArray& line : r.out.split('\n')) {
    // 7z first describes the archive itself, with a Path line of its own. The entries follow the
    // dashed line, so paths are collected only after it.
    if (line.startsWith("----------")) past = true;
    if (past && line.startsWith("Path = ")) paths << QString::fromUtf8(line.mid(7)).trimmed();
  }
  return paths;
}

// The image, or no bytes when the writer failed.
QByteArray zipToolTestImage(const QList<QPair<QByteArray, QByteArray>>& entries, const QString& password) {
  // Uses the writer directly instead of ZipTool::zipFiles(), because the tests need entry names
  // that no real folder could produce.
  platform::zip::AesZipWriter w(password.toUtf8());
  for (const auto& [name, data] : entries)
    if (!w.addFile(name, data, QDateTime::currentDateTime())) return {};
  return w.finish().value_or(QByteArray());
}

// zipFiles() returns a task that has to be run to its end before the zip file can be looked at;
// unZipFile() returns its result directly.
bool zipToolTestPack(const QString& zip, const QString& folder, const QString& password) {
  return ztest::runTask(ZipTool::zipFiles(zip, folder, password)).ok();
}

}  // namespace

class ZipToolTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> tmp;
  QString at(const QString& rel) const { return tmp->filePath(rel); }

  // Lays out three files as a backup has them: a list at the top, and a template and a picture in
  // a subfolder. QVERIFY leaves only this helper when it fails, and the calling test goes on,
  // although it is marked as failed.
  void makeBackupFolder(const QString& folder) {
    QVERIFY(zipToolTestWrite(folder + "/jsonModels.txt", "{\"0123456789abcdef0123456789abcdef01234567\":\"{}\"}"));
    QVERIFY(zipToolTestWrite(folder + "/0123456789abcdef0123456789abcdef01234567/template.json", "{\"id\":\"1\"}"));
    QByteArray png(20000, Qt::Uninitialized);
    // Random bytes give deflate nothing to shorten, and the fixed seed makes the same picture in
    // every run.
    QRandomGenerator rng(7);
    for (auto& c : png) c = char(rng.bounded(256));
    QVERIFY(zipToolTestWrite(folder + "/0123456789abcdef0123456789abcdef01234567/preview.png", png));
  }

 private slots:
  void init() {
    // The new folder replaces the one of the previous test or row, which is deleted with its
    // contents at that moment.
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
  }

  void packsFilesOnlyWithBackslashNames() {
    makeBackupFolder(at("Backup"));
    QVERIFY(zipToolTestPack(at("backup.zip"), at("Backup"), kZipToolTestPassword));
    QStringList paths = zipToolTestSevenZipPaths(at("backup.zip"));
    paths.sort();
    // Stored names start with a backslash and use backslashes between folders. The unpacking side
    // depends on that first character, as sevenZipNamesLoseTheirFirstCharacter() shows.
    QCOMPARE(paths, QStringList({"\\0123456789abcdef0123456789abcdef01234567\\preview.png",
                                 "\\0123456789abcdef0123456789abcdef01234567\\template.json", "\\jsonModels.txt"}));
    const auto r = ztest::runTool("7z", {"l", "-slt", "-p" + kZipToolTestPassword, at("backup.zip")});
    // One match per file: each entry is both encrypted and compressed. The next check makes sure
    // that the subfolder got no entry of its own.
    QCOMPARE(r.out.count("Method = AES-256 Deflate"), 3);
    QCOMPARE(r.out.count("Folder = +"), 0);
    QVERIFY(ztest::runTool("7z", {"t", "-p" + kZipToolTestPassword, at("backup.zip")}).ok());
    QVERIFY(!ztest::runTool("7z", {"t", "-p4", at("backup.zip")}).ok());
  }

  void passwordDefaultsToTheSetting() {
    const AppSettings before = AppSettings::instance();
    AppSettings changed = before;
    changed.setValue(AppSettings::Key::backupPassword, "9");
    AppSettings::setInstance(changed);
    QVERIFY(zipToolTestWrite(at("Backup/a.txt"), "a"));
    // The results are stored first and checked only after the old settings are back. A failed
    // QVERIFY returns at once and would otherwise leave the changed password in place for later
    // tests.
    const bool packed = ztest::runTask(ZipTool::zipFiles(at("backup.zip"), at("Backup"))).ok();
    const bool sevenZipAccepts = ztest::runTool("7z", {"t", "-p9", at("backup.zip")}).ok();
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("backup.zip"));
    AppSettings::setInstance(before);
    QVERIFY(packed);
    QVERIFY(sevenZipAccepts);
    QVERIFY(report);
    QCOMPARE(report->written.size(), 1);
    // With the old settings restored, the default password no longer matches the archive. This
    // shows that the password is read at each call and not kept.
    const ZipToolResult<UnzipReport> refused = ZipTool::unZipFile(at("out2"), at("backup.zip"));
    QVERIFY(!refused);
    QCOMPARE(int(refused.kind()), int(ZipToolFailure::wrongPassword));
  }

  void restoresTheSameTree() {
    makeBackupFolder(at("Backup"));
    QVERIFY(zipToolTestPack(at("backup.zip"), at("Backup"), kZipToolTestPassword));
    const ZipToolResult<UnzipReport> report =
        ZipTool::unZipFile(at("tmpBackup"), at("backup.zip"), kZipToolTestPassword);
    QVERIFY(report);
    QCOMPARE(report->written.size(), 3);
    QVERIFY(report->rejected.isEmpty());
    // Compares names and contents together, so a backslash left in a file name would show up as
    // well as a changed byte.
    QCOMPARE(zipToolTestTree(at("tmpBackup")), zipToolTestTree(at("Backup")));
  }

  void replacesExistingFiles() {
    makeBackupFolder(at("Backup"));
    QVERIFY(zipToolTestPack(at("backup.zip"), at("Backup"), kZipToolTestPassword));
    // Longer than the content that replaces it, so an overwrite that didn't shorten the file would
    // leave a tail of o's.
    QVERIFY(zipToolTestWrite(at("tmpBackup/jsonModels.txt"), QByteArray(500, 'o')));
    // Not part of the archive: unpacking merges into the target folder and doesn't clear it first.
    QVERIFY(zipToolTestWrite(at("tmpBackup/other.txt"), "stays"));
    QVERIFY(ZipTool::unZipFile(at("tmpBackup"), at("backup.zip"), kZipToolTestPassword));
    QCOMPARE(zipToolTestRead(at("tmpBackup/jsonModels.txt")), zipToolTestRead(at("Backup/jsonModels.txt")));
    QCOMPARE(zipToolTestRead(at("tmpBackup/other.txt")), QByteArray("stays"));
  }

  void replacesAnExistingZipFile() {
    QVERIFY(zipToolTestWrite(at("Backup/a.txt"), "a"));
    // Far larger than the new archive, so old bytes left behind the new end would still be in the
    // file when 7z tests it.
    QVERIFY(zipToolTestWrite(at("backup.zip"), QByteArray(100000, 'z')));
    QVERIFY(zipToolTestPack(at("backup.zip"), at("Backup"), kZipToolTestPassword));
    QVERIFY(ztest::runTool("7z", {"t", "-p" + kZipToolTestPassword, at("backup.zip")}).ok());
  }

  // An empty folder is not an error. It gives a valid archive without entries, and unpacking that
  // succeeds without even creating the target folder.
  void emptyFolder() {
    QVERIFY(QDir().mkpath(at("Backup")));
    QVERIFY(zipToolTestPack(at("empty.zip"), at("Backup"), kZipToolTestPassword));
    QVERIFY(ztest::runTool("7z", {"t", at("empty.zip")}).ok());
    QVERIFY(zipToolTestSevenZipPaths(at("empty.zip")).isEmpty());
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("empty.zip"), kZipToolTestPassword);
    QVERIFY(report);
    QVERIFY(report->written.isEmpty());
    QVERIFY(!QFileInfo::exists(at("out")));
  }

  void packErrors_data() {
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");  // %1: the path named
    QTest::newRow("missing folder") << "a.zip" << "nothing-here" << int(ZipToolFailure::folderNotListed)
                                    << "Directory listing failed, path = '%1' (No such file or directory)";
    // Ends at the bracket because the system's reason differs between platforms; the test
    // therefore compares only the start of the message.
    QTest::newRow("unwritable zip path") << "no/such/dir/a.zip" << "Backup" << int(ZipToolFailure::fileNotWritten)
                                         << "Cannot write file, path = '%1' (";
  }
  void packErrors() {
    QFETCH(QString, zip);
    QFETCH(QString, folder);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QVERIFY(zipToolTestWrite(at("Backup/a.txt"), "a"));
    const ZipToolResult<void> packed = ztest::runTask(ZipTool::zipFiles(at(zip), at(folder), kZipToolTestPassword));
    QVERIFY(!packed);
    QCOMPARE(int(packed.kind()), kind);
    // The message names the path that failed: the folder when it couldn't be listed, the zip file
    // when it couldn't be written.
    const QString named = kind == int(ZipToolFailure::folderNotListed) ? at(folder) : at(zip);
    QVERIFY2(failureText(packed.failure()).startsWith(text.arg(named)), qPrintable(failureText(packed.failure())));
    // A failed pack leaves no zip file behind, not even a partial one.
    QVERIFY(!QFileInfo::exists(at(zip)));
  }

  void unpackErrors_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");  // "" = any
    QTest::newRow("missing file") << QByteArray() << kZipToolTestPassword << int(ZipToolFailure::fileNotOpened) << "";
    QTest::newRow("not a zip") << QByteArray("plain text, no archive") << kZipToolTestPassword
                               << int(ZipToolFailure::archive) << "cannot open ZIP file: Not a zip archive";
    QTest::newRow("wrong password") << zipToolTestImage({{"\\a.txt", "alpha"}}, kZipToolTestPassword) << "6"
                                    << int(ZipToolFailure::wrongPassword) << "password error";
  }
  void unpackErrors() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, password);
    QFETCH(int, kind);
    QFETCH(QString, message);
    // Empty bytes mean that in.zip is never written, which is how the missing-file row gets its
    // failure.
    if (!bytes.isEmpty()) QVERIFY(zipToolTestWrite(at("in.zip"), bytes));
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("in.zip"), password);
    QVERIFY(!report);
    QCOMPARE(int(report.kind()), kind);
    if (!message.isEmpty()) QCOMPARE(failureText(report.failure()), message);
    // Holds both when the target folder was never made and when it exists without files.
    QVERIFY(zipToolTestTree(at("out")).isEmpty());
  }

  void damagedEntryStopsTheUnpack() {
    QByteArray img = zipToolTestImage({{"\\a.txt", "first"}, {"\\b.txt", QByteArray(400, 'b')}, {"\\c.txt", "third"}},
                                      kZipToolTestPassword);
    // Flip a byte of the second entry's authentication code.
    const qsizetype third = img.indexOf(QByteArray("PK\x03\x04", 4), img.indexOf(QByteArray("PK\x03\x04", 4), 1) + 1);
    // The first header sits at offset 0, so a search from 1 finds the second and the next search
    // the third. The second entry's authentication code ends right before that header, hence the -
    // 2. XOR with a nonzero value is sure to change the byte.
    img[third - 2] = char(img[third - 2] ^ 0x10);
    QVERIFY(zipToolTestWrite(at("in.zip"), img));
    QVERIFY(zipToolTestWrite(at("out/b.txt"), "old"));
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("in.zip"), kZipToolTestPassword);
    QVERIFY(!report);
    QCOMPARE(int(report.kind()), int(ZipToolFailure::authenticationDiffers));
    QCOMPARE(failureText(report.failure()), QStringLiteral("macs don't match"));
    // Entries are handled in archive order: a.txt is done before the damage is met and stays,
    // while c.txt is never reached.
    QCOMPARE(zipToolTestRead(at("out/a.txt")), QByteArray("first"));
    // The old file survives, so unpacked data may only take its place after the authentication
    // code has been checked.
    QCOMPARE(zipToolTestRead(at("out/b.txt")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(at("out/c.txt")));
  }

  // Hostile names write nothing outside the target; the good entries are
  // restored and the bad ones reported.
  void hostileEntries() {
    QVERIFY(QDir().mkpath(at("target")));
    QVERIFY(QDir().mkpath(at("outside")));
    QVERIFY(zipToolTestWrite(at("outside/secret.txt"), "secret"));
    // These two links lie inside the target but point out of it. Entries such as link/z.txt have a
    // harmless name, so a check of the name alone would not stop them; the folders on disk have to
    // be looked at too.
    QVERIFY(QFile::link(at("outside"), at("target/link")));
    QVERIFY(QFile::link(at("outside/secret.txt"), at("target/secret-link")));
    QByteArray img = zipToolTestImage({{"\\good.txt", "good"},
                                       {"/../evil.txt", "evil"},
                                       {"..\\x", "x"},
                                       {"C:\\y", "y"},
                                       {"\\\\server\\share.txt", "unc"},
                                       {"\\big.bin", "small really"},
                                       {"\\link\\z.txt", "through a link"},
                                       {"\\secret-link", "overwrite"},
                                       {"\\dir\\sub\\ok.txt", "ok"},
                                       {"/a/../../b.txt", "b"}},
                                      kZipToolTestPassword);
    // The entry really holds a few bytes but now declares almost 4 GB. It must be turned down on
    // the declared size.
    QVERIFY(ztest::patchZipDeclaredSize(img, "\\big.bin", 0xFFFFFFF0u));
    QVERIFY(zipToolTestWrite(at("crafted.zip"), img));
    const ZipToolResult<UnzipReport> unpacked =
        ZipTool::unZipFile(at("target"), at("crafted.zip"), kZipToolTestPassword);
    // Rejected entries don't make the call fail, unlike the damaged entry above. A caller has to
    // read the rejected list to learn that something is missing.
    QVERIFY(unpacked);
    const UnzipReport& report = *unpacked;

    QMap<QString, UnzipRejectedEntry::Reason> rejected;
    // Rejected entries are reported under the name stored in the archive, not under a cleaned or
    // local path.
    for (const auto& r : report.rejected) rejected[r.name] = r.reason;
    using R = UnzipRejectedEntry::Reason;
    const QMap<QString, R> expected{{"/../evil.txt", R::unsafeName},  {"..\\x", R::unsafeName},
                                    {"C:\\y", R::unsafeName},         {"\\\\server\\share.txt", R::unsafeName},
                                    {"\\big.bin", R::tooLarge},       {"\\link\\z.txt", R::unsafeName},
                                    {"\\secret-link", R::unsafeName}, {"/a/../../b.txt", R::unsafeName}};
    QCOMPARE(rejected, expected);
    QCOMPARE(report.written.size(), 2);
    QCOMPARE(zipToolTestRead(at("target/good.txt")), QByteArray("good"));
    QCOMPARE(zipToolTestRead(at("target/dir/sub/ok.txt")), QByteArray("ok"));
    // Outside the target: exactly what was there before.
    QCOMPARE(zipToolTestTree(at("outside")), (QMap<QString, QByteArray>{{"secret.txt", "secret"}}));
    // Seen from the target, /../evil.txt and /a/../../b.txt would both land here, one level up, so
    // this listing would show them.
    QStringList top = QDir(tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    top.sort();
    QCOMPARE(top, QStringList({"crafted.zip", "outside", "target"}));
    QStringList inTarget =
        QDir(at("target")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    inTarget.sort();
    // Both links are still there, so secret-link was not replaced by a file, and no folder was
    // left over from a refused name such as /a/../../b.txt.
    QCOMPARE(inTarget, QStringList({"dir", "good.txt", "link", "secret-link"}));
  }

  void fileWhereAFolderIsNeeded() {
    QVERIFY(zipToolTestWrite(at("in.zip"),
                             zipToolTestImage({{"\\a.txt", "a"}, {"\\f\\b.txt", "b"}}, kZipToolTestPassword)));
    QVERIFY(zipToolTestWrite(at("out/f"), "a file"));
    // f\b.txt needs a folder f, but a file of that name is in the way. This ends the whole call;
    // a.txt, unpacked earlier, stays, and the file f is neither removed nor changed.
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("in.zip"), kZipToolTestPassword);
    QVERIFY(!report);
    QCOMPARE(int(report.kind()), int(ZipToolFailure::folderNotMade));
    QCOMPARE(failureText(report.failure()), QStringLiteral("Cannot create directory, path = '%1'").arg(at("out/f")));
    QCOMPARE(zipToolTestRead(at("out/a.txt")), QByteArray("a"));
    QCOMPARE(zipToolTestRead(at("out/f")), QByteArray("a file"));
  }

  void caps_data() {
    QTest::addColumn<qint64>("maxEntries");
    QTest::addColumn<qint64>("maxEntryBytes");
    QTest::addColumn<qint64>("maxTotalBytes");
    QTest::addColumn<QStringList>("written");  // relative, empty + refused = throws
    QTest::addColumn<bool>("refused");
    QTest::newRow("within") << qint64(3) << qint64(300) << qint64(1000) << QStringList{"a", "b", "c"} << false;
    // Three entries against a cap of two refuse the archive as a whole, before the target folder
    // is made. The two size caps below skip single entries instead.
    QTest::newRow("too many entries") << qint64(2) << qint64(300) << qint64(1000) << QStringList{} << true;
    // b has 200 bytes, one more than allowed, and is skipped; c after it is still unpacked.
    QTest::newRow("entry cap") << qint64(3) << qint64(199) << qint64(1000) << QStringList{"a", "c"} << false;
    // a uses 50 of the 249 bytes and b would bring the total to 250, so b is skipped. It doesn't
    // count towards the total, and the empty c still fits.
    QTest::newRow("total cap") << qint64(3) << qint64(300) << qint64(249) << QStringList{"a", "c"} << false;
  }
  void caps() {
    QFETCH(qint64, maxEntries);
    QFETCH(qint64, maxEntryBytes);
    QFETCH(qint64, maxTotalBytes);
    QFETCH(QStringList, written);
    QFETCH(bool, refused);
    // a: 50 bytes, b: 200 bytes, c: 0 bytes
    QVERIFY(zipToolTestWrite(
        at("in.zip"),
        zipToolTestImage({{"\\a", QByteArray(50, 'a')}, {"\\b", QByteArray(200, 'b')}, {"\\c", QByteArray()}},
                         kZipToolTestPassword)));
    // The values are given by position: entries, bytes per entry, bytes in total. The expansion
    // ratio keeps its default.
    const UnzipLimits limits{maxEntries, maxEntryBytes, maxTotalBytes};
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("in.zip"), kZipToolTestPassword, limits);
    if (refused) {
      QVERIFY(!report);
      QCOMPARE(int(report.kind()), int(ZipToolFailure::tooManyEntries));
      QCOMPARE(failureText(report.failure()), QStringLiteral("Too many entries in '%1' (3)").arg(at("in.zip")));
      QVERIFY(!QFileInfo::exists(at("out")));
      return;
    }
    QVERIFY(report);
    // QMap keeps its keys sorted, so the expected names must be listed in alphabetical order.
    QCOMPARE(zipToolTestTree(at("out")).keys(), written);
    QCOMPARE(report->rejected.size(), 3 - written.size());
  }

  // A small archive that expands far more than any backup is refused entry
  // by entry and in total, before anything is written.
  void expansionIsCapped_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("entryBytes");
    QTest::addColumn<int>("written");
    QTest::newRow("one 40 MB entry of one byte repeated") << 1 << (40 << 20) << 0;
    // 200 x 256 KiB is 50 MiB of one repeated byte. How many entries fit depends on the size of
    // the compressed archive, so -1 stands for some rejected, without an exact count.
    QTest::newRow("many small entries, far more than the archive") << 200 << (256 << 10) << -1;
    // 3 x 200 KiB is 600 KiB. This compresses just as strongly, but stays below the 1 MiB that is
    // allowed whatever the ratio, so small backups are not refused.
    QTest::newRow("ordinary content") << 3 << (200 << 10) << 3;
  }
  void expansionIsCapped() {
    QFETCH(int, entries);
    QFETCH(int, entryBytes);
    QFETCH(int, written);
    QList<QPair<QByteArray, QByteArray>> files;
    for (int i = 0; i < entries; ++i) files.append({"\\f" + QByteArray::number(i), QByteArray(entryBytes, 'z')});
    QVERIFY(zipToolTestWrite(at("bomb.zip"), zipToolTestImage(files, kZipToolTestPassword)));
    const qint64 archive = QFileInfo(at("bomb.zip")).size();
    const ZipToolResult<UnzipReport> unpacked = ZipTool::unZipFile(at("out"), at("bomb.zip"), kZipToolTestPassword);
    QVERIFY(unpacked);
    const UnzipReport& report = *unpacked;
    qint64 total = 0;
    for (const QString& path : report.written) total += QFileInfo(path).size();
    // The limit grows with the archive: 1 MiB plus the archive's size on disk times maxRatio.
    QVERIFY2(total <= (1 << 20) + archive * UnzipLimits{}.maxRatio, qPrintable(QString::number(total)));
    if (written >= 0)
      QCOMPARE(report.written.size(), qsizetype(written));
    else
      QVERIFY(report.written.size() < entries && !report.rejected.isEmpty());
    // Nothing disappears silently: an entry is either written or listed as rejected.
    QCOMPARE(report.written.size() + report.rejected.size(), qsizetype(entries));
  }

  void restoresLibzipArchive() {
    QVERIFY(ztest::writeLibzipAesArchive(
        at("libzip.zip"),
        {{"\\jsonModels.txt", "{}"}, {"/tpl/", {}}, {"/tpl/template.json", QByteArray(3000, 't')}, {"\\empty\\", {}}},
        kZipToolTestPassword.toUtf8()));
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("libzip.zip"), kZipToolTestPassword);
    QVERIFY(report);
    QVERIFY(report->rejected.isEmpty());
    QCOMPARE(zipToolTestTree(at("out")),
             (QMap<QString, QByteArray>{{"jsonModels.txt", "{}"}, {"tpl/template.json", QByteArray(3000, 't')}}));
    // The file tree doesn't show empty folders, so this one is checked separately.
    QVERIFY(QFileInfo(at("out/empty")).isDir());
  }

  // Names without a leading separator lose their first character, whatever
  // it is (an independent writer shows it); a name whose rest is absolute is
  // refused.
  void sevenZipNamesLoseTheirFirstCharacter() {
    QVERIFY(zipToolTestWrite(at("src/a.txt"), "alpha"));
    QVERIFY(zipToolTestWrite(at("src/sub/b.txt"), QByteArray(5000, 'b')));
    QVERIFY(zipToolTestWrite(at("src/d/c.txt"), "gamma"));
    QVERIFY(ztest::runTool(
                "7z", {"a", "-tzip", "-p" + kZipToolTestPassword, "-mem=AES256", at("seven.zip"), "a.txt", "sub", "d"},
                at("src"))
                .ok());
    const ZipToolResult<UnzipReport> report = ZipTool::unZipFile(at("out"), at("seven.zip"), kZipToolTestPassword);
    QVERIFY(report);
    QCOMPARE(zipToolTestTree(at("out")),
             (QMap<QString, QByteArray>{{".txt", "alpha"}, {"ub/b.txt", QByteArray(5000, 'b')}}));
    QStringList rejected;
    for (const auto& r : report->rejected) rejected << r.name;
    rejected.sort();
    QCOMPARE(rejected, QStringList({"d/", "d/c.txt"}));
  }

  // Mutated backups never crash the unpack and never write outside the
  // target, whatever their names and sizes become.
  void mutatedArchivesStayInside() {
    const QByteArray seed =
        zipToolTestImage({{"\\jsonModels.txt", "{}"}, {"\\..\\a\\b.txt", "x"}, {"\\tpl\\t.json", QByteArray(200, 't')}},
                         kZipToolTestPassword);
    // A fixed seed makes the same mutations in each run, so a failure can be repeated.
    QRandomGenerator rng(1105);
    // A fixed number of archives, not a time budget: a loaded machine must not
    // turn the run into a failure. ZANTRO_MUTATION_RUNS runs more by hand.
    const int total = qEnvironmentVariableIntValue("ZANTRO_MUTATION_RUNS") > 0
                          ? qEnvironmentVariableIntValue("ZANTRO_MUTATION_RUNS")
                          : 120;
    int runs = 0;
    // Mutated size fields can claim anything; these limits keep the time and disk space of a
    // single run small.
    const UnzipLimits limits{1000, 1 << 20, 4 << 20};
    while (runs < total) {
      QByteArray img = seed;
      // Changes one to three bytes, always starting from the intact image, so damage doesn't pile
      // up until no archive can be read any more.
      for (int k = 0, n = 1 + int(rng.bounded(3)); k < n; ++k) {
        const qsizetype pos = qsizetype(rng.bounded(quint32(img.size())));
        // Names sit in the headers: hit them with separators and dots often.
        static const char kPicks[] = {'.', '/', '\\', ':', 'C', '\0', char(0xff)};
        // Half of the changes take a character that matters in paths, the other half any byte
        // value.
        img[pos] = rng.bounded(2) ? kPicks[rng.bounded(int(sizeof kPicks))] : char(rng.bounded(256));
      }
      QVERIFY(zipToolTestWrite(at("m.zip"), img));
      // Content or a failure, whichever: only what it writes is judged.
      (void)ZipTool::unZipFile(at("t/target"), at("m.zip"), kZipToolTestPassword, limits);
      ++runs;
    }
    // The target lies one level down in t, and m.zip is kept outside t. A file that climbs out of
    // the target by one level would therefore appear here as a second name. An empty listing is
    // fine too, if nothing was ever written.
    QStringList top = QDir(at("t")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QVERIFY2(top.isEmpty() || top == QStringList{"target"}, qPrintable(top.join(", ")));
    qInfo("%d mutated archives unpacked", runs);
  }
};

ZANTRO_TEST(ZipToolTest)
#include "test_zip_tool.moc"
