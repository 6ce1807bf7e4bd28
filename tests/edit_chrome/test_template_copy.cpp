// A template copied into the local store under a new name, in temp boxes
// and real folders, with the view model that started it dropped at once.
#include "app/core/identifiers.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/template_settings.h"
#include "chrome_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QDirIterator>
#include <QRegularExpression>

using namespace estest;

namespace copytest {

// Every file under the folder, by relative path, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  // Hidden files count too, and subfolders are walked. Folders themselves are not listed, so an
  // empty subfolder leaves no trace in the result.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Keys are relative to the folder, so the maps of two different folders compare equal when
    // their contents match.
    files.insert(QDir(folder).relativeFilePath(path), readAll(path));
  }
  return files;
}

// Creates the parent folders as needed. False when the file can't be opened or takes fewer bytes
// than given.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace copytest

// Checks the copy three ways: the model handed back, the record in the store, and the files on
// disk.
class TemplateCopyTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:

  void copiesRecordAndFolder_data() {
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("folder with pictures") << true;
    QTest::newRow("no folder name") << false;
  }
  void copiesRecordAndFolder() {
    QFETCH(bool, withFolder);
    TempBoxes boxes;
    QVERIFY(boxes.started);
    TemplateModel a = labelTemplate({textAt(1, 1, 5, 3, 0)});
    a.name = QStringLiteral("A");
    // The id, storage type and local template id start out set, so the checks below can tell a
    // reset from a value that was never there.
    a.id = 812;
    a.version = 4;
    a.createTime = QStringLiteral("2024-01-02 03:04:05.006");
    a.bgColorImgStr = QStringLiteral("bg.png");
    a.localStorageType = 1;
    a.localTemplateID = 7;
    a.localDirectoryName = withFolder ? randomSHA1() : QString();
    const QString folderA = withFolder ? QDir(boxes.templateDir()).filePath(a.localDirectoryName) : QString();
    if (withFolder) {
      QVERIFY(copytest::writeFile(folderA + "/template.json", R"({"name":"A"})"));
      // The length 17 is the 16 written characters plus the literal's closing zero, so the file
      // holds a zero byte that the copy must keep.
      QVERIFY(copytest::writeFile(folderA + "/preview.png", QByteArray("\x89PNG\r\n\x1a\n-preview", 17)));
      // One level down, so a copy of the top folder alone would fail the comparison.
      QVERIFY(copytest::writeFile(folderA + "/pictures/bg.png", QByteArray(300, '\x07')));
    }
    // Taken before the copy starts, so it serves as the reference for both the new folder and the
    // untouched source.
    const QMap<QString, QByteArray> filesA = withFolder ? copytest::filesUnder(folderA) : QMap<QString, QByteArray>{};
    // The store keys templates by folder: one without stays a view model's.
    if (withFolder) QVERIFY(boxes.kesto().addTemplateModel(a).accepted());
    TempBoxes::settle();

    auto vm = std::make_unique<EditTemplateViewModel>(a);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The task gets the view model by reference and is still held here when that model is
    // destroyed, so whatever runs later must not reach back into it.
    QCoro::Task<TemplateSaveResult<TemplateModel>> copying = copyTemplateToDB(*vm, QStringLiteral("B"));
    vm.reset();  // the list drops its view model at once
    const TemplateModel b = driveTask(std::move(copying)).value();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    TempBoxes::settle();

    QCOMPARE(b.name, QStringLiteral("B"));
    QCOMPARE(b.id, 0);
    // Two above the source's 4.
    QCOMPARE(b.version, 6);
    QCOMPARE(b.localStorageType, 0);
    QVERIFY(!b.localTemplateID.has_value());
    QVERIFY(b.localUUID != a.localUUID);
    // A random (version 4) UUID in lower case without braces.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(b.localUUID)
                .hasMatch());
    QVERIFY(isTemplateFolderName(b.localDirectoryName));
    QVERIFY(b.localDirectoryName != a.localDirectoryName);
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)").match(b.updateTime).hasMatch());
    // Both ends are inclusive, as the whole copy may fit in one millisecond.
    QVERIFY(b.updateTimeStamp >= before && b.updateTimeStamp <= after);
    // Everything else is taken over.
    QCOMPARE(b.createTime, a.createTime);
    QCOMPARE(b.ribbonData, a.ribbonData);
    QCOMPARE(b.bgColorImgStr, a.bgColorImgStr);
    QCOMPARE(b.width, a.width);

    const QList<TemplateModel> stored = boxes.kesto().getAllTemplateModel();
    // Without a folder name the source was never added, so the copy stands alone.
    QCOMPARE(stored.size(), withFolder ? 2 : 1);
    const auto storedB =
        std::find_if(stored.begin(), stored.end(), [&](const TemplateModel& t) { return t.localUUID == b.localUUID; });
    QVERIFY(storedB != stored.end());
    QCOMPARE(*storedB, b);
    if (withFolder) {
      const auto storedA = std::find_if(stored.begin(), stored.end(),
                                        [&](const TemplateModel& t) { return t.localUUID == a.localUUID; });
      QVERIFY(storedA != stored.end());
      QCOMPARE(*storedA, a);
    }

    const QString folderB = QDir(boxes.templateDir()).filePath(b.localDirectoryName);
    // Checked on its own because a missing folder would also give an empty file map, and the row
    // without a source folder would then pass unnoticed.
    QVERIFY(QFileInfo(folderB).isDir());
    QCOMPARE(copytest::filesUnder(folderB), filesA);                  // byte for byte; empty without a source folder
    if (withFolder) QCOMPARE(copytest::filesUnder(folderA), filesA);  // the source stays
  }

 private:
};

ZANTRO_TEST(TemplateCopyTest)
#include "test_template_copy.moc"
