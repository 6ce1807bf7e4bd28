// Backup and restore over a real template box and real folders: the ZIP
// file's headers read back byte by byte and checked by 7z, restores that
// only add, the refusals, and the dialog's flows with real clicks on the
// program's clock.
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/json_reader.h"
#include "app/l10n/global_messages.h"
#include "app/model/template_files.h"
#include "app/model/template_model.h"
#include "app/pages/setting/backup_dialog.h"
#include "app/pages/setting/backup_provider.h"
#include "app/pages/setting/setting_widgets.h"
#include "app/store/engine/kesto.h"
#include "app/store/engine/kesto_file.h"
#include "app/store/kesto_manager.h"
#include "platform/zip/aes_zip_writer.h"
#include "support/controls_fixture.h"
#include "support/external_tool.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/zip_fixture.h"

#include <zlib.h>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray backupRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void backupWriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Every file below a folder: relative path -> content.
QMap<QString, QByteArray> backupTree(const QString& root) {
  QMap<QString, QByteArray> tree;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    tree[QDir(root).relativeFilePath(p)] = backupRead(p);
  }
  return tree;
}

// One local header of a ZIP image as stored.
struct LocalHeader {
  QByteArray name;
  quint16 version = 0, flags = 0, method = 0;
  quint32 crc = 0;
  QByteArray extra;
};

quint32 backupLe(const QByteArray& b, qsizetype at, int bytes) {
  quint32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

QList<LocalHeader> localHeaders(const QByteArray& zip) {
  QList<LocalHeader> headers;
  qsizetype at = 0;
  while (at + 30 <= zip.size() && backupLe(zip, at, 4) == 0x04034b50u) {
    LocalHeader h;
    h.version = quint16(backupLe(zip, at + 4, 2));
    h.flags = quint16(backupLe(zip, at + 6, 2));
    h.method = quint16(backupLe(zip, at + 8, 2));
    h.crc = backupLe(zip, at + 14, 4);
    const quint32 packed = backupLe(zip, at + 18, 4);
    const int nameLength = int(backupLe(zip, at + 26, 2)), extraLength = int(backupLe(zip, at + 28, 2));
    h.name = zip.mid(at + 30, nameLength);
    h.extra = zip.mid(at + 30 + nameLength, extraLength);
    headers << h;
    at += 30 + nameLength + extraLength + packed;
  }
  return headers;
}

bool isFortyHex(const QString& s) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{40}$"));
  return hex.match(s).hasMatch();
}

}  // namespace

class BackupTest : public QObject {
  Q_OBJECT

  QString appName_ = QCoreApplication::applicationName();
  std::unique_ptr<QTemporaryDir> tmp_;
  std::unique_ptr<FileTool> files_;
  std::unique_ptr<kesto::KestoImpl> engine_;
  std::unique_ptr<KestoManager> box_;
  std::unique_ptr<ztest::LayerWindow> window_;

  BackupSources sources() const { return {.store = box_.get(), .files = files_.get(), .password = {}, .pauses = true}; }
  QString at(const QString& name) const { return tmp_->filePath(name); }
  QString templateFolder(const QString& dir) const { return QDir(files_->templateDirPath()).filePath(dir); }

  // Runs a task to its end, the program's clock ticking 50 ms per real
  // millisecond so the fixed pauses pass at once.
  template <class T>
  T drive(QCoro::Task<T> task) {
    return ztest::runTask(std::move(task), [](QEventLoop& loop) {
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, [] { AppTimer::instance().advance(50); });
      tick.start(1);
      QTimer::singleShot(20000, &loop, &QEventLoop::quit);
      loop.exec();
    });
  }
  bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
          AppTimer::instance().advance(50);
          return done();
        },
        20000);
  }

  // A template in the box with its folder: the preview, a picture an image
  // element shows (both by absolute path), a web background and a path
  // outside every template folder.
  TemplateModel addTemplate(const QString& name) {
    TemplateModel t = makeTemplateModel(name);
    t.localDirectoryName = randomSHA1();
    t.id = 77;
    t.device = QStringLiteral("ZL-300");
    t.width = 50;
    t.height = 30;
    const QString folder = templateFolder(t.localDirectoryName);
    backupWriteFile(folder + "/preview.png", "preview of " + name.toUtf8());
    backupWriteFile(folder + "/pic.png", "picture of " + name.toUtf8());
    t.preview = folder + "/preview.png";
    t.bg = {QStringLiteral("https://example.com/bg.png"), QStringLiteral("bg-local.png")};
    t.bgColorImgStr = QStringLiteral("/etc/hostname");
    nlohmann::ordered_json image = {{"imageSrc", (folder + "/pic.png").toStdString()}, {"width", 10}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array(
        {{{"type", 5}, {"data", image.dump()}, {"position", 0}}, {{"type", 1}, {"data", "{}"}, {"position", 1}}});
    t.ribbonData = QString::fromStdString(list.dump());
    backupWriteFile(folder + "/template.json", templateModelToJson(t).toUtf8());
    const KestoWrite stored = box_->addTemplateModel(t);
    [&] { QVERIFY(ztest::runTask(stored.written())); }();
    return t;
  }

  QString imageSourceOf(const TemplateModel& t) {
    const nlohmann::ordered_json list = readJson(t.ribbonData.toStdString()).value();
    return QString::fromStdString(
        readJson(list.at(0).at("data").get<std::string>())->at("imageSrc").get<std::string>());
  }

 private slots:
  void initTestCase() {
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }
  void init() {
    AppTimer::instance().setVirtualClock(true);
    QCoreApplication::setApplicationName(QStringLiteral("zantro_backup_test"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    files_ = std::make_unique<FileTool>();
    QVERIFY(files_->configDirectory());
    tmp_ = std::make_unique<QTemporaryDir>();
    engine_ = std::make_unique<kesto::KestoImpl>();
    box_ = std::make_unique<KestoManager>(*engine_);
    box_->setTokenKeyFile(at("config/token.key"));
    QVERIFY(!ztest::runTask(box_->initDB(at("Database"))));
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
  }
  void cleanup() {
    window_.reset();
    QTest::qWait(20);
    box_.reset();
    engine_.reset();
    AppTimer::instance().setVirtualClock(false);
    QCoreApplication::setApplicationName(appName_);
  }

  // Two templates: every local header is WinZip AES AE-1 over deflate with
  // the plain data's CRC-32; names are "\jsonModels.txt" and "\<folder>\...";
  // 7z reads it under the password; jsonModels.txt holds each record's text.
  void backupHeadersAndContents() {
    const TemplateModel a = addTemplate(QStringLiteral("Jar"));
    const TemplateModel b = addTemplate(QStringLiteral("Box 盒"));
    const QString zip = at("backup.zip");
    QVERIFY(drive(backup(zip, sources())));
    const QByteArray image = backupRead(zip);
    const QString staging = files_->backupDirPath();
    const QMap<QString, QByteArray> plain = backupTree(staging);
    QStringList names;
    const QByteArray aesExtra = QByteArray::fromHex("0199070001004145030800");
    for (const LocalHeader& h : localHeaders(image)) {
      names << QString::fromUtf8(h.name);
      QCOMPARE(h.version, quint16(20));
      QCOMPARE(h.flags, quint16(0x0801));
      QCOMPARE(h.method, quint16(99));
      QCOMPARE(h.extra, aesExtra);
      const QByteArray content = plain.value(QString::fromUtf8(h.name.mid(1)).replace('\\', '/'));
      QCOMPARE(h.crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()))));
    }
    names.sort();
    QStringList expected{QStringLiteral("\\jsonModels.txt")};
    for (const TemplateModel& t : {a, b})
      for (const char* f : {"pic.png", "preview.png", "template.json"})
        expected << QStringLiteral("\\%1\\%2").arg(t.localDirectoryName, QString::fromLatin1(f));
    expected.sort();
    QCOMPARE(names, expected);
    const QString password = AppSettings::instance().backupPassword();
    QVERIFY(ztest::runTool("7z", {"t", "-p" + password, zip}).ok());
    // One compact object, the box's records in its order, each as its text.
    QList<QPair<QString, QString>> texts = box_->convertModelToJsonString();
    QString json = QStringLiteral("{");
    for (qsizetype i = 0; i < texts.size(); ++i)
      json +=
          QStringLiteral("%1\"%2\":%3")
              .arg(i ? "," : "", texts[i].first,
                   QString::fromStdString(nlohmann::ordered_json(texts[i].second.toStdString()).dump(-1, ' ', false)));
    json += u'}';
    QCOMPARE(QString::fromUtf8(plain.value("jsonModels.txt")), json);
  }

  // Without templates the file holds "{}" alone; a target that cannot be
  // written gives false and leaves nothing there.
  void emptyBackupAndUnwritableTargets() {
    const QString zip = at("none.zip");
    QVERIFY(drive(backup(zip, sources())));
    const QList<LocalHeader> headers = localHeaders(backupRead(zip));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers[0].name, QByteArray("\\jsonModels.txt"));
    QCOMPARE(backupRead(files_->backupDirPath() + "/jsonModels.txt"), QByteArray("{}"));

    addTemplate(QStringLiteral("Jar"));
    QVERIFY(QDir().mkpath(at("a-folder.zip")));
    for (const QString& target : {at("missing/folder/b.zip"), at("a-folder.zip")}) {
      QCOMPARE(drive(backup(target, sources())).kind(), BackupFailure::notPacked);
      QVERIFY(!QFileInfo(target).isFile());
    }
  }

  // Restoring one backup twice adds every template twice under new
  // folders, named with the prefix and stamped now; the originals stay as
  // they were; pictures of the template's own folder lead into the new
  // one, a web address stays, a path elsewhere is dropped; the temporary
  // folder is gone.
  void restoreTwiceOnlyAdds() {
    const TemplateModel a = addTemplate(QStringLiteral("Jar"));
    const TemplateModel b = addTemplate(QStringLiteral("Box"));
    const QMap<QString, QByteArray> beforeA = backupTree(templateFolder(a.localDirectoryName));
    const QString zip = at("backup.zip");
    QVERIFY(drive(backup(zip, sources())));
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    for (int round = 0; round < 2; ++round) QVERIFY(drive(recove(zip, QStringLiteral("Restore"), sources())));
    QVERIFY(!QFileInfo::exists(backupRestoreFolder(*files_)));

    const QList<TemplateModel> all = box_->getAllTemplateModel();
    QCOMPARE(all.size(), 6);
    QStringList restoredNames;
    QSet<QString> folders;
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    for (const TemplateModel& t : all) {
      folders << t.localDirectoryName;
      if (t.localDirectoryName == a.localDirectoryName) {
        QCOMPARE(t, a);
        continue;
      }
      if (t.localDirectoryName == b.localDirectoryName) continue;
      restoredNames << t.name;
      QVERIFY(isFortyHex(t.localDirectoryName));
      QVERIFY(stamp.match(t.createTime).hasMatch());
      QCOMPARE(t.updateTime, t.createTime);
      QVERIFY(t.updateTimeStamp >= started - 1000);
      QCOMPARE(t.id, qint64(77));
      QCOMPARE(t.device, QStringLiteral("ZL-300"));
      const QString folder = templateFolder(t.localDirectoryName);
      QCOMPARE(t.preview, folder + "/preview.png");
      QCOMPARE(imageSourceOf(t), folder + "/pic.png");
      QCOMPARE(t.bg, (QStringList{"https://example.com/bg.png", "bg-local.png"}));
      QCOMPARE(t.bgColorImgStr, QString());
      QCOMPARE(backupRead(folder + "/template.json"), templateModelToJson(t).toUtf8());
      QVERIFY(backupRead(folder + "/pic.png").startsWith("picture of "));
    }
    QCOMPARE(folders.size(), 6);
    restoredNames.sort();
    QCOMPARE(restoredNames, (QStringList{"Restore_Box", "Restore_Box", "Restore_Jar", "Restore_Jar"}));
    QCOMPARE(backupTree(templateFolder(a.localDirectoryName)), beforeA);
  }

  // Files that are no backup: nothing is stored. Names written without the
  // leading separator lose their first character (no jsonModels.txt), a
  // stray jsonModels.txt an earlier restore left is not used, a name
  // climbing out of the folder writes nothing outside it.
  void restoreRefusals() {
    const QString password = AppSettings::instance().backupPassword();
    const auto write = [&](const QString& name, const QList<QPair<QByteArray, QByteArray>>& entries) {
      platform::zip::AesZipWriter w(password.toUtf8());
      for (const auto& [entry, data] : entries)
        if (!w.addFile(entry, data, QDateTime::currentDateTime())) throw std::logic_error("fixture entry not added");
      backupWriteFile(at(name), w.finish().value());
      return at(name);
    };
    const QString noSeparator = write("plain.zip", {{"jsonModels.txt", "{}"}});
    QCOMPARE(drive(recove(noSeparator, "Restore", sources())).kind(), BackupFailure::noTemplateList);
    backupWriteFile(backupRestoreFolder(*files_) + "/jsonModels.txt", "{}");
    const QString noJson = write("nojson.zip", {{"\\other.txt", "x"}});
    QCOMPARE(drive(recove(noJson, "Restore", sources())).kind(), BackupFailure::noTemplateList);
    backupWriteFile(at("garbage.zip"), "PK not really");
    QCOMPARE(drive(recove(at("garbage.zip"), "Restore", sources())).kind(), BackupFailure::notUnpacked);
    const QString notTemplates = write("array.zip", {{"\\jsonModels.txt", "[1,2]"}});
    QCOMPARE(drive(recove(notTemplates, "Restore", sources())).kind(), BackupFailure::notTemplates);
    QCOMPARE(drive(recove(write("empty.zip", {{"\\jsonModels.txt", ""}}), "Restore", sources())).kind(),
             BackupFailure::nothingToRestore);
    QVERIFY(box_->getAllTemplateModel().isEmpty());

    const QString evil = write("evil.zip", {{"\\jsonModels.txt", "{}"}, {"\\..\\..\\evil.txt", "evil"}});
    QVERIFY(drive(recove(evil, "Restore", sources())));
    QDirIterator it(files_->appDataSaveDirectoryPath() + "/..", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) QVERIFY2(QFileInfo(it.next()).fileName() != "evil.txt", "written outside");
    QVERIFY(box_->getAllTemplateModel().isEmpty());
  }

  // A hostile file around one good template M. Names that leave the folder,
  // name nothing or name a folder other entries need are skipped and the
  // rest restores; an entry that fails midway (its authentication code no
  // longer matches) fails the whole restore: nothing stored, no folder
  // added. Either way the template already there stays as it was, nothing
  // lands outside, and a good file restores whole afterwards.
  void hostileRestore_data() {
    QTest::addColumn<QList<QByteArray>>("hostile");  // extra entry names, each holding "evil"
    QTest::addColumn<bool>("damaged");               // the second file of M is damaged
    QTest::newRow("a..") << QList<QByteArray>{"a.."} << false;
    QTest::newRow("..") << QList<QByteArray>{"..", "\\.."} << false;
    QTest::newRow("../x") << QList<QByteArray>{"\\..\\evil-up.txt", "/../evil-up.txt", "\\M\\..\\..\\evil-up.txt"}
                          << false;
    QTest::newRow("absolute") << QList<QByteArray>{"\\/tmp/evil-abs.txt", "\\C:\\evil-drive.txt", "C:evil-drive.txt"}
                              << false;
    QTest::newRow("the folder itself") << QList<QByteArray>{"\\.", "\\M", "\\M\\."} << false;
    QTest::newRow("fails midway") << QList<QByteArray>{} << true;
  }
  void hostileRestore() {
    QFETCH(QList<QByteArray>, hostile);
    QFETCH(bool, damaged);
    const TemplateModel kept = addTemplate(QStringLiteral("Jar"));
    const QMap<QString, QByteArray> templatesBefore = backupTree(files_->templateDirPath());
    const QString password = AppSettings::instance().backupPassword();
    TemplateModel m = makeTemplateModel(QStringLiteral("Mug"));
    m.localDirectoryName = QStringLiteral("M");
    const QByteArray members =
        "{\"M\":" + QByteArray::fromStdString(nlohmann::ordered_json(templateModelToJson(m).toStdString()).dump()) +
        "}";
    const QList<QByteArray> files{"a.png", "b.png", "c.png"};
    const auto archive = [&](const QString& name, const QList<QByteArray>& extra, bool damage) {
      platform::zip::AesZipWriter w(password.toUtf8());
      QVERIFY(w.addFile("\\jsonModels.txt", members, QDateTime::currentDateTime()));
      for (const QByteArray& f : files)
        QVERIFY(w.addFile("\\M\\" + f, "picture " + f + QByteArray(4000, 'x'), QDateTime::currentDateTime()));
      for (const QByteArray& e : extra) QVERIFY(w.addFile(e, "evil", QDateTime::currentDateTime()));
      QByteArray image = w.finish().value();
      if (damage) QVERIFY(ztest::flipZipEntryDataByte(image, "\\M\\b.png", 16 + 2 + 5));  // past salt and verifier
      backupWriteFile(at(name), image);
      // 7z agrees: the damaged entry fails its test, a plain file passes.
      if (damage || extra.isEmpty()) QCOMPARE(ztest::runTool("7z", {"t", "-p" + password, at(name)}).ok(), !damage);
    };
    archive("hostile.zip", hostile, damaged);
    if (QTest::currentTestFailed()) return;
    const auto restoredFolders = [&] {
      QStringList out;
      for (const TemplateModel& t : box_->getAllTemplateModel())
        if (t.localDirectoryName != kept.localDirectoryName) out << t.localDirectoryName;
      return out;
    };
    const auto noEvilAnywhere = [&] {
      if (QFileInfo::exists("/tmp/evil-abs.txt")) return QStringLiteral("/tmp/evil-abs.txt");
      for (const QString& root : {files_->appDataSaveDirectoryPath() + "/..", tmp_->path()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
          const QString f = it.next();
          if (QFileInfo(f).fileName().startsWith("evil") || backupRead(f) == "evil") return f;
        }
      }
      return QString();
    };

    if (damaged) {
      QCOMPARE(drive(recove(at("hostile.zip"), "Restore", sources())).kind(), BackupFailure::notUnpacked);
      QCOMPARE(restoredFolders(), QStringList());
      QCOMPARE(backupTree(files_->templateDirPath()), templatesBefore);
    } else {
      QVERIFY(drive(recove(at("hostile.zip"), "Restore", sources())));
      const QStringList restored = restoredFolders();
      QCOMPARE(restored.size(), 1);
      QCOMPARE(backupTree(templateFolder(restored[0])).keys(),
               (QStringList{"a.png", "b.png", "c.png", "template.json"}));
    }
    QCOMPARE(box_->getTemplateModel(kept.localDirectoryName), kept);
    for (const auto& [path, bytes] : templatesBefore.asKeyValueRange())
      QCOMPARE(backupRead(QDir(files_->templateDirPath()).filePath(path)), bytes);
    QCOMPARE(noEvilAnywhere(), QString());

    // Then a good file restores whole, beside whatever the first one added.
    const QStringList before = restoredFolders();
    archive("good.zip", {}, false);
    QVERIFY(drive(recove(at("good.zip"), "Restore", sources())));
    QVERIFY(!QFileInfo::exists(backupRestoreFolder(*files_)));
    QStringList added = restoredFolders();
    for (const QString& f : before) added.removeOne(f);
    QCOMPARE(added.size(), 1);
    const QMap<QString, QByteArray> tree = backupTree(templateFolder(added[0]));
    QCOMPARE(tree.keys(), (QStringList{"a.png", "b.png", "c.png", "template.json"}));
    QCOMPARE(tree.value("b.png"), "picture b.png" + QByteArray(4000, 'x'));
    QCOMPARE(box_->getTemplateModel(added[0]).name, QStringLiteral("Restore_Mug"));
  }

  // A home's templates restored into a fresh home: a Save As copy made
  // while copies still named their original's pictures, and a template
  // bound to a spreadsheet of the spreadsheet folder. Every name of a
  // restored template lies in its own folder (its picture there) or in the
  // fresh home's data folders; the binding travels when its file did; the
  // user is told what was skipped and which templates lost their binding.
  void restoreIntoAFreshHome_data() {
    QTest::addColumn<bool>("sheetThere");    // the bound file is in the spreadsheet folder at backup
    QTest::addColumn<bool>("hostileEntry");  // the file holds one entry that is never written
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QStringList>("lost");
    QTest::newRow("all good") << true << false << 0 << QStringList();
    QTest::newRow("entries skipped") << true << true << 1 << QStringList();
    QTest::newRow("binding not carried") << false << false << 0 << QStringList{"Restore_Jar", "Restore_Jar copy"};
  }
  void restoreIntoAFreshHome() {
    QFETCH(bool, sheetThere);
    QFETCH(bool, hostileEntry);
    QFETCH(int, skipped);
    QFETCH(QStringList, lost);
    const QByteArray sheetBytes = "PK spreadsheet bytes of list.xlsx";
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(sheetBytes, QCryptographicHash::Md5).toHex());
    if (sheetThere) backupWriteFile(QDir(files_->excelDirPath()).filePath(md5 + "-list.xlsx"), sheetBytes);
    const auto bind = [&](TemplateModel t) {
      nlohmann::ordered_json list = readJson(t.ribbonData.toStdString()).value();
      const nlohmann::ordered_json excel = {{"fileName", "list.xlsx"}, {"md5", md5.toStdString()}, {"sheetName", "S"}};
      list.push_back({{"type", 13}, {"data", excel.dump()}, {"position", 2}});
      t.ribbonData = QString::fromStdString(list.dump());
      return t;
    };
    TemplateModel original = bind(addTemplate(QStringLiteral("Jar")));
    QVERIFY(ztest::runTask(box_->updateTemplateModel(original).written()));
    // The copy: the original's files in a folder of its own, its names still
    // into the original's folder.
    TemplateModel copy = original;
    copy.name = QStringLiteral("Jar copy");
    copy.localDirectoryName = randomSHA1();
    QVERIFY(QDir().mkpath(templateFolder(copy.localDirectoryName)));
    for (const char* f : {"pic.png", "preview.png"})
      QVERIFY(QFile::copy(templateFolder(original.localDirectoryName) + "/" + f,
                          templateFolder(copy.localDirectoryName) + "/" + f));
    QVERIFY(ztest::runTask(box_->addTemplateModel(copy).written()));
    const QString zip = at("backup.zip");
    QVERIFY(drive(backup(zip, sources())));
    QCOMPARE(QFileInfo::exists(files_->backupDirPath() + "/ExcelFile/" + md5 + "-list.xlsx"), sheetThere);
    if (hostileEntry) {
      // The backup's own contents, from its staging folder, plus one entry.
      platform::zip::AesZipWriter w(AppSettings::instance().backupPassword().toUtf8());
      for (const auto& [path, bytes] : backupTree(files_->backupDirPath()).asKeyValueRange())
        QVERIFY(w.addFile(("\\" + QString(path).replace('/', '\\')).toUtf8(), bytes, QDateTime::currentDateTime()));
      QVERIFY(w.addFile("\\..\\evil-up.txt", "evil", QDateTime::currentDateTime()));
      backupWriteFile(zip, w.finish().value());
    }

    // A fresh home: other data folders, another box.
    QCoreApplication::setApplicationName(QStringLiteral("zantro_backup_test_fresh"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    FileTool fresh;
    QVERIFY(fresh.configDirectory());
    QVERIFY(fresh.appDataSaveDirectoryPath() != files_->appDataSaveDirectoryPath());
    kesto::KestoImpl freshEngine;
    KestoManager freshBox(freshEngine);
    freshBox.setTokenKeyFile(at("fresh/config/token.key"));
    QVERIFY(!ztest::runTask(freshBox.initDB(at("fresh/Database"))));
    const BackupResult<RestoreReport> restored = drive(restoreBackup(
        zip, QStringLiteral("Restore"), {.store = &freshBox, .files = &fresh, .password = {}, .pauses = true}));
    QVERIFY(restored);
    const RestoreReport& report = *restored;
    QCOMPARE(report.templates, 2);
    QCOMPARE(report.skipped.size(), qsizetype(skipped));
    QStringList lostNow = report.lostBinding;
    lostNow.sort();
    QCOMPARE(lostNow, lost);

    const QList<FileInfoModel> sheets = ztest::runTask(FileToolExcel::getExcelLocalFiles(fresh)).value();
    const QStringList dataFolders{fresh.cacheDirectoryPath(), fresh.imageHistoryDirPath(), fresh.excelDirPath(),
                                  fresh.excelNetDirPath()};
    const QList<TemplateModel> all = freshBox.getAllTemplateModel();
    QCOMPARE(all.size(), qsizetype(2));
    for (const TemplateModel& t : all) {
      const QString own = QDir(fresh.templateDirPath()).filePath(t.localDirectoryName);
      QCOMPARE(templateNamesOutside(t, own, dataFolders), QStringList());
      QCOMPARE(imageSourceOf(t), own + "/pic.png");
      QCOMPARE(backupRead(imageSourceOf(t)), QByteArray("picture of Jar"));
      const std::optional<TemplateSpreadsheet> bound = templateSpreadsheet(t);
      QVERIFY(bound);
      QCOMPARE(FileToolExcel::findIn(sheets, bound->fileName, bound->md5).isEmpty(), !sheetThere);
    }

    // What the user is told.
    const QString detail = restoreReportDetail(report);
    QCOMPARE(detail.isEmpty(), skipped == 0 && lost.isEmpty());
    QCOMPARE(detail.contains(controlsMessage(QStringLiteral("recover_skipped")) + " " + QString::number(skipped)),
             skipped > 0);
    QCOMPARE(detail.contains(controlsMessage(QStringLiteral("recover_unbound")) + " " + QString::number(lost.size())),
             !lost.isEmpty());
    for (const QString& name : lost) QVERIFY2(detail.contains(name), qPrintable(detail));
    QWidget* box = recoverSuccessDialog(report);
    QVERIFY(box);
    const bool clean = skipped == 0 && lost.isEmpty();
    QCOMPARE(box->findChild<TextLocalize*>("resultMessage")->shownText(),
             clean ? QStringLiteral("Successfully Imported") : QStringLiteral("Imported, with Problems"));
    QCOMPARE(box->findChild<QLabel*>("resultFolder") != nullptr, !clean);
    if (!clean) QCOMPARE(box->findChild<QLabel*>("resultFolder")->text(), detail);
    dismissTopDialog();
    QCoreApplication::setApplicationName(QStringLiteral("zantro_backup_test"));
  }

  // A restore whose records the box refuses takes back all it did: the
  // template folders, the box and the spreadsheet folder are as they were
  // (the spreadsheet it brought goes again), and once the box takes writes
  // the same file restores whole.
  void restoreThatCannotStoreTakesItAllBack() {
    const QByteArray sheetBytes = "PK spreadsheet bytes of list.xlsx";
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(sheetBytes, QCryptographicHash::Md5).toHex());
    const QString sheet = QDir(files_->excelDirPath()).filePath(md5 + "-list.xlsx");
    backupWriteFile(sheet, sheetBytes);
    TemplateModel jar = addTemplate(QStringLiteral("Jar"));
    nlohmann::ordered_json list = readJson(jar.ribbonData.toStdString()).value();
    const nlohmann::ordered_json excel = {{"fileName", "list.xlsx"}, {"md5", md5.toStdString()}, {"sheetName", "S"}};
    list.push_back({{"type", 13}, {"data", excel.dump()}, {"position", 2}});
    jar.ribbonData = QString::fromStdString(list.dump());
    QVERIFY(ztest::runTask(box_->updateTemplateModel(jar).written()));
    addTemplate(QStringLiteral("Box"));
    const QString zip = at("backup.zip");
    QVERIFY(drive(backup(zip, sources())));
    QVERIFY(QFile::remove(sheet));  // the restore brings it back

    const QList<TemplateModel> boxBefore = box_->getAllTemplateModel();
    const QMap<QString, QByteArray> templatesBefore = backupTree(files_->templateDirPath());
    const QMap<QString, QByteArray> sheetsBefore = backupTree(files_->excelDirPath());
    const auto noFaults = qScopeGuard([] { kesto::KestoFileFaults::set({}); });
    kesto::KestoFileFaults::set([](kesto::KestoFileOp op, const QString& path) {
      return op == kesto::KestoFileOp::Write && path.endsWith(QLatin1String("/templatebox.kesto")) ? ENOSPC : 0;
    });
    QCOMPARE(drive(recove(zip, QStringLiteral("Restore"), sources())).kind(), BackupFailure::notStored);
    kesto::KestoFileFaults::set({});
    QCOMPARE(box_->getAllTemplateModel(), boxBefore);
    QCOMPARE(backupTree(files_->templateDirPath()), templatesBefore);
    QCOMPARE(backupTree(files_->excelDirPath()), sheetsBefore);

    const BackupResult<RestoreReport> again = drive(restoreBackup(zip, QStringLiteral("Restore"), sources()));
    QVERIFY(again);
    QCOMPARE(again->templates, 2);
    QCOMPARE(again->lostBinding, QStringList());
    QCOMPARE(box_->getAllTemplateModel().size(), boxBefore.size() + 2);
    QCOMPARE(backupRead(sheet), sheetBytes);
  }

  // The two tiles side by side: one size, their pictures (drawn on canvases
  // of one size) shown at one size, and pictures, titles and texts each on
  // one line.
  void tilesMatch() {
    auto* dialog = new BackupDialog(1000, 600, BackupDialogContext{});
    window_->layer->showDialog(dialog);
    QVERIFY(window_->waitSettled());
    QWidget* tiles[] = {dialog->backupTile(), dialog->restoreTile()};
    const auto part = [dialog](QWidget* tile, const char* name) {
      auto* w = tile->findChild<QWidget*>(QString::fromLatin1(name));
      return w ? QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()) : QRect();
    };
    QCOMPARE(tiles[0]->size(), tiles[1]->size());
    QCOMPARE(tiles[0]->y(), tiles[1]->y());
    auto* picture = tiles[0]->findChild<AssetPicture*>(QStringLiteral("tilePicture"));
    QVERIFY(picture && picture->loaded());
    QVERIFY(tiles[1]->findChild<AssetPicture*>(QStringLiteral("tilePicture"))->loaded());
    for (const char* name : {"tilePicture", "tileTitle", "tileText"}) {
      const QRect left = part(tiles[0], name), right = part(tiles[1], name);
      QVERIFY2(left.isValid() && right.isValid(), name);
      QCOMPARE(left.size(), right.size());
      QCOMPARE(left.top(), right.top());
    }
    QVERIFY(part(tiles[0], "tilePicture").bottom() < part(tiles[0], "tileTitle").top());
  }

  // The dialog with real clicks: backup shows the loading box, then the
  // success box with the folder, whose button shows the folder and keeps
  // the box; an unwritable target shows the error and no success; a file
  // whose extension is not "zip" is refused; a restore ends with its box,
  // whose button closes it, the backup dialog and the settings dialog.
  void dialogFlows() {
    addTemplate(QStringLiteral("Jar"));
    BackupDialogContext c;
    c.sources = sources();
    QString target = at("chosen/backup.zip");
    QDir().mkpath(at("chosen"));
    QString picked;
    QStringList shownFolders;
    int reloads = 0;
    c.picker.savePath = [&](const QString& suggested) -> std::optional<QString> {
      if (suggested != QLatin1String("backup.zip")) return std::nullopt;
      return target;
    };
    c.picker.openPath = [&]() -> std::optional<QString> {
      if (picked.isEmpty()) return std::nullopt;
      return picked;
    };
    c.openFolder = [&](const QString& f) { shownFolders << f; };
    c.reloadLocalTemplates = [&] { ++reloads; };
    DialogLayer* layer = window_->layer;
    const auto dialogs = [layer] { return layer->openContents(LayerEntryKind::dialog).size(); };
    const auto toasts = [layer] {
      QStringList keys;
      for (QWidget* w : layer->openContents(LayerEntryKind::toast))
        for (auto* t : w->findChildren<TextLocalize*>()) keys << t->text();
      return keys;
    };
    const auto result = [layer]() -> QWidget* {
      for (QWidget* w : layer->openContents(LayerEntryKind::dialog))
        if (w->objectName() == QLatin1String("backupResult")) return w;
      return nullptr;
    };
    layer->showDialog(new QLabel(QStringLiteral("settings stand-in")));
    auto* dialog = new BackupDialog(1000, 600, c);
    layer->showDialog(dialog);
    QVERIFY(window_->waitSettled());
    QCOMPARE(dialogs(), qsizetype(2));

    QTest::mouseClick(dialog->backupTile(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QVERIFY(waitFor([&] { return !dialog->busy(); }));
    QVERIFY(!layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QWidget* box = result();
    QVERIFY(box);
    QCOMPARE(box->findChild<QLabel*>("resultFolder")->text(), at("chosen"));
    QVERIFY(QFileInfo(target).isFile());
    QTest::mouseClick(box->findChild<QWidget*>("checkFile"), Qt::LeftButton);
    QCOMPARE(shownFolders, QStringList{at("chosen")});
    QVERIFY(layer->openContents(LayerEntryKind::dialog).contains(box));
    if (qEnvironmentVariableIsSet("ZANTRO_SETTINGS_SHOTS")) {
      QVERIFY(window_->waitSettled());
      const QString folder = qEnvironmentVariable("ZANTRO_SETTINGS_SHOTS");
      QDir().mkpath(folder);
      QImage shot = window_->shot();
      QPainter p(&shot);
      QWidget* frame = dialog;
      p.drawPixmap(frame->mapTo(window_->root.get(), QPoint(0, 0)), frame->grab());
      p.drawPixmap(box->mapTo(window_->root.get(), QPoint(0, 0)), box->grab());
      p.end();
      QVERIFY(shot.save(folder + "/backup-success.png"));
    }
    dismissTopDialog();
    QVERIFY(waitFor([&] { return !result(); }));

    target = at("missing/folder/backup.zip");
    QTest::mouseClick(dialog->backupTile(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(waitFor([&] { return !dialog->busy(); }));
    QCOMPARE(toasts(), QStringList{"backup_file_error"});
    QVERIFY(!result());

    QVERIFY(QFile::copy(at("chosen/backup.zip"), at("chosen/b.ZIP")));
    picked = at("chosen/b.ZIP");
    QTest::mouseClick(dialog->restoreTile(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(waitFor([&] { return !dialog->busy(); }));
    QVERIFY(toasts().contains("recover_failed"));
    QCOMPARE(box_->getAllTemplateModel().size(), 1);
    QCOMPARE(reloads, 0);

    picked = at("chosen/backup.zip");
    QTest::mouseClick(dialog->restoreTile(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(waitFor([&] { return !dialog->busy(); }));
    QCOMPARE(box_->getAllTemplateModel().size(), 2);
    QCOMPARE(reloads, 1);
    box = result();
    QVERIFY(box);
    QCOMPARE(box->findChild<TextLocalize*>("resultMessage")->shownText(), QStringLiteral("Successfully Imported"));
    QTest::mouseClick(box->findChild<QWidget*>("checkFile"), Qt::LeftButton);
    QVERIFY(waitFor([&] { return dialogs() == 0; }));

    // A cancelled open dialog closes the backup dialog.
    auto* again = new BackupDialog(1000, 600, c);
    layer->showDialog(again);
    QVERIFY(window_->waitSettled());
    picked.clear();
    QTest::mouseClick(again->restoreTile(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(waitFor([&] { return dialogs() == 0; }));
  }
};

ZANTRO_TEST(BackupTest)
#include "test_backup.moc"
