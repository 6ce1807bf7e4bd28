/*
 * Saves templates from open boards and checks what is left in the folders, in the box files and in
 * the open document. The save tests set up TempBoxes first and open the board on it, then run the
 * save coroutine on virtual time, either to its end with driveTask or step by step with
 * advanceUntil. Failures are caused by a plain file standing where a folder belongs, or by a fault
 * hook on box writes that is shared by the whole process and must be cleared again. After a
 * failure the tests look for leftovers as well as for the reported kind. The last tests fetch a
 * preview picture by address and check what is refused and what times out.
 */
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/model/model_make_tool.h"
#include "app/model/template_files.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/template_settings.h"
#include "app/store/engine/kesto_file.h"
#include "edit_state_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace estest;

namespace {

// Moves an element and lets the step be recorded.
void saveChange(EditAllRibbon& list) {
  editStep(list, [&] { list.state().front()->location().updateDX(8); });
  // Advancing by 0 runs what is already due and leaves the virtual time where it is.
  AppTimer::instance().advance(0);
}

}  // namespace

class EditSaveTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void savesANewTemplate() {
    // Provides the layer on which the loading mark and the toasts are looked up below.
    ztest::LayerWindow window;
    TempBoxes boxes;
    QVERIFY(boxes.started);
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    RecordingBoardView view;
    board.setView(&view);
    saveChange(*board.allRibbon());
    QVERIFY(board.record()->isDirty());

    const qint64 start = AppTimer::instance().virtualNow();
    bool ok = false, done = false;
    // The save is wrapped so that it can be watched while it runs. The lambda has to outlive the
    // task, because its captures live in the lambda object and not in the coroutine.
    auto run = [&]() -> QCoro::Task<void> {
      ok = co_await board.saveTemplate({}, {});
      done = true;
    };
    // A QCoro task runs at once up to its first suspension, so the loading mark can be checked on
    // the next line without advancing the clock.
    auto task = run();
    QVERIFY(window.layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QString folder;
    // The save picks the folder name, so the name is read again at each poll, and the file is
    // looked for only once there is a name.
    QVERIFY(advanceUntil([&] {
      folder = board.getLastState().localDirectoryName;
      return !folder.isEmpty() && QFile::exists(QDir(boxes.templateDir()).filePath(folder + "/template.json"));
    }));
    // Measured in virtual time, so the speed of the machine plays no part. The lower bound catches
    // a write before the waiting is over, the upper one a second wait: 1500 passes, 1600 does not.
    const qint64 writtenAt = AppTimer::instance().virtualNow() - start;
    QVERIFY2(writtenAt >= 1500 && writtenAt < 1600, qPrintable(QString::number(writtenAt)));  // capture, then 1 s
    // The file is there before the coroutine has returned, so ok may be read only after this
    // second wait.
    QVERIFY(advanceUntil([&] { return done; }));
    QVERIFY(ok);

    QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(folder).hasMatch());
    QVERIFY(boxes.kesto().checkHasTemplateModel(folder));
    const QDir dir(QDir(boxes.templateDir()).filePath(folder));
    const rec::Json json = rec::parseJson(QString::fromUtf8(readAll(dir.filePath("template.json"))));
    // Fixes the number of keys in template.json: a field added to the format or dropped from it
    // fails here and needs this number changed with it.
    QCOMPARE(int(json.size()), 27);
    QCOMPARE(json["version"].get<int>(), 6);
    // The JSON carries no picture; the preview lies beside it as preview.png.
    QCOMPARE(json["preview"].get<std::string>(), std::string());
    // The raw text is checked too, because parsing hides how the number and the spacing were
    // written.
    QVERIFY(QString::fromUtf8(readAll(dir.filePath("template.json"))).contains("\"version\":6"));
    const QImage preview(dir.filePath("preview.png"));
    QCOMPARE(preview.size(), QSize(320, 240));
    // The last pixel of a 320 by 240 picture is (319, 239). Two opposite corners must be clear and
    // the middle opaque, so a blank picture fails as well as one filled to the edges.
    QCOMPARE(qAlpha(preview.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(preview.pixel(319, 239)), 0);
    QCOMPARE(qAlpha(preview.pixel(160, 120)), 255);
    QCOMPARE(view.captures, 1);
    QVERIFY(!board.record()->isDirty());
    QVERIFY(!window.layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QVERIFY(toastKeys(window.layer).contains("tips_saveSuccess"));

    // A second save replaces the record under the same name.
    saveChange(*board.allRibbon());
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    QCOMPARE(board.getLastState().localDirectoryName, folder);
    // Still one record, since the folder name is the key under which the first save stored it.
    QCOMPARE(boxes.kesto().getAllTemplateModel().size(), 1);
  }

  void saveAsCopiesTheOldFolderFirst() {
    ztest::LayerWindow window;
    TempBoxes boxes;
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    const TemplateModel first = board.getLastState();
    const QString oldDir = QDir(boxes.templateDir()).filePath(first.localDirectoryName);
    // The template holds only a text and does not name this picture. Its arrival in the new folder
    // shows that the folder is copied whole, not just the files in use.
    QFile pic(oldDir + "/pic.png");
    QVERIFY(pic.open(QIODevice::WriteOnly));
    pic.write("picture");
    pic.close();

    const TemplateModel copy = driveTask(board.templateViewModel()->saveTemplateToDB(
                                             {.allRibbonProvider = board.allRibbon(), .newName = "copy"}))
                                   .value();
    QCOMPARE(copy.name, QStringLiteral("copy"));
    // The copy is a record of its own: id 0, a new localUUID and a new folder.
    QCOMPARE(copy.id, 0);
    QVERIFY(copy.localUUID != first.localUUID);
    QVERIFY(copy.localDirectoryName != first.localDirectoryName);
    const QString newDir = QDir(boxes.templateDir()).filePath(copy.localDirectoryName);
    QCOMPARE(readAll(newDir + "/pic.png"), QByteArray("picture"));
    QVERIFY(QFile::exists(newDir + "/template.json"));
    // The old record keeps its name, while the open document goes over to the copy, as the next
    // check shows.
    QCOMPARE(boxes.kesto().getTemplateModel(first.localDirectoryName).name, first.name);
    QCOMPARE(board.getLastState().localUUID, copy.localUUID);
  }

  // Every file a template names follows its folder: a picture, its crop, a
  // local frame and clip-art, the background picture. After a save-as, a
  // print-history copy of the copy and a save of a copy that still names its
  // original's files, each record (box and template.json alike) names only
  // files of its own folder, each there with its content, also once the
  // original is gone.
  void namesFollowTheFolder_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("save-as") << "save-as";
    QTest::newRow("print-history copy") << "history";
    QTest::newRow("save of a copy naming its original") << "older copy";
  }
  void namesFollowTheFolder() {
    QFETCH(QString, step);
    TempBoxes boxes;
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    const QString origin = QDir(boxes.templateDir()).filePath(board.getLastState().localDirectoryName);
    // One file lies in a subfolder, so the relative path crop/pic-crop.png has to survive each
    // copy and not just the file name.
    const QStringList files{"pic.png", "crop/pic-crop.png", "frame.png", "clip.png", "bg.png"};
    for (const QString& f : files) {
      QDir().mkpath(QFileInfo(origin + "/" + f).absolutePath());
      QFile out(origin + "/" + f);
      QVERIFY(out.open(QIODevice::WriteOnly));
      // The content is the file's own relative path, so a file that ends up under the wrong name
      // is found by the last check.
      out.write("bytes of " + f.toUtf8());
    }
    // The data goes in as dumped text inside the outer JSON, so the file names lie one level
    // deeper and have to be rewritten there. They are absolute paths into the original's folder.
    const auto element = [&](int type, const QString& file, int position) {
      const nlohmann::ordered_json data = {
          {"x", 1}, {"y", 1}, {"width", 5}, {"height", 5}, {"imageSrc", (origin + "/" + file).toStdString()}};
      return nlohmann::ordered_json{{"type", type}, {"data", data.dump()}, {"position", position}};
    };
    const nlohmann::ordered_json list =
        nlohmann::ordered_json::array({element(7, "pic.png", 0), element(7, "crop/pic-crop.png", 1),
                                       element(4, "frame.png", 2), element(6, "clip.png", 3)});
    const QString ribbons = QString::fromStdString(list.dump());
    EditTemplateViewModel* vm = board.templateViewModel();
    // Only the template model gets these elements; the board's own list still holds the single
    // text. That is why the saves below pass ribbonData and not a ribbon provider.
    vm->updateModel(vm->getLastState().copyWith({.ribbonData = ribbons, .bgColorImgStr = origin + "/bg.png"}));

    TemplateModel made;
    QString own;
    if (step == "older copy") {
      // A copy as saves once left it: the files in its own folder, the
      // names into the original's.
      TemplateModel older = vm->getLastState().copyWith({.name = "older", .localDirectoryName = randomSHA1()});
      own = QDir(boxes.templateDir()).filePath(older.localDirectoryName);
      // The files go over first and the model after them, so the open document has a filled folder
      // of its own while its names still point into the original's.
      QVERIFY(bool(driveTask(FileToolEX::copyDirectory(origin, own))));
      QFile::remove(own + "/frame.png");  // one the copy lacks: taken from the original
      vm->updateModel(older);
      // Without newName this is a plain save into own. It has to turn the names round and fetch
      // the missing frame.png from the original.
      made = driveTask(vm->saveTemplateToDB({.ribbonData = ribbons})).value();
    } else {
      made = driveTask(vm->saveTemplateToDB({.ribbonData = ribbons, .newName = "copy"})).value();
      own = QDir(boxes.templateDir()).filePath(made.localDirectoryName);
      if (step == "history") {
        // The save-as has moved the open document to the copy, so the history entry is a copy of
        // that copy.
        QVERIFY(driveTask(vm->saveTemplateHistoryToDB(QByteArray("png"), 1, QStringLiteral("P1"))));
        const QList<TemplateModel> history = boxes.kesto().getAllTemplateHistoryModel();
        QCOMPARE(history.size(), 1);
        made = history[0];
        own = QDir(boxes.historyDir()).filePath(made.localDirectoryName);
      }
    }
    // Removed before the checks, so a name that still points there finds no file to read.
    QVERIFY(QDir(origin).removeRecursively());  // the original goes
    const TemplateModel stored = step == "history" ? made : boxes.kesto().getTemplateModel(made.localDirectoryName);
    QCOMPARE(stored, made);
    QCOMPARE(templateModelFromJson(QString::fromUtf8(readAll(own + "/template.json"))).ribbonData, made.ribbonData);
    QCOMPARE(templateNamesOutside(made, own, {}), QStringList());
    QStringList named = templateFileReferences(made);
    // Sorted on both sides, as the order in which the references are listed does not matter here.
    named.sort();
    QStringList want;
    for (const QString& f : files) want << own + "/" + f;
    want.sort();
    QCOMPARE(named, want);
    // Taken relative to own, the path gives the content back: own/crop/pic-crop.png must hold
    // "bytes of crop/pic-crop.png".
    for (const QString& name : named) QCOMPARE(readAll(name), "bytes of " + QDir(own).relativeFilePath(name).toUtf8());
  }

  void failedSaveIsReportedAndKeepsTheChanges_data() {
    QTest::addColumn<bool>("boxRefuses");
    QTest::newRow("the template folder cannot be made") << false;
    QTest::newRow("the box file refuses the write") << true;
  }
  void failedSaveIsReportedAndKeepsTheChanges() {
    QFETCH(bool, boxRefuses);
    ztest::LayerWindow window;
    TempBoxes boxes;
    // The fault hook outlives the test function, and a failed QVERIFY returns early. The guard
    // clears the hook on each way out, so the next test does not inherit it.
    const auto noFaults = qScopeGuard([] { kesto::KestoFileFaults::set({}); });
    QFile blocker(boxes.templateDir());
    if (boxRefuses) {
      // The hook answers with an error number, and 0 lets the operation through. Only writes to
      // the template box fail, so the folder and its files can still be written before the record
      // is refused.
      kesto::KestoFileFaults::set([](kesto::KestoFileOp op, const QString& path) {
        return op == kesto::KestoFileOp::Write && path.endsWith(QLatin1String("/templatebox.kesto")) ? ENOSPC : 0;
      });
    } else {  // a file stands where the folder goes
      // Opening succeeds only while there is no folder at this path, so the blocker must be placed
      // before the first save creates one.
      QVERIFY(blocker.open(QIODevice::WriteOnly));
      blocker.close();
    }
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    saveChange(*board.allRibbon());
    QVERIFY(!driveTask(board.saveTemplate({}, {})));
    // The changes must still count as unsaved, otherwise the board could be closed without a
    // question and lose them.
    QVERIFY(board.record()->isDirty());
    QVERIFY(!window.layer->isOpen(QString::fromLatin1(kLoadingTag)));
    const QStringList toasts = toastKeys(window.layer);
    QVERIFY(!toasts.contains("tips_saveSuccess"));
    QVERIFY(toasts.contains("tips_changeFailed"));
    // A save does nothing while another one runs, so a flag left on would block the second try
    // below.
    QVERIFY(!board.isSaving());
    if (boxRefuses) QVERIFY(boxes.kesto().getAllTemplateModel().isEmpty());

    // Once the cause is gone the same board saves.
    kesto::KestoFileFaults::set({});
    blocker.remove();
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    QVERIFY(!board.record()->isDirty());
    QCOMPARE(boxes.kesto().getAllTemplateModel().size(), 1);
  }

  // A save-as that fails at any step leaves things as they were: no new
  // folder, no record, the open board under its old name and folder, its
  // picture still in the original's folder (where its file still is).
  void failedSaveAsLeavesEverythingAsItWas_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<TemplateSaveFailure>("kind");
    QTest::newRow("the folder cannot be made") << "folder" << TemplateSaveFailure::folderNotMade;
    QTest::newRow("the original's folder cannot be copied") << "copy" << TemplateSaveFailure::filesNotCopied;
    QTest::newRow("the box refuses the write") << "box" << TemplateSaveFailure::boxRefused;
    QTest::newRow("the document closes during the save") << "closed" << TemplateSaveFailure::documentClosed;
  }
  void failedSaveAsLeavesEverythingAsItWas() {
    QFETCH(QString, step);
    QFETCH(TemplateSaveFailure, kind);
    TempBoxes boxes;
    const auto noFaults = qScopeGuard([] { kesto::KestoFileFaults::set({}); });
    // The folder and its picture are made by hand and no record is stored, which is why the box
    // must still be empty at the end.
    const QString folderName = randomSHA1();
    const QString origin = QDir(boxes.templateDir()).filePath(folderName);
    QVERIFY(QDir().mkpath(origin));
    QFile pic(origin + "/pic.png");
    QVERIFY(pic.open(QIODevice::WriteOnly));
    pic.write("picture");
    pic.close();
    TemplateModel t = labelTemplate({makeBaseImageModel(0, origin + "/pic.png", 5, 5)});
    t.localDirectoryName = folderName;
    // Held by pointer so that the "closed" row can destroy the board in the middle of the save.
    auto board = std::make_unique<OpenBoard>(t, EditGlobalScope::instance());
    const TemplateModel before = board->getLastState();
    // Asks the board anew at each call, so it must not be called once the board has been reset.
    const auto picture = [&] { return board->allRibbon()->state().front()->content()->pictureSource(); };
    QCOMPARE(picture(), origin + "/pic.png");

    // What stands in the way, and how it is taken away again.
    const QString away = boxes.templateDir() + ".away";
    std::function<void()> undo = [] {};
    if (step == "folder" || step == "copy") {
      // "folder" takes away the whole template folder, so no new one can be made in it. "copy"
      // takes away only this template's folder, so a new one can be made but there is nothing to
      // copy from.
      const QString moved = step == "folder" ? boxes.templateDir() : origin;
      QVERIFY(QDir().rename(moved, away));
      QFile blocker(moved);  // a file where the folder was
      QVERIFY(blocker.open(QIODevice::WriteOnly));
      blocker.close();
      // The paths are captured by value, as moved ends with this block. The blocking file goes
      // first, because the folder cannot be renamed back while its name is taken.
      undo = [moved, away] { QFile::remove(moved) && QDir().rename(away, moved); };
    } else if (step == "box") {
      kesto::KestoFileFaults::set([](kesto::KestoFileOp op, const QString& path) {
        return op == kesto::KestoFileOp::Write && path.endsWith(QLatin1String("/templatebox.kesto")) ? ENOSPC : 0;
      });
    }
    // The task has started but is not driven yet, so in the "closed" row the board goes away
    // between the first step of the save and its end.
    auto saving =
        board->templateViewModel()->saveTemplateToDB({.allRibbonProvider = board->allRibbon(), .newName = "copy"});
    if (step == "closed") board.reset();
    const TemplateSaveResult<TemplateModel> saved = driveTask(std::move(saving));
    // Everything is put back before the checks, since they look for the original under its usual
    // path.
    undo();
    kesto::KestoFileFaults::set({});

    QVERIFY(!saved);
    QCOMPARE(saved.kind(), kind);
    // The original's folder is the only one left, so a copy that was begun has been cleared away.
    QCOMPARE(QDir(boxes.templateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{t.localDirectoryName});
    QCOMPARE(readAll(origin + "/pic.png"), QByteArray("picture"));
    QVERIFY(boxes.kesto().getAllTemplateModel().isEmpty());
    // In the "closed" row there is no board left to ask.
    if (!board) return;
    QCOMPARE(board->getLastState(), before);
    QCOMPARE(picture(), origin + "/pic.png");
  }

  // A print-history copy or a library copy that cannot be stored leaves no
  // folder behind.
  void failedCopiesLeaveNoFolder_data() {
    QTest::addColumn<QString>("copy");
    QTest::newRow("print history") << "history";
    QTest::newRow("library copy") << "library";
  }
  void failedCopiesLeaveNoFolder() {
    QFETCH(QString, copy);
    TempBoxes boxes;
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    // Print history has a box file of its own. Only the box under test refuses writes, and the
    // hook is set after the first save so that this one succeeds.
    const QString box = copy == "history" ? "/templatehistorybox.kesto" : "/templatebox.kesto";
    const auto noFaults = qScopeGuard([] { kesto::KestoFileFaults::set({}); });
    kesto::KestoFileFaults::set([box](kesto::KestoFileOp op, const QString& path) {
      return op == kesto::KestoFileOp::Write && path.endsWith(box) ? ENOSPC : 0;
    });
    const QString folders = copy == "history" ? boxes.historyDir() : boxes.templateDir();
    // Taken after the first save, so in the library row the template's own folder is already in
    // the list.
    const QStringList before = QDir(folders).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (copy == "history") {
      const TemplateSaveResult<void> written =
          driveTask(board.templateViewModel()->saveTemplateHistoryToDB(QByteArray("png"), 1, QStringLiteral("P1")));
      QCOMPARE(written.kind(), TemplateSaveFailure::boxRefused);
    } else {
      // A separate view model is the source, and a failed copy must leave its state as it was.
      EditTemplateViewModel source(board.getLastState());
      const TemplateSaveResult<TemplateModel> copied = driveTask(copyTemplateToDB(source, QStringLiteral("B")));
      QCOMPARE(copied.kind(), TemplateSaveFailure::boxRefused);
      QCOMPARE(source.getLastState(), board.getLastState());
    }
    QCOMPARE(QDir(folders).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
    // The record of the first save is still there and no other has joined it.
    QCOMPARE(boxes.kesto().getAllTemplateModel().size(), 1);
    QVERIFY(boxes.kesto().getAllTemplateHistoryModel().isEmpty());
  }

  void changeDuringTheSaveStaysUnsaved() {
    TempBoxes boxes;
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    saveChange(*board.allRibbon());
    // second starts as true, so the check below passes only if the held save has answered false.
    bool done = false, second = true;
    auto run = [&]() -> QCoro::Task<void> {
      co_await board.saveTemplate({}, {});
      done = true;
    };
    auto task = run();
    // A held Ctrl+S: the second save does nothing while the first runs.
    second = driveTask(board.saveTemplate({}, {}));
    // Made while the first save is still running. If the end of that save cleared the dirty mark
    // regardless, this change would be lost unnoticed.
    saveChange(*board.allRibbon());
    QVERIFY(advanceUntil([&] { return done; }));
    QVERIFY(!second);
    QVERIFY(board.record()->isDirty());
    // The held save has not made a folder of its own.
    QCOMPARE(QDir(boxes.templateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
  }

  void foreignFolderNamesAreReplaced_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << "../../outside";
    // Forty hex digits, as in the names that saves make up, so the case of the letters is the only
    // thing wrong with it.
    QTest::newRow("upper case") << "ABCDEF0123456789ABCDEF0123456789ABCDEF01";
    QTest::newRow("absolute") << "/tmp/x";
  }
  void foreignFolderNamesAreReplaced() {
    QFETCH(QString, name);
    TempBoxes boxes;
    TemplateModel t = labelTemplate({});
    t.localDirectoryName = name;
    OpenBoard board(t, EditGlobalScope::instance());
    const TemplateModel saved = driveTask(board.templateViewModel()->saveTemplateToDB({})).value();
    QVERIFY(saved.localDirectoryName != name);
    QVERIFY(isTemplateFolderName(saved.localDirectoryName));
    QCOMPARE(QDir(boxes.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);  // Database, TemplateLocal
  }

  void writesPrintHistoryCopies() {
    TempBoxes boxes;
    OpenBoard board(labelTemplate({textAt(1, 1, 10, 3, 0)}), EditGlobalScope::instance());
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    const TemplateModel local = board.getLastState();
    // The file stays empty, because only its presence in the history folder is checked.
    QFile pic(QDir(boxes.templateDir()).filePath(local.localDirectoryName + "/pic.png"));
    QVERIFY(pic.open(QIODevice::WriteOnly));
    pic.close();
    QVERIFY(driveTask(board.templateViewModel()->saveTemplateHistoryToDB(QByteArray("png"), 3, QStringLiteral("P1"))));
    const QList<TemplateModel> history = boxes.kesto().getAllTemplateHistoryModel();
    QCOMPARE(history.size(), 1);
    QCOMPARE(history[0].localStorageType, 1);
    QCOMPARE(history[0].localHistoryPrintNum, 3);
    QCOMPARE(history[0].localHistoryPrintDevice, std::optional<QString>("P1"));
    QVERIFY(history[0].localUUID != local.localUUID);
    const QString dir = QDir(boxes.historyDir()).filePath(history[0].localDirectoryName);
    QVERIFY(QFile::exists(dir + "/pic.png"));
    // The preview holds the bytes handed to the call.
    QCOMPARE(readAll(dir + "/preview.png"), QByteArray("png"));
    // A history copy leaves the open document on its own record and folder, unlike a save-as.
    QCOMPARE(board.getLastState(), local);
  }

  void downloadsOnlyWebAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://127.0.0.1/p.png";
    QTest::newRow("no scheme") << "p.png";
  }
  void downloadsOnlyWebAddresses() {
    QFETCH(QString, url);
    QTemporaryDir dir;
    // A refused address has a kind of its own, apart from previewNotFetched, which stands for a
    // fetch that was tried.
    QCOMPARE(driveTask(downloadImage(dir.filePath("p.png"), url)).kind(), TemplateSaveFailure::addressRefused);
    QVERIFY(!QFile::exists(dir.filePath("p.png")));
  }

  void downloadsAPreviewWithATimeOut() {
    ztest::CloudDouble cloud;
    cloud.on("GET", "/p.png", ztest::CloudReply::raw("PNGDATA", 200, "image/png"));
    // This address does not answer, so only the time limit can end the download.
    cloud.on("GET", "/slow.png", ztest::CloudReply::never());
    QTemporaryDir dir;
    QVERIFY(driveTask(downloadImage(dir.filePath("p.png"), cloud.baseUrl() + "/p.png")));
    QCOMPARE(readAll(dir.filePath("p.png")), QByteArray("PNGDATA"));
    // The limit is 200 ms here; the call above passes none and uses the default.
    QCOMPARE(driveTask(downloadImage(dir.filePath("s.png"), cloud.baseUrl() + "/slow.png", 200)).kind(),
             TemplateSaveFailure::previewNotFetched);
    // A download that was given up leaves no empty or partial file under the target name.
    QVERIFY(!QFile::exists(dir.filePath("s.png")));
  }
};

ZANTRO_TEST(EditSaveTest)
#include "test_save.moc"
