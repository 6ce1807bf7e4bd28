/*
 * Runs the application's box store on temporary data folders and checks what it keeps in memory,
 * what reaches the files and how a start fails. KmRun stands for one run of the program: start()
 * opens the boxes under a root folder, stop() lets pending work finish and drops the store, and
 * another start() reads the same files again. Most model calls change memory at once and return a
 * write that kmDone waits for, so tests look at files only after that wait. Helpers hold a box's
 * lock from another process, append a record that cannot be decoded, or write and check one full
 * set of records. That set is used both across two processes and against the files of an earlier
 * version.
 */
#include "app/core/file_tool.h"
#include "app/core/json_writer.h"
#include "app/core/llog.h"
#include "app/store/kesto_manager.h"
#include "app/store/kesto_shell_boxes.h"
#include "box_records_fixture.h"
#include "store_test_util.h"
#include "support/layer_kinds.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using kesto::KestoValue;

namespace {

// restartKeepsEverything puts its data folder in this variable for the child process, and
// childWrites reads it. Unset, childWrites skips itself.
const char* const kKmChildEnv = "ZANTRO_BOXES_CHILD_ROOT";

// The first start's only entry: "kTemplateSizeHistory" with an empty list of
// texts (frame length, text key, type 9 with count 0, CRC-32).
const char* const kKmFirstStartBytes =
    "23 00 00 00 01 14 6b 54 65 6d 70 6c 61 74 65 53 69 7a 65 48 69 73 74 6f 72 79 09 00 00 00 00 f6 79 2d b0";

// The marker keeps a file that cannot be opened apart from an empty one, which firstStartFiles
// expects for most boxes.
QByteArray kmRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lets detached store work (closing half-opened boxes, file tasks) finish.
void kmSettle() {
  // Handling events can hand new work to the pool, and finished work can post new events, so one
  // pass may not be enough. Five passes bound the wait.
  for (int i = 0; i < 5; ++i) {
    kesto::kestoWorkerPool()->waitForDone();
    QCoreApplication::processEvents();
  }
}

// One run of the application's store over a data folder of a test.
class KmRun {
 public:
  // Only remembers the folder. There is no manager until start() is called, so the two operators
  // below must not be used before that or after stop().
  explicit KmRun(QString root) : root_(std::move(root)) {}
  ~KmRun() { stop(); }

  // Returns nothing on success and the error otherwise, so `!run.start()` reads as "started". A
  // run still going is stopped first, which makes a second call a restart on the same files. After
  // a failed start the manager stays, so tests can ask it isStarted().
  std::optional<KestoStartError> start() {
    stop();
    store_ = std::make_unique<kesto::KestoImpl>();
    manager_ = std::make_unique<KestoManager>(*store_);
    // The key lies inside the test's folder, beside the data. It has to be named before initDB
    // opens the boxes.
    manager_->setTokenKeyFile(root_ + "/config/token.key");
    auto result = ztest::runTask(manager_->initDB(database()));
    // Also needed after a failure: boxes that did open are closed in the background, and a test
    // may read the files or start again right away.
    kmSettle();
    return result;
  }
  // The pending work is finished first, while the store still exists. The manager goes before the
  // store because it was built on a reference to it. Calling this twice, or before any start, does
  // no harm.
  void stop() {
    kmSettle();
    manager_.reset();
    store_.reset();
  }
  KestoManager& operator*() { return *manager_; }
  KestoManager* operator->() { return manager_.get(); }
  QString database() const { return root_ + "/data/Database"; }
  QString file(const QString& name) const { return database() + '/' + name; }

 private:
  QString root_;
  std::unique_ptr<kesto::KestoImpl> store_;
  std::unique_ptr<KestoManager> manager_;
};

// Blocks until the write has settled. False means refused or not written, and accepted() tells
// these two apart.
bool kmDone(const KestoWrite& w) { return ztest::runTask(w.written()); }

// Another process holding a lock file, as another start of the program
// would, until it is let go (at the latest when this goes).
class KmLockHolder {
 public:
  // True once the lock is held.
  bool hold(const QString& lockFile) {
    // Without forking, so that ending the holder ends the lock.
    holder_.start("flock", {"--no-fork", lockFile, "sleep", "60"});
    if (!holder_.waitForStarted()) return false;
    QElapsedTimer t;
    t.start();
    // The probe asks for the lock without waiting and exits with 0 as long as it gets it, so the
    // loop ends once the holder has it. Started does not yet mean locked, hence the polling, with
    // 10 seconds as the limit.
    while (QProcess::execute("flock", {"-n", lockFile, "true"}) == 0) {
      if (t.elapsed() > 10000) return false;
      QTest::qWait(20);
    }
    return true;
  }
  // The wait matters: the lock is gone only when the process has ended. On a holder that never
  // started or was already let go, both calls do nothing, so the destructor may repeat them.
  void letGo() {
    holder_.kill();
    holder_.waitForFinished();
  }
  ~KmLockHolder() { letGo(); }

 private:
  QProcess holder_;
};

// A record kind whose adapter claims the printer model's id but writes a
// body without its name, as another program's writer might.
struct KmForeignPrinter {
  bool operator==(const KmForeignPrinter&) const = default;
};
// Writes a body of one field, number 45, and leaves out field 44, the device name the printer
// model requires. The store's own adapter is chosen by the type id 3 and then fails on the missing
// field. read() is only there to complete the interface.
class KmForeignPrinterAdapter final : public kesto::TypeAdapter<KmForeignPrinter> {
 public:
  int typeId() const override { return 3; }
  KmForeignPrinter read(kesto::BinaryReader&) const override { return {}; }
  void write(kesto::BinaryWriter& w, const KmForeignPrinter&) const override {
    w.writeByte(1);
    w.writeByte(45);
    w.write(KestoValue("img.png"));
  }
};

// Uses a registry of its own holding just the foreign adapter, so the id 3 belongs to it alone
// while the frame is encoded.
QByteArray kmForeignPrinterFrame() {
  kesto::TypeRegistryImpl registry;
  registry.registerAdapter<KmForeignPrinter>(std::make_shared<const KmForeignPrinterAdapter>());
  return storetest::encodeFrame(registry, kesto::Frame(kesto::KestoKey("Other"), KestoValue(KmForeignPrinter{})));
}

// A store whose printer box holds one model and, after it, a record of
// the foreign kind; the run is stopped.
bool kmStoreWithAForeignPrinter(KmRun& run) {
  // start() returns an error or nothing, so a true value here means the start failed. The valid
  // model is written first, which puts the foreign record behind a good one.
  if (run.start() || !kmDone(run->addPrinterInfoModels({boxfixture::fullPrinter("A")}))) return false;
  // The store must have let go of the file before bytes are appended behind its back.
  run.stop();
  QFile file(run.file("printerbox.kesto"));
  if (!file.open(QIODevice::Append)) return false;
  return file.write(kmForeignPrinterFrame()) > 0;
}

// Everything the restart test writes, one record of each kind and a few
// preferences.
void kmWriteEverything(KestoManager& m) {
  // The writes are issued one after another without waiting and awaited together below. Their
  // order must stay: storeOfAnEarlierVersion compares the box files byte for byte, and a box file
  // grows in the order of its writes.
  std::vector<KestoWrite> writes;
  writes.push_back(m.addTemplateModel(boxfixture::fullTemplate("a1")));
  writes.push_back(m.addTemplateHistoryModel(boxfixture::fullTemplate("h1")));
  writes.push_back(m.addTemplateShareModel(boxfixture::fullTemplate("s1")));
  writes.push_back(m.addLastOpenLabelModel(boxfixture::fullTemplate("l1")));
  writes.push_back(m.addLastOpenModel(boxfixture::fullLastOpen()));
  writes.push_back(m.addPrinterInfoModels({boxfixture::fullPrinter("A"), boxfixture::fullPrinter("B")}));
  writes.push_back(m.setLastUsePrinter(boxfixture::fullPrinter("B")));
  writes.push_back(m.addExcelItem(boxfixture::fullExcel()));
  writes.push_back(m.updateUserModel(boxfixture::fullUser()));
  writes.push_back(m.addKeyValue("key_select_lang", KestoValue("de")));
  writes.push_back(m.addKeyValue("ignoreVersionKey", KestoValue(kesto::KestoStringSet{"1.2.0", "1.2.1"})));
  writes.push_back(m.addKeyValue("NeedBindEmail-1234", KestoValue(false)));
  // A failing check leaves only this helper, not the calling test, though the test is marked as
  // failed.
  for (const KestoWrite& w : writes) QVERIFY(kmDone(w));
  // These calls return a task rather than a KestoWrite, so each is awaited on its own.
  QVERIFY(ztest::runTask(m.addMaterial(boxfixture::fullMaterial())));
  QVERIFY(ztest::runTask(m.addResource(boxfixture::fullResource(7, true))));
  QVERIFY(ztest::runTask(m.addResource(boxfixture::fullResource(8, false))));
}

// What kmWriteEverything wrote, as a later start reads it.
void kmCheckEverything(const KestoManager& m) {
  QCOMPARE(m.getAllTemplateModel(), QList<TemplateModel>{boxfixture::fullTemplate("a1")});
  QCOMPARE(m.getAllTemplateHistoryModel(), QList<TemplateModel>{boxfixture::fullTemplate("h1")});
  QCOMPARE(m.getAllTemplateShareModel(), QList<TemplateModel>{boxfixture::fullTemplate("s1")});
  QCOMPARE(m.getAllLastOpenLabelModel(), QList<TemplateModel>{boxfixture::fullTemplate("l1")});
  QCOMPARE(m.getAllLastOpenModel(), QList<LastOpenModel>{boxfixture::fullLastOpen()});
  // Three entries for two printers: the last used one is kept as an entry of its own in the same
  // box, so B appears twice.
  QCOMPARE(m.getAllPrinterInfoModels(),
           (QList<PrinterInfoModel>{boxfixture::fullPrinter("A"), boxfixture::fullPrinter("B"),
                                    boxfixture::fullPrinter("B")}));
  QCOMPARE(m.getLastUsePrinter(), std::optional<PrinterInfoModel>(boxfixture::fullPrinter("B")));
  QCOMPARE(m.getAllExcelItemModel(), QList<CloudExcelItem>{boxfixture::fullExcel()});
  QCOMPARE(m.getAllMaterialDataModel(), QList<MaterialDataModel>{boxfixture::fullMaterial()});
  // The flag separates two histories: resource 7 was added with true and 8 with false, and neither
  // may show up in the other list.
  QCOMPARE(m.getAllResourceModel(true), QList<ResourceItem>{boxfixture::fullResource(7, true)});
  QCOMPARE(m.getAllResourceModel(false), QList<ResourceItem>{boxfixture::fullResource(8, false)});
  QCOMPARE(m.getUserModel(), boxfixture::fullUser());
  QCOMPARE(m.getValue("key_select_lang"), KestoValue("de"));
  QCOMPARE(m.getValue("ignoreVersionKey"), KestoValue(kesto::KestoStringSet{"1.2.0", "1.2.1"}));
  QCOMPARE(m.getValue("NeedBindEmail-1234"), KestoValue(false));
  // kmWriteEverything does not set this one. It is the entry the first start makes by itself.
  QCOMPARE(m.getValue("kTemplateSizeHistory"), KestoValue(QStringList()));
}

// The files a store of an earlier version wrote (tests/store/fixtures): the
// data folder's "Database" and the token's key.
const char* const kKmEarlierStore = ZANTRO_SOURCE_DIR "/tests/store/fixtures/store_of_earlier_version";

// Tests work on a copy because opening a store adds lock files and may write to the boxes, while
// the fixture must keep its bytes.
void kmCopyEarlierStore(const QString& root) {
  const QDir from(QString::fromUtf8(kKmEarlierStore));
  QVERIFY(QDir().mkpath(root + "/data/Database") && QDir().mkpath(root + "/config"));
  const QStringList boxes = QDir(from.filePath("Database")).entryList({"*.kesto"}, QDir::Files);
  // A box added to the manager without a file in the fixture, or the reverse, is noticed here
  // rather than as a puzzling difference later.
  QCOMPARE(boxes.size(), KestoManager::boxNames().size());
  for (const QString& box : boxes)
    QVERIFY(QFile::copy(from.filePath("Database/" + box), root + "/data/Database/" + box));
  QVERIFY(QFile::copy(from.filePath("config/token.key"), root + "/config/token.key"));
  // A copied file takes over the permissions of its source, so the key is set to owner-only access
  // whatever the source tree gave it.
  QVERIFY(QFile::setPermissions(root + "/config/token.key", QFile::ReadOwner | QFile::WriteOwner));
}

// A box file with its one sealed token and the checksum of the frame that
// holds it blanked: sealing takes a fresh nonce on every write.
QByteArray kmWithoutSealedToken(QByteArray file) {
  const QByteArray prefix = AccessTokenProtector::kPrefix.toLatin1();
  const qsizetype at = file.indexOf(prefix);
  // A missing prefix gives -1 and is caught by the same test as a position with no room for the
  // length before it. A second match means that more than one token was stored.
  if (at < 4 || file.indexOf(prefix, at + 1) >= 0) return "<not one sealed token>";
  // A text is stored as a 4-byte little-endian length followed by its bytes, so the length sits
  // right before the prefix.
  const auto length = qsizetype(qFromLittleEndian<quint32>(file.constData() + at - 4));
  // Only the frame's 4-byte CRC may follow the token. With the prefix at 100 and a length of 60,
  // the token ends at 160 and the file must be 164 bytes long.
  if (at + length + 4 != file.size()) return "<the sealed token is not in the last frame>";
  // The prefix and the length stay as they are, so a changed scheme or a token of another size
  // still shows up in the comparison.
  for (qsizetype i = at + prefix.size(); i < at + length; ++i) file[i] = '*';
  for (qsizetype i = file.size() - 4; i < file.size(); ++i) file[i] = 0;
  return file;
}

}  // namespace

class KestoManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartFiles() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start().has_value());
    QVERIFY(run->isStarted());

    QStringList expected;
    // Files carry the box's name in lower case, so "keyValueBox" becomes keyvaluebox.kesto and
    // keyvaluebox.lock. The list is sorted because the folder is read in name order.
    for (const QString& box : KestoManager::boxNames()) expected << box.toLower() + ".kesto" << box.toLower() + ".lock";
    expected.sort();
    QCOMPARE(QDir(run.database()).entryList(QDir::Files, QDir::Name), expected);
    for (const QString& box : KestoManager::boxNames()) {
      QCOMPARE(kmRead(run.file(box.toLower() + ".lock")), QByteArray(R"({"isolated":false})"));
      const QByteArray content = kmRead(run.file(box.toLower() + ".kesto"));
      if (box == "keyValueBox")
        QCOMPARE(storetest::spaced(content), storetest::spaced(storetest::hex(kKmFirstStartBytes)));
      else
        QCOMPARE(content, QByteArray());
    }
    // No key is made before a token is kept.
    QVERIFY(!QFile::exists(root.filePath("config/token.key")));
    QCOMPARE(run->getValue("kTemplateSizeHistory"), KestoValue(QStringList()));
    QCOMPARE(run->getUserModel(), UserModel::empty());
    QCOMPARE(run->getUserModel().isSubscribe, qint64(0));
  }

  void noDataFolderNoStore() {
    // The program's file tool before start-up has named its folders.
    const FileTool configured = fileTool();
    // fileTool() gives access to one object shared by the whole process, so it is swapped for an
    // unconfigured one. The guard below puts the old one back even when a check ends the test
    // early.
    fileTool() = FileTool();
    const auto restore = qScopeGuard([&configured] { fileTool() = configured; });
    kesto::KestoImpl store;
    KestoManager m(store);
    const std::optional<KestoStartError> error = ztest::runTask(m.initDB());
    QVERIFY(error.has_value());
    QCOMPARE(error->kind, KestoStartError::Kind::fileSystem);
    QCOMPARE(error->toString(), QStringLiteral("The box store (Database) cannot be read or written: "
                                               "the application data folder is not set"));
    QVERIFY(!m.isStarted());
  }

  // A store folder that cannot be made is reported with the folder the
  // system refused and its own errno (here a file stands in the way).
  void storeFolderThatCannotBeMade() {
    QTemporaryDir root;
    QFile blocker(root.filePath("data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    KmRun run(root.path());
    const std::optional<KestoStartError> error = run.start();
    QVERIFY(error.has_value());
    QCOMPARE(error->kind, KestoStartError::Kind::fileSystem);
    // The store wanted data/Database, but the path reported is the part that is really in the way.
    QCOMPARE(error->osPath, root.filePath("data"));
    QCOMPARE(error->osError, ENOTDIR);
    QVERIFY2(error->detail.contains("Not a directory"), qPrintable(error->detail));
  }

  void laterStartsKeepTheEntry() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    QVERIFY(kmDone(run->addKeyValue("kTemplateSizeHistory", KestoValue(QStringList{"50x30"}))));
    // Taken after the entry was changed. A start that wrote its default again would add a frame
    // and make the file grow, even if the value came out right.
    const qint64 size = QFileInfo(run.file("keyvaluebox.kesto")).size();
    QVERIFY(!run.start());
    QCOMPARE(run->getValue("kTemplateSizeHistory"), KestoValue(QStringList{"50x30"}));
    QCOMPARE(QFileInfo(run.file("keyvaluebox.kesto")).size(), size);
  }

  void templates() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    KestoManager& m = *run;
    const TemplateModel t = boxfixture::fullTemplate("f1");

    // A template is kept under its local directory name, so one without a name is refused. Such a
    // write is not accepted, and waiting for it gives false instead of hanging.
    const KestoWrite refused = m.addTemplateModel(t.copyWith({.localDirectoryName = QString()}));
    QVERIFY(!refused.accepted());
    QVERIFY(!kmDone(refused));
    QVERIFY(!m.addTemplateHistoryModel(t.copyWith({.localDirectoryName = QString()})).accepted());
    QVERIFY(m.getAllTemplateModel().isEmpty());
    QVERIFY(m.getAllTemplateHistoryModel().isEmpty());

    QStringList lines;
    // Only warnings are collected, the level at which a successful write is logged. The sink
    // refers to a local list and so has to be removed before the test ends.
    LLog::setSink([&lines](LogLevel level, const QString& line) {
      if (level == LogLevel::warning) lines << line;
    });
    const KestoWrite notThere = m.updateTemplateModel(t);
    // Updating needs an existing entry: an unknown template is refused, not added, and nothing is
    // logged.
    QVERIFY(!notThere.accepted());
    QVERIFY(!m.checkHasTemplateModel("f1"));
    QVERIFY(lines.isEmpty());

    const KestoWrite added = m.addTemplateModel(t);
    QVERIFY(added.accepted());
    QCOMPARE(m.getTemplateModel("f1"), t);  // memory before the file
    QVERIFY(lines.isEmpty());               // success is told once the file has it
    QVERIFY(kmDone(added));
    LLog::setSink({});
    QCOMPARE(lines, QStringList{QStringLiteral("【kesto】添加模型成功 addTemplateModel = ") + t.toString()});
    QVERIFY(kmDone(m.updateTemplateModel(t.copyWith({.name = QStringLiteral("Renamed")}))));
    QCOMPARE(m.getTemplateModel("f1").name, QStringLiteral("Renamed"));
    // Asking for a missing model throws, while checkHasTemplateModel above answers false for it.
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, m.getTemplateModel("nothing"));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, m.getTemplateHistoryModel("nothing"));
    QVERIFY(kmDone(m.addTemplateModel(boxfixture::fullTemplate("e0"))));
    QStringList order;
    for (const TemplateModel& x : m.getAllTemplateModel()) order << x.localDirectoryName;
    // "e0" was added last but comes first: the list follows the order of the keys, not of the
    // writes.
    QCOMPARE(order, QStringList({"e0", "f1"}));
    QVERIFY(kmDone(m.deleteTemplateModel(t)));
    QVERIFY(!m.checkHasTemplateModel("f1"));

    QVERIFY(kmDone(m.addTemplateShareModel(t)));
    QCOMPARE(m.getAllTemplateShareModel(), QList<TemplateModel>{t});
    QVERIFY(kmDone(m.deleteTemplateShareModel(t)));
    QVERIFY(m.getAllTemplateShareModel().isEmpty());
  }

  void backupTexts() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    const TemplateModel t = boxfixture::fullTemplate("f1");
    QVERIFY(kmDone(run->addTemplateModel(t)));
    const auto texts = run->convertModelToJsonString();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].first, QStringLiteral("f1"));
    QCOMPARE(texts[0].second, templateModelToJson(t));
    // Members may hold the text or the object itself.
    const QString backup = QStringLiteral(R"({"f1":%1,"f2":%2})")
                               .arg(writeCompactJsonText(rec::Json(texts[0].second.toStdString())), texts[0].second);
    // "f1" holds the model's JSON as a quoted text and "f2" holds it as a nested object. Both must
    // give a model, in the order of the members.
    const auto restored = KestoManager::convertJsonToMapModel(backup);
    QCOMPARE(restored.size(), 2);
    QCOMPARE(restored[1].first, QStringLiteral("f2"));
    QCOMPARE(restored[0].second, templateModelFromJson(templateModelToJson(t)));
    // The top level must be an object, so an array is refused. In the next line the member is
    // readable JSON but lacks what a model needs.
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, KestoManager::convertJsonToMapModel("[]"));
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, KestoManager::convertJsonToMapModel(R"({"a":"{}"})"));
  }

  void labelSizeKeys_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("paperCode");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("key");
    // The expected keys are fixed values on purpose: if they came out differently, sizes already
    // stored would no longer be found under their keys. A paper code is used as the key itself.
    // Without one the key is 32 hexadecimal digits, and it differs between the two devices.
    QTest::newRow("no paper code") << "D" << "" << 30.0 << "5ceb3f7ea7214f04f8bf1326326be68c";
    QTest::newRow("non-Latin device") << "打印机 A" << "" << 30.0 << "c94ff11a06896912d81f2672a0e24c29";
    QTest::newRow("paper code") << "D" << "P-50x30" << 30.0 << "P-50x30";
  }
  void labelSizeKeys() {
    QFETCH(QString, device);
    QFETCH(QString, paperCode);
    QFETCH(double, height);
    QFETCH(QString, key);
    TemplateModel t = makeTemplateModel("L");
    t.device = device;
    t.paperCode = paperCode;
    t.paperType = 1;
    t.width = 50;
    t.height = height;
    t.rotation = 0;
    QCOMPARE(KestoManager::saveKey(t), key);
  }

  void labelSizesShareAnEntry() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    TemplateModel a = makeTemplateModel("first");
    a.device = "D";
    // Only the name differs, and the name is not part of the key. The second write therefore
    // replaces the first, leaving one entry called "second".
    TemplateModel b = a.copyWith({.name = QStringLiteral("second")});
    QVERIFY(kmDone(run->addLastOpenLabelModel(a)));
    QVERIFY(kmDone(run->addLastOpenLabelModel(b)));
    const auto sizes = run->getAllLastOpenLabelModel();
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes[0].name, QStringLiteral("second"));
  }

  void printerModels() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    KestoManager& m = *run;
    QVERIFY(!m.getLastUsePrinter().has_value());
    // An empty list counts as a successful write but adds no frame, which the file size of 0 below
    // confirms.
    const KestoWrite none = m.addPrinterInfoModels({});
    QVERIFY(none.accepted());
    QVERIFY(kmDone(none));
    QVERIFY(m.getAllPrinterInfoModels().isEmpty());
    QCOMPARE(QFileInfo(run.file("printerbox.kesto")).size(), 0);

    const auto a = boxfixture::fullPrinter("A");
    const auto b = boxfixture::fullPrinter("B");
    // Set before the models are added, yet the list below still ends with it, so its place does
    // not depend on the order of the calls.
    QVERIFY(kmDone(m.setLastUsePrinter(b)));
    QVERIFY(kmDone(m.addPrinterInfoModels({a, b})));
    QCOMPARE(m.getLastUsePrinter(), std::optional<PrinterInfoModel>(b));
    QCOMPARE(m.getAllPrinterInfoModels(), (QList<PrinterInfoModel>{a, b, b}));
  }

  void lastOpenAndSpreadsheets() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    KestoManager& m = *run;
    const LastOpenModel e = boxfixture::fullLastOpen();
    QVERIFY(kmDone(m.addLastOpenModel(e)));
    QVERIFY(m.checkHasLastOpenModel(e.kestoID));
    QCOMPARE(m.getLastOpenModel(e.kestoID), e);
    QVERIFY(kmDone(m.deleteLastModel(e.kestoID)));
    QVERIFY(m.getAllLastOpenModel().isEmpty());
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, m.getLastOpenModel(e.kestoID));

    const CloudExcelItem c = boxfixture::fullExcel();
    QVERIFY(kmDone(m.addExcelItem(c)));
    QCOMPARE(m.getCloudExcelItem(c.kestoId), c);
    QCOMPARE(m.getAllExcelItemModel(), QList<CloudExcelItem>{c});
    QVERIFY(kmDone(m.deleteExcelItem(c.kestoId)));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, m.getCloudExcelItem(c.kestoId));
  }

  void histories() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    KestoManager& m = *run;
    QVERIFY(ztest::runTask(m.addMaterial(boxfixture::fullMaterial("551"))));
    QCOMPARE(m.getMaterialDataModel("551"), boxfixture::fullMaterial("551"));
    QVERIFY(ztest::runTask(m.deleteMaterial("551")));
    QVERIFY(m.getAllMaterialDataModel().isEmpty());

    QVERIFY(ztest::runTask(m.addResource(boxfixture::fullResource(7, true))));
    // The same id as the line before with the other flag: the two are separate entries. Deleting
    // (7, true) further down must leave (7, false) in place.
    QVERIFY(ztest::runTask(m.addResource(boxfixture::fullResource(7, false))));
    QVERIFY(ztest::runTask(m.addResource(boxfixture::fullResource(9, true))));
    QCOMPARE(m.getAllResourceModel(true).size(), 2);
    QCOMPARE(m.getAllResourceModel(false), QList<ResourceItem>{boxfixture::fullResource(7, false)});
    QVERIFY(ztest::runTask(m.deleteResource(7, true)));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, m.getResourceModel(7, true));
    QCOMPARE(m.getResourceModel(7, false), boxfixture::fullResource(7, false));
    QCOMPARE(m.getAllResourceModel(true), QList<ResourceItem>{boxfixture::fullResource(9, true)});
  }

  void userAndPreferenceViews() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    KestoUserModelBox users(*run);
    const UserModel u = boxfixture::fullUser();
    users.updateUserModel(u);
    QCOMPARE(users.getUserModel(), u);
    // The view's call gives the test nothing to wait for. Writing the same user through the
    // manager does, so the file is known to hold it when it is searched for the plain token.
    QVERIFY(kmDone(run->updateUserModel(u)));
    QVERIFY(!kmRead(run.file("usermodelbox.kesto")).contains(u.accessToken.toUtf8()));
    users.deleteUserModel();
    QCOMPARE(users.getUserModel(), UserModel::empty());

    KestoKeyValueStore prefs(*run);
    QVERIFY(!prefs.hasValue("key_select_lang"));
    prefs.addKeyValue("key_select_lang", "fr");
    QVERIFY(prefs.hasValue("key_select_lang"));
    QCOMPARE(prefs.getValue("key_select_lang"), QStringLiteral("fr"));
    QCOMPARE(run->getValue("key_select_lang"), KestoValue("fr"));
    QCOMPARE(prefs.getValue("kTemplateSizeHistory"), QString());  // a list, not a text
  }

  // A write that does not reach the file is not reported as done, and the
  // box forgets it.
  void failedWritesAreReported() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    const QString target = run.file("templatebox.kesto");
    // Only writes to the template box fail, as on a full disk. Other boxes are not affected, which
    // the material written below shows.
    kesto::KestoFileFaults::set([target](kesto::KestoFileOp op, const QString& path) {
      return op == kesto::KestoFileOp::Write && path == target ? ENOSPC : 0;
    });
    QStringList successes;
    LLog::setSink([&successes](LogLevel, const QString& line) {
      if (line.contains(QStringLiteral("添加模型成功"))) successes << line;
    });
    const KestoWrite w = run->addTemplateModel(boxfixture::fullTemplate("f1"));
    // Accepted only says that the model was valid and taken into memory. The failure is known once
    // the write has been awaited.
    QVERIFY(w.accepted());
    const bool written = kmDone(w);
    // Copied now because the material's write below logs a success of its own.
    const QStringList whileRefused = successes;
    const bool material = ztest::runTask(run->addMaterial(boxfixture::fullMaterial()));
    // Cleared before the first check, since a failing check returns at once and would leave the
    // fault in place for later tests.
    kesto::KestoFileFaults::set({});
    QVERIFY(!written);
    QVERIFY(!run->checkHasTemplateModel("f1"));
    QCOMPARE(whileRefused, QStringList());
    QVERIFY(material);
    QVERIFY(kmDone(run->addTemplateModel(boxfixture::fullTemplate("f1"))));
    LLog::setSink({});
    QCOMPARE(successes.size(), 2);  // the material, then the template once written
    QVERIFY(successes.back().contains(QStringLiteral("addTemplateModel")));
  }

  void boxHeldByAnotherProcess() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(!run.start());
    QVERIFY(kmDone(run->addTemplateModel(boxfixture::fullTemplate("f1"))));
    // This process has to give up its own lock first, or the holder could not get it.
    run.stop();
    const QByteArray before = kmRead(run.file("templatebox.kesto"));

    KmLockHolder holder;
    QVERIFY(holder.hold(run.file("templatebox.lock")));
    const std::optional<KestoStartError> error = run.start();
    // Let go before the checks, so that a failing one does not matter for the lock.
    holder.letGo();

    QVERIFY(error.has_value());
    QCOMPARE(error->kind, KestoStartError::Kind::locked);
    QCOMPARE(error->boxName, QStringLiteral("templateBox"));
    QCOMPARE(error->path, run.file("templatebox.kesto"));
    QVERIFY2(error->toString().startsWith(R"(The box "templateBox" ()" + run.file("templatebox.kesto") +
                                          ") is open in another process: "),
             qPrintable(error->toString()));
    QVERIFY(!run->isStarted());
    QCOMPARE(kmRead(run.file("templatebox.kesto")), before);
    // After a refused start the boxes may not be used: reading one throws instead of returning an
    // empty list that looks like lost data.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, run->getAllTemplateModel());

    // Once the other process is gone the store starts with everything.
    QVERIFY(!run.start());
    QCOMPARE(run->getTemplateModel("f1"), boxfixture::fullTemplate("f1"));
  }

  void undecodableRecord() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(kmStoreWithAForeignPrinter(run));
    const QByteArray before = kmRead(run.file("printerbox.kesto"));

    const std::optional<KestoStartError> error = run.start();
    QVERIFY(error.has_value());
    QCOMPARE(error->kind, KestoStartError::Kind::damaged);
    QCOMPARE(error->boxName, QStringLiteral("PrinterBox"));
    // The frame itself is well formed, so the fault appears only when its value is decoded. That
    // refuses the whole start, although the model before it is readable, rather than dropping the
    // record.
    QCOMPARE(error->detail, QStringLiteral("TypeError: PrinterInfoModel: field 44 (deviceName) is required"));
    run.stop();
    QCOMPARE(kmRead(run.file("printerbox.kesto")), before);
    QVERIFY(run.start().has_value());  // still refused, still untouched
    run.stop();
    QCOMPARE(kmRead(run.file("printerbox.kesto")), before);
  }

  // The boxes open side by side; with two that cannot be opened, the start
  // names the first of them in the boxes' order, whichever failed first.
  void firstFailingBoxIsNamed() {
    QTemporaryDir root;
    KmRun run(root.path());
    QVERIFY(kmStoreWithAForeignPrinter(run));

    // Now two boxes fail for different reasons: templateBox is locked and PrinterBox cannot be
    // decoded. templateBox comes first in the order and must be the one named.
    KmLockHolder holder;
    QVERIFY(holder.hold(run.file("templatebox.lock")));
    const std::optional<KestoStartError> locked = run.start();
    holder.letGo();
    QVERIFY(locked.has_value());
    QCOMPARE(locked->kind, KestoStartError::Kind::locked);
    QCOMPARE(locked->boxName, QStringLiteral("templateBox"));

    // With the lock gone, the damaged box further down is the one named.
    const std::optional<KestoStartError> damaged = run.start();
    QVERIFY(damaged.has_value());
    QCOMPARE(damaged->kind, KestoStartError::Kind::damaged);
    QCOMPARE(damaged->boxName, QStringLiteral("PrinterBox"));
  }

  void restartKeepsEverything() {
    QTemporaryDir root;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKmChildEnv, root.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same program again for a single test function. A separate process shows that the
    // records come from the files and not from anything left in memory.
    child.start(QCoreApplication::applicationFilePath(), {"KestoManagerTest", "childWrites"});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // The exit code is not enough: had childWrites skipped itself for want of the folder, the
    // child would also end with 0.
    QVERIFY2(output.contains("PASS   : KestoManagerTest::childWrites()"), output.constData());

    KmRun run(root.path());
    QVERIFY(!run.start());
    kmCheckEverything(*run);
    QVERIFY(!kmRead(run.file("usermodelbox.kesto")).contains(boxfixture::fullUser().accessToken.toUtf8()));
  }

  // A store written by an earlier version opens with every record as it was
  // written, and this version writes the same records to the same bytes.
  void storeOfAnEarlierVersion() {
    QTemporaryDir earlier;
    kmCopyEarlierStore(earlier.path());
    // The checks inside a helper return only from the helper, so the test has to ask whether one
    // failed before it goes on.
    if (QTest::currentTestFailed()) return;
    {
      KmRun run(earlier.path());
      QVERIFY(!run.start());
      kmCheckEverything(*run);
      if (QTest::currentTestFailed()) return;
    }
    QTemporaryDir now;
    {
      // The run ends with this block, which finishes its pending work and closes the boxes before
      // their files are compared.
      KmRun run(now.path());
      QVERIFY(!run.start());
      kmWriteEverything(*run);
    }
    const QDir written(now.path() + "/data/Database");
    const QStringList files = written.entryList({"*.kesto"}, QDir::Files);
    QCOMPARE(files.size(), KestoManager::boxNames().size());
    for (const QString& file : files) {
      const QByteArray before = kmRead(QString::fromUtf8(kKmEarlierStore) + "/Database/" + file);
      const QByteArray after = kmRead(written.filePath(file));
      // The sealed token differs on each write, so in this box it is masked on both sides along
      // with its CRC. The other boxes must match to the byte.
      if (file == u"usermodelbox.kesto")
        QCOMPARE(storetest::spaced(kmWithoutSealedToken(after)), storetest::spaced(kmWithoutSealedToken(before)));
      else
        QVERIFY2(after == before,
                 qPrintable(file + ":\n" + storetest::spaced(after) + "\n" + storetest::spaced(before)));
    }
  }

  // Runs only as the first process of restartKeepsEverything.
  void childWrites() {
    const QString root = qEnvironmentVariable(kKmChildEnv);
    // An ordinary run of all tests also reaches this function, and without a folder it has nothing
    // to write to.
    if (root.isEmpty()) QSKIP("the writing process of restartKeepsEverything");
    KmRun run(root);
    QVERIFY(!run.start());
    kmWriteEverything(*run);
  }
};

ZANTRO_TEST(KestoManagerTest)
#include "test_kesto_manager.moc"

// The tests of the store run with the kinds of the layers below the pages.
ZANTRO_TEST_KINDS(ztest::useModelLayerKinds)
