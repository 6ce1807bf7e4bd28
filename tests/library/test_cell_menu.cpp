/*
 * Checks what the entries of a template cell's right-click menu do, for local and cloud templates.
 * Some tests put the local grid in a window and work it with mouse events; others call
 * onLocalMenu() or onCloudMenu() directly with a template. Local templates are stored first and
 * the list is reloaded before a grid is built over it. The outcome is read from toasts, open
 * dialogs, the view models' changed signals and the requests that reached the cloud double. The
 * template name dialog is a shared hook: tests replace it, and cleanup() clears it after each one.
 */
#include "app/controls/paged_grid.h"
#include "app/core/file_tool.h"
#include "app/pages/library/cell_menu.h"
#include "app/pages/library/home_template_widget.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/print/print_panel.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>

using namespace libtest;

// Named (not file-local): the tests' lambdas capture it.
namespace libtest_menu {

// The local grid over a window, its first cell's menu opened by a real
// right-click.
struct LocalGridWindow {
  // Declared before the grid because the constructor builds the grid over window.root. The grid's
  // 1200 by 800 fits inside this size, so its cells can be reached by clicks in window
  // coordinates.
  ztest::LayerWindow window{QSize(1400, 900)};
  LocalTemplateListWidget* grid;
  explicit LocalGridWindow(TemplateLibraryScope& ref) {
    grid = localTemplateListWidget(ref, 1200, window.root.get());
    grid->setFixedHeight(800);
    grid->show();
  }
  // Returns null when the cell does not appear within ten seconds or its menu does not show, so
  // callers must check the result before using it.
  QMenu* openMenuOf(int index) {
    if (!QTest::qWaitFor([&] { return grid->cell(index) != nullptr; }, 10000)) return nullptr;
    TemplateCell* cell = grid->cell(index);
    // Sent to the native window, with the cell's centre mapped to root coordinates. Qt makes the
    // context menu event while dispatching a window's mouse input; a click sent straight to the
    // widget would deliver only the mouse events.
    QTest::mouseClick(window.root->windowHandle(), Qt::RightButton, {},
                      cell->mapTo(window.root.get(), cell->rect().center()));
    if (!QTest::qWaitFor([&] { return cell->openMenu() && cell->openMenu()->isVisible(); }, ::ztest::kWaitMs))
      return nullptr;
    return cell->openMenu();
  }
  // Chooses the entry of that title in the index-th cell's menu.
  bool choose(int index, const QString& title) {
    // Entries are matched by their shown text, so the titles depend on the loaded catalog. True
    // means that the entry was clicked, not that its work is done: callers wait for the effect
    // themselves.
    QMenu* menu = openMenuOf(index);
    if (!menu) return false;
    for (QAction* a : menu->actions())
      if (a->text() == title) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return true;
      }
    return false;
  }
};

// Sorted names of plain files, without subfolders. A folder that does not exist yet gives an empty
// list, so this can be polled while a copy is still being written.
QStringList filesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files);
  names.sort();
  return names;
}

}  // namespace libtest_menu
using libtest_menu::filesIn;
using libtest_menu::LocalGridWindow;

class CellMenuTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The English catalog, because the tests pick and compare menu entries by titles such as "Batch
  // Upload".
  CellMenuTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    // Runs after failed tests too. The hook set in cloudRename() captures that test's locals by
    // reference, so it must not stay in place for a later test.
    setTemplateNameDialog({});
    endScope();
  }

  // Real right-clicks: a designer's local menu has nine entries, the
  // designer-only one between Batch Upload and Rename; anyone else's eight.
  void localMenuEntries_data() {
    QTest::addColumn<bool>("designer");
    QTest::addColumn<QStringList>("titles");
    const QStringList head{"Edit", "Print", "Share", "Upload", "Batch Upload"};
    const QStringList tail{"Rename", "Copy", "Delete"};
    // This one title is Chinese even under the English catalog, so it is compared as literal text.
    QTest::newRow("designer") << true << head + QStringList{QString::fromUtf8("生成系统模板")} + tail;
    QTest::newRow("not a designer") << false << head + tail;
  }
  void localMenuEntries() {
    QFETCH(bool, designer);
    QFETCH(QStringList, titles);
    UploadParts parts(true, designer);
    parts.localTemplate("T1", 1, {estest::textAt(1, 1, 10, 3, 0)});
    parts.ref->local().reloadData();
    LocalGridWindow w(*parts.ref);
    QMenu* menu = w.openMenuOf(0);
    QVERIFY(menu);
    QStringList shown;
    for (QAction* a : menu->actions()) shown << a->text();
    // Compares the whole lists, so an entry in the wrong place fails just like a missing one.
    QCOMPARE(shown, titles);
    menu->close();
  }

  // The library page with a designer's cell menu open, as the screen
  // shows it (the menu is a window of its own): only for pictures.
  void libraryPageWithMenuPicture() {
    // Skipped when the variable is unset or empty.
    if (qEnvironmentVariableIsEmpty("ZANTRO_SHOTS")) QSKIP("pictures only");
    UploadParts parts(true, true);
    for (int i = 1; i <= 3; ++i) parts.localTemplate(QString("Label %1").arg(i), i, {estest::textAt(1, 1, 10, 3, 0)});
    parts.ref->local().reloadData();
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    auto* local = panel->findChild<LocalTemplateListWidget*>();
    QVERIFY(local);
    // Waits for all three cells and not just the first, so the picture does not show a half-filled
    // grid.
    QVERIFY(QTest::qWaitFor([&] { return local->cell(0) != nullptr && local->grid()->cellCount() == 3; }, 10000));
    QTest::qWait(300);
    TemplateCell* cell = local->cell(0);
    QTest::mouseClick(window.root->windowHandle(), Qt::RightButton, {},
                      cell->mapTo(window.root.get(), cell->rect().center()));
    QVERIFY(QTest::qWaitFor([&] { return cell->openMenu() && cell->openMenu()->isVisible(); }, ::ztest::kWaitMs));
    QTest::qWait(400);
    QDir().mkpath("/work/shots/lib2");
    QGuiApplication::primaryScreen()->grabWindow(0).save("/work/shots/lib2/library_designer_menu.png");
    cell->openMenu()->close();
  }

  // Signed out, Upload and Batch Upload open the sign-in dialog with its
  // notice and send nothing.
  void signedOutUploadAsksToSignIn_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("upload") << "Upload";
    QTest::newRow("batch upload") << "Batch Upload";
  }
  void signedOutUploadAsksToSignIn() {
    QFETCH(QString, entry);
    UploadParts parts(false);
    parts.localTemplate("T1", 1, {estest::textAt(1, 1, 10, 3, 0)});
    parts.ref->local().reloadData();
    LocalGridWindow w(*parts.ref);
    QVERIFY(w.choose(0, entry));
    QVERIFY(QTest::qWaitFor([&] { return estest::toastKeys(w.window.layer).contains("tips_plsLogin"); }, 5000));
    QCOMPARE(controlsMessage("tips_plsLogin"), QString("Please Log In First"));
    // Also guards the next line: first() must not be called on an empty list, and a failed
    // comparison leaves the test here.
    QCOMPARE(w.window.layer->openContents(LayerEntryKind::dialog).size(), 1);
    QVERIFY(!w.window.layer->openContents(LayerEntryKind::dialog).first()->findChild<QWidget*>("selectionButtons"));
    // Gives a request sent by mistake time to arrive; without the wait, a count of zero could only
    // mean that it was read too early.
    QTest::qWait(100);
    QCOMPARE(parts.cloud.requests().size(), 0);
  }

  // Copy under a new name: a new 40-hex folder with byte-identical files.
  void copyMakesANewFolder() {
    UploadParts parts;
    const QString a = parts.picture(1, "a.png");
    const TemplateModel source = parts.localTemplate("Source", 1, {imageElement(a, 0)});
    parts.ref->local().reloadData();
    // Stands in for the name dialog and confirms at once with a new name. The task returned by ok
    // is not awaited, so the test polls the list for the copy. The title arrives as a message key,
    // not as translated text.
    setTemplateNameDialog([](const TemplateModel&, const QString& title, std::function<QCoro::Task<bool>(QString)> ok) {
      QCOMPARE(title, QString("templateCellMenuType_copy"));
      ok("Copied");
    });
    LocalGridWindow w(*parts.ref);
    QVERIFY(w.choose(0, "Copy"));
    QVERIFY(advanceUntil([&] { return parts.ref->local().state().size() == 2; }));
    // Found by name, so the test does not depend on where the list places the copy.
    TemplateModel copy;
    for (const TemplateModel& t : parts.ref->local().state())
      if (t.name == "Copied") copy = t;
    QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(copy.localDirectoryName).hasMatch());
    QVERIFY(copy.localDirectoryName != source.localDirectoryName);
    const QString from = parts.folderOf(source), to = parts.folderOf(copy);
    // The list can show the copy before its files are all written, so the comparison waits for the
    // preview and the picture.
    QVERIFY(advanceUntil([&] { return filesIn(to).contains("preview.png") && filesIn(to).contains("a.png"); }));
    for (const QString& name : filesIn(from)) {
      // The copy has its own name and folder name, so template.json is not expected to match byte
      // for byte.
      if (name == "template.json") continue;
      QCOMPARE(estest::readAll(to + "/" + name), estest::readAll(from + "/" + name));
    }
  }

  // A cloud rename the service refuses keeps the name dialog open and says
  // so; an accepted one closes it and reloads the cloud list.
  void cloudRename_data() {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("refused") << false;
    QTest::newRow("accepted") << true;
  }
  void cloudRename() {
    QFETCH(bool, accepted);
    UploadParts parts;
    // Both replies carry code 200 and differ only in their data, true or false. A refusal must
    // therefore be read from the data, not from the code.
    parts.cloud.on("POST", "/api/templateVip/updateMyTmplName",
                   accepted ? CloudReply::envelope(200, "", OJson(true)) : CloudReply::envelope(200, "", OJson(false)));
    ztest::LayerWindow window;
    // Stays empty until the hook has run, so the comparison below also fails when rename never
    // asks for a name.
    std::optional<bool> closes;
    setTemplateNameDialog([&](const TemplateModel&, const QString&, std::function<QCoro::Task<bool>(QString)> ok) {
      // Runs the confirmation to its end and keeps its answer: true lets the dialog close, false
      // keeps it open for another try.
      closes = driveTask(ok("New name"));
    });
    TemplateModel c = estest::labelTemplate({});
    c.id = 31;
    c.userId = 9;
    QSignalSpy cloudReloads(&parts.ref->cloud(), &TemplateCloudDataViewModel::changed);
    driveTask(onCloudMenu(*parts.ref, TemplateCellMenuType::rename, c));
    QCOMPARE(closes, std::optional<bool>(accepted));
    const auto sent = parts.cloud.requestsTo("POST", "/api/templateVip/updateMyTmplName");
    QCOMPARE(sent.size(), 1);
    // Compared as bytes, so the order of the fields counts and nothing but the id and the new name
    // may be sent.
    QCOMPARE(sent[0].body, QByteArray(R"({"id":31,"name":"New name"})"));
    QCOMPARE(estest::toastKeys(window.layer).contains("TheOperationFailed,pleaseTryAgain"), !accepted);
    // This key has no English text, so the user sees the key itself.
    QCOMPARE(controlsMessage("TheOperationFailed,pleaseTryAgain"), QString("TheOperationFailed,pleaseTryAgain"));
    // Reloads are only tested for being there, not counted; a refused rename must cause none.
    QCOMPARE(cloudReloads.count() > 0, accepted);
    QVERIFY(!window.layer->isOpen(kLoadingTag));
  }

  // Print with a bound spreadsheet that is not on this computer, or whose
  // folders cannot be listed: the loading box closes, the user is told, no
  // panel opens.
  void printWithoutItsSpreadsheet_data() {
    QTest::addColumn<bool>("unlisted");  // the user's spreadsheet folder is a file
    QTest::newRow("not here") << false;
    QTest::newRow("folder unlisted") << true;
  }
  void printWithoutItsSpreadsheet() {
    QFETCH(bool, unlisted);
    // Declared before the parts so that it is destroyed after them: the folder stays blocked for
    // the whole test and is put back at the end. In the other row it remains empty and blocks
    // nothing.
    std::optional<UnlistedFolder> blocked;
    if (unlisted) QVERIFY(blocked.emplace(fileTool().excelDirPath()).made);
    UploadParts parts;
    int panels = 0;
    // Replaces the scope made by UploadParts with one whose print panel factory counts its calls.
    // The count must still be zero at the end, which shows that print stopped before asking for a
    // panel.
    parts.ref = std::make_unique<TemplateLibraryScope>(
        LibraryParts{.user = parts.user.get(), .printer = &parts.printer, .net = &parts.net, .printPanel = [&panels] {
                       ++panels;
                       return print::PrintPanelServices{};
                     }});
    ztest::LayerWindow window;
    // Both the text and the spreadsheet element name gone.xlsx, a file that this test never
    // creates.
    const TemplateModel t = parts.localTemplate("Bound", 1, {boundText("x", "gone.xlsx"), excelElement("gone.xlsx")});
    driveTask(onLocalMenu(*parts.ref, TemplateCellMenuType::print, t));
    QVERIFY(estest::toastKeys(window.layer).contains("openExcelError"));
    QVERIFY(!window.layer->isOpen(kLoadingTag));
    QCOMPARE(panels, 0);
  }

  // Single upload: success reloads the cloud list and says so; missing
  // files open the dialog whose Delete removes the template from the grid.
  void singleUpload() {
    UploadParts parts;
    parts.localTemplate("Good", 1, {estest::textAt(1, 1, 10, 3, 0)});
    const TemplateModel bad = parts.localTemplate("Bad", 2, {estest::textAt(1, 1, 10, 3, 0)}, false);
    parts.ref->local().reloadData();
    LocalGridWindow w(*parts.ref);
    // Both cells must be there first, since the later drop to one cell is the sign that Delete
    // worked.
    QVERIFY(QTest::qWaitFor([&] { return w.grid->grid()->cellCount() == 2; }, 10000));
    QSignalSpy cloudReloads(&parts.ref->cloud(), &TemplateCloudDataViewModel::changed);
    // The order of the list is not taken for granted: of its two entries, the one named "Good" is
    // picked.
    const TemplateModel good = parts.ref->local().lastFilterState()[0].name == "Good"
                                   ? parts.ref->local().lastFilterState()[0]
                                   : parts.ref->local().lastFilterState()[1];
    driveTask(onLocalMenu(*parts.ref, TemplateCellMenuType::upload, good));
    QVERIFY(estest::toastKeys(w.window.layer).contains("uploadSuccess"));
    QVERIFY(cloudReloads.count() > 0);
    QCOMPARE(parts.cloud.requestsTo("POST", "/api/templateVip/myTmpl2").size(), 1);

    driveTask(onLocalMenu(*parts.ref, TemplateCellMenuType::upload, bad));
    // The click below goes to a position on the window, so the dialog must have come to rest
    // before that position is worked out.
    QVERIFY(w.window.waitSettled());
    QWidget* dialog = w.window.layer->openContents(LayerEntryKind::dialog).value(0);
    QVERIFY(dialog);
    // The button's object name is the message key, so it is found whatever language is loaded.
    auto* remove = dialog->findChild<QWidget*>("templateCellMenuType_delete");
    QVERIFY(remove);
    w.window.click(remove->mapTo(w.window.root.get(), remove->rect().center()));
    QVERIFY(QTest::qWaitFor([&] { return w.grid->grid()->cellCount() == 1; }, 5000));
    // Delete has to clear both places, the entry in the box and the folder on disk; the grid alone
    // would not show that one was left behind.
    QVERIFY(!parts.boxes.kesto().checkHasTemplateModel(bad.localDirectoryName));
    QVERIFY(!QFileInfo::exists(parts.folderOf(bad)));
  }

  // Delete of a template without a folder name removes nothing but still
  // reloads the list.
  void deleteWithoutFolder() {
    UploadParts parts;
    parts.localTemplate("Kept", 1, {estest::textAt(1, 1, 10, 3, 0)});
    // Has no folder name and was never stored, so there is nothing on disk or in the box that
    // belongs to it.
    TemplateModel loose = estest::labelTemplate({});
    loose.name = "Loose";
    // Created after the template is stored, so it counts only what the delete below causes:
    // exactly one reload, with "Kept" still in the list.
    QSignalSpy reloads(&parts.ref->local(), &TemplateLocalDataViewModel::changed);
    driveTask(onLocalMenu(*parts.ref, TemplateCellMenuType::remove, loose));
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(parts.ref->local().state().size(), 1);
  }
};

ZANTRO_TEST(CellMenuTest)
#include "test_cell_menu.moc"
