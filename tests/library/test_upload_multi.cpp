/*
 * Works the batch upload dialog with mouse clicks, from picking templates to the toast or dialog
 * that ends the batch, and checks what reached the cloud. A test writes its templates into
 * UploadParts, reloads the local list and only then opens a BatchWindow, which installs the
 * library scope and shows the dialog. From there it waits for the cells, picks some and taps OK.
 * In designer mode OK first opens a setting dialog for language and categories, whose choice goes
 * into the records. The upload queue and the library scope are shared by the whole process, so
 * BatchWindow resets both when it goes.
 */
#include "app/controls/button_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/screen_manage.h"
#include "app/net/upload_queue.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/upload_multi_dialog.h"
#include "app/pages/library/upload_template.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>

using namespace libtest;

// Named (not file-local): the tests' lambdas capture it.
namespace libtest_batch {

// The batch dialog open over a window, the scope installed for the queue.
struct BatchWindow {
  // Held by reference, and the installed scope points into it, so a test has to declare its
  // UploadParts before the BatchWindow. Destruction then runs in reverse and the scope is
  // withdrawn while the parts still exist.
  UploadParts& parts;
  // Built before the constructor body opens the dialog and destroyed after the destructor body has
  // run, so the queue is stopped while the window still stands.
  ztest::LayerWindow window{QSize(1600, 1000)};
  UploadMultiDialogWidget* dialog = nullptr;
  QWidget* batchFrame = nullptr;

  BatchWindow(UploadParts& p, bool makeSystem) : parts(p) {
    // The scope has to be in place before the dialog is shown, as the uploads started from it run
    // against that scope.
    TemplateLibraryScope::install(parts.ref.get());
    batchFrame = showUploadMultiDialog(*parts.ref, makeSystem);
    // What the show function returns is the outer frame; the batch dialog proper is found inside
    // it by type.
    dialog = batchFrame->findChild<UploadMultiDialogWidget*>();
    (void)window.waitSettled();
  }
  // The queue outlives the test, so running tasks are cancelled and both callbacks emptied first.
  // Otherwise a late finish could call into a window that is gone. The scope is withdrawn last,
  // when nothing is running that could need it.
  ~BatchWindow() {
    UploadQueue::instance().cancelAll();
    UploadQueue::instance().onAllFinished = {};
    UploadQueue::instance().onNoImage = {};
    TemplateLibraryScope::install(nullptr);
  }
  bool cellsShown(int n) const {
    // Waits up to 10 seconds for exactly n cells and gives false when the time runs out.
    return QTest::qWaitFor([&] { return dialog->grid()->cellCount() == n; }, 10000);
  }
  // The shown cell of the template of that name.
  QWidget* cellOf(const QString& name) const {
    // Relies on the grid showing its cells in the order of the last filter state: the third model
    // is cell 2. The first match wins, so the names within a test must differ. A name that is not
    // shown gives null.
    const QList<TemplateModel> shown = parts.ref->local().lastFilterState();
    for (int i = 0; i < shown.size(); ++i)
      if (shown[i].name == name) return dialog->grid()->cell(i);
    return nullptr;
  }
  // The click is made at a point of the root window instead of being sent to the widget, so w must
  // already have its place on screen.
  void click(QWidget* w) const { window.click(pointIn(w, window.root.get())); }
  void tapOk() const { click(dialog->okButton()); }
  // The designer's setting dialog's body once it shows.
  SystemSettingBody* setting() const {
    // Looked up anew on each call and null while the dialog is closed. Tests therefore should not
    // keep the pointer across a close and reopen, but ask again.
    QWidget* frame = window.layer->openContent(QString::fromLatin1(kSystemSettingTag));
    return frame ? frame->findChild<SystemSettingBody*>() : nullptr;
  }
  // Opens the language list and clicks the entry of that name.
  bool chooseLanguage(const QString& name) const {
    // Call this only while the setting dialog is open, since setting() is used without a check.
    ArrowListButton* button = setting()->languageList();
    QTest::mouseClick(button, Qt::LeftButton);
    // The list opens as a layer entry of its own, under a tag the button hands out, and so is not
    // found inside the setting dialog.
    QWidget* list = window.layer->openContent(button->openedTag());
    if (!list) return false;
    QLayout* rows = list->findChild<QWidget*>("dropDownRows")->layout();
    for (int i = 0; i < rows->count(); ++i) {
      QWidget* row = rows->itemAt(i)->widget();
      // Layout items such as spacers hold no widget and give null here.
      if (!row) continue;
      // A row is matched by any label in it, with the padding around the text trimmed away. After
      // the click the function returns at once, because the list may close and take its rows with
      // it.
      for (TextLocalize* t : row->findChildren<TextLocalize*>())
        if (t->shownText().trimmed() == name) {
          QTest::mouseClick(row, Qt::LeftButton);
          return waitSettled();
        }
    }
    return false;
  }
  // Clicks the category of that id in the category menu, through the
  // submenu of its parent when it has one; the menu is opened first.
  bool clickCategory(qint64 id, const QString& parent = {}) const {
    SystemSettingBody* body = setting();
    // A click on the box toggles the menu, so it is made only when no menu is open; a second click
    // would close it again.
    if (!body->categoryMenu()) QTest::mouseClick(body->categoryBox(), Qt::LeftButton);
    QMenu* menu = body->categoryMenu();
    if (!menu) return false;
    if (!parent.isEmpty()) {
      // The parent is matched by its shown text. An action of that name without a submenu gives
      // false, as there is nothing to open.
      QAction* heading = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == parent) heading = a;
      if (!heading || !heading->menu()) return false;
      // An action is not a widget, so the click goes to the middle of the area the menu gives it.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(heading).center());
      // The submenu's entries can be clicked only once it is visible, so up to 3 seconds are
      // allowed for that. The search below then goes on in the submenu instead of the top menu.
      if (!QTest::qWaitFor([&] { return heading->menu()->isVisible(); }, 3000)) return false;
      menu = heading->menu();
    }
    // The search goes down into submenus as well, so the visibility check matters: asking for 11
    // without its parent finds Fruit inside the closed Food submenu, passes over it and returns
    // false.
    for (QWidget* entry : menu->findChildren<QWidget*>("categoryEntry"))
      if (entry->property("categoryId").toLongLong() == id && entry->isVisible()) {
        QTest::mouseClick(entry, Qt::LeftButton);
        return true;
      }
    return false;
  }
  // The setting dialog must be open. The name is the button's object name, such as
  // kCustomDialogOkName.
  void clickSettingButton(const char* name) const {
    QWidget* frame = window.layer->openContent(QString::fromLatin1(kSystemSettingTag));
    QTest::mouseClick(frame->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
  }
  bool waitSettled() const { return window.waitSettled(); }
  // The pick's mark and the enabled OK are on screen.
  bool pickShown(const QString& name) const {
    // The cell is looked up again on every try, because a pick may rebuild the grid and an old
    // cell pointer would then dangle. Once mark and button are there, the window still has to
    // settle before the result is true.
    return QTest::qWaitFor(
               [&] {
                 QWidget* cell = cellOf(name);
                 return cell && cell->findChild<QWidget*>("selectedMark") && dialog->okButton()->isEnable() &&
                        dialog->okButton()->isVisible();
               },
               5000) &&
           waitSettled();
  }
  bool failureDialogOpen() const {
    // Told by the object name of its text, since an open dialog alone proves nothing: the batch
    // dialog is up as well.
    for (QWidget* w : window.layer->openContents(LayerEntryKind::dialog))
      if (w->findChild<QWidget*>("libraryDialogText")) return true;
    return false;
  }
};

// Gives the names of the records sent to that path. Records the cloud refused are included, so the
// result tells what was tried, not what was accepted.
QStringList recordNames(const UploadParts& parts, const QString& path) {
  QStringList names;
  for (const auto& r : parts.cloud.requestsTo("POST", path))
    names << QString::fromStdString(r.jsonBody()["name"].get<std::string>());
  return names;
}

// Desk types: one with two children, two without.
OJson deskTypes() {
  // The ids differ from the positions: Shoes stands third but has id 4. A record that sent
  // positions instead of ids would therefore show. Childless types carry an empty array, not null.
  return OJson::array(
      {{{"id", 1},
        {"name", "Food"},
        {"children", OJson::array({{{"id", 11}, {"name", "Fruit"}, {"children", OJson::array()}},
                                   {{"id", 12}, {"name", "Vegetables"}, {"children", OJson::array()}}})}},
       {{"id", 2}, {"name", "Retail"}, {"children", OJson::array()}},
       {{"id", 4}, {"name", "Shoes"}, {"children", OJson::array()}}});
}

}  // namespace libtest_batch
using libtest_batch::BatchWindow;
using libtest_batch::deskTypes;
using libtest_batch::recordNames;

class UploadMultiTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // Texts such as "Selected 3" are compared as shown, which needs a fixed catalogue.
  UploadMultiTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Three picked by real clicks, the second without its preview: the first
  // is sent, the missing-files dialog opens for the second, the third is
  // never sent, and no toast says anything.
  void batchStopsAtMissingFiles() {
    UploadParts parts;
    parts.localTemplate("T1", 1, {estest::textAt(1, 1, 10, 3, 0)});
    // The last argument leaves out the preview, which is what makes this template stop the batch.
    parts.localTemplate("T2", 2, {estest::textAt(1, 1, 10, 3, 0)}, false);
    parts.localTemplate("T3", 3, {estest::textAt(1, 1, 10, 3, 0)});
    // The list is read again after the templates are written and before the dialog opens, so that
    // the grid has them to show.
    parts.ref->local().reloadData();
    BatchWindow batch(parts, false);
    QVERIFY(batch.cellsShown(3));
    // With nothing picked, OK has to be off.
    QVERIFY(!batch.dialog->okButton()->isEnable());
    qsizetype picked = 0;
    for (const char* name : {"T1", "T2", "T3"}) {
      batch.click(batch.cellOf(name));
      ++picked;
      // Each pick has to arrive before the next click, and the grid must be whole again before the
      // next cell is looked up.
      QVERIFY(QTest::qWaitFor([&] { return parts.ref->local().selectedIds().size() == picked; }, 5000));
      QVERIFY(batch.cellsShown(3));
    }
    // The label pads its text with 12 spaces in front, and the comparison counts them.
    QCOMPARE(batch.dialog->countText()->shownText(), QString(12, ' ') + "Selected 3");
    QVERIFY(batch.waitSettled());
    QTest::qWait(500);  // the previews load from the folders
    // The picture is for a person to look at. The result of saving is not checked, so a folder
    // that cannot be written does not fail the test.
    QDir().mkpath("/work/shots/lib2");
    batch.batchFrame->grab().save("/work/shots/lib2/batch_upload.png");
    QVERIFY(batch.dialog->okButton()->isEnable());
    batch.tapOk();
    QVERIFY(advanceUntil([&] { return batch.failureDialogOpen(); }));
    // Leaves time for a third record to arrive if the batch wrongly went on; without the wait the
    // next check could pass too early.
    QTest::qWait(300);
    QCOMPARE(recordNames(parts, "/api/templateVip/myTmpl2"), QStringList({"T1"}));
    // Only T1 asks for credentials. T2 stops at its preview check, which comes before that
    // request.
    QCOMPARE(parts.credentialRequests(), 1);
    // T3 must have been dropped from the queue, not merely left waiting in it.
    QVERIFY(UploadQueue::instance().tasks.isEmpty());
    QVERIFY(estest::toastKeys(batch.window.layer).isEmpty());
    QVERIFY(!batch.window.layer->isOpen(kLoadingTag));
  }

  // A batch with one failed upload ends "Upload failed"; all sent ends
  // "Upload successful"; both reload the lists.
  void batchEndsWithItsOutcome_data() {
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("toast");
    QTest::newRow("all sent") << "" << "uploadSuccess";
    QTest::newRow("the second refused") << "T2" << "uploadFailed";
  }
  void batchEndsWithItsOutcome() {
    QFETCH(QString, refused);
    QFETCH(QString, toast);
    UploadParts parts;
    for (int i = 1; i <= 3; ++i) parts.localTemplate(QString("T%1").arg(i), i, {estest::textAt(1, 1, 10, 3, 0)});
    // The reply is chosen by the name in the record, so one path can accept T1 and T3 and refuse
    // T2. The name to refuse is captured by value, and an empty one refuses nothing.
    parts.cloud.on("POST", "/api/templateVip/myTmpl2", [refused](const ztest::RecordedRequest& r) {
      const bool no = !refused.isEmpty() && QString::fromStdString(r.jsonBody()["name"].get<std::string>()) == refused;
      return no ? CloudReply::envelope(500, "no") : CloudReply::envelope(200, "", OJson(7));
    });
    parts.ref->local().reloadData();
    BatchWindow batch(parts, false);
    QVERIFY(batch.cellsShown(3));
    batch.click(batch.dialog->selectAllButton());
    QVERIFY(QTest::qWaitFor([&] { return parts.ref->local().selectedIds().size() == 3; }, 5000));
    // Counting begins after the reload and the picks above, so their signals are not taken for the
    // reload that ends the batch.
    QSignalSpy localReloads(&parts.ref->local(), &TemplateLocalDataViewModel::changed);
    batch.tapOk();
    QVERIFY(advanceUntil([&] { return estest::toastKeys(batch.window.layer).contains(toast); }));
    // Three in both rows: unlike absent files, a refused record does not stop the batch, and T3 is
    // still sent after T2 has failed.
    QCOMPARE(recordNames(parts, "/api/templateVip/myTmpl2").size(), 3);
    // The batch gives a single verdict, so the toast of the other outcome must not appear beside
    // it.
    QVERIFY(
        !estest::toastKeys(batch.window.layer).contains(toast == "uploadFailed" ? "uploadSuccess" : "uploadFailed"));
    // At least one, because the test does not fix how many change signals a reload gives.
    QVERIFY(localReloads.count() >= 1);
  }

  // Designer mode: a bound and a custom-paper template are covered and
  // cannot be picked; Select All takes the others and turns into Deselect
  // All; OK hands the setting dialog's choice to every record.
  void designerPicksOnlyEligible() {
    UploadParts parts(true, true);
    parts.localTemplate("Plain1", 1, {estest::textAt(1, 1, 10, 3, 0)});
    // The spreadsheet element is what makes this template count as bound.
    parts.localTemplate("Bound", 2, {estest::textAt(1, 1, 10, 3, 0), excelElement("s.xlsx")});
    // Built by hand because the paper code has to be set before the model is stored. The directory
    // name is the number 3 in hex, padded to 40 digits: 39 zeros and a 3. It is set before
    // folderOf is asked for the folder, and the preview has to be written here as well.
    TemplateModel custom = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
    custom.name = "Custom";
    custom.paperCode = "Customize";
    custom.localDirectoryName = QString("%1").arg(3, 40, 16, QLatin1Char('0'));
    writeFile(parts.folderOf(custom) + "/preview.png", pngOf(Qt::blue));
    parts.boxes.kesto().addTemplateModel(custom);
    parts.localTemplate("Plain2", 4, {estest::textAt(1, 1, 10, 3, 0)});
    TempBoxes::settle();
    parts.ref->local().reloadData();
    BatchWindow batch(parts, true);
    QVERIFY(batch.cellsShown(4));
    for (const char* name : {"Bound", "Custom"}) {
      QWidget* cell = batch.cellOf(name);
      // The cover must be there, and the click on it must change nothing; the empty selection and
      // the disabled OK below confirm that for both templates together.
      QVERIFY(cell->findChild<QWidget*>("ineligible"));
      batch.click(cell);
    }
    QVERIFY(!batch.cellOf("Plain1")->findChild<QWidget*>("ineligible"));
    QVERIFY(parts.ref->local().selectedIds().isEmpty());
    QVERIFY(!batch.dialog->okButton()->isEnable());

    batch.click(batch.dialog->selectAllButton());
    // Sorted first, so the check does not depend on the order in which Select All picked. The ids
    // are the directory names, so templates 1 and 4 appear as padded hex numbers.
    QStringList picked = parts.ref->local().selectedIds();
    picked.sort();
    QCOMPARE(picked, QStringList({QString("%1").arg(1, 40, 16, QLatin1Char('0')),
                                  QString("%1").arg(4, 40, 16, QLatin1Char('0'))}));
    // text() gives the catalogue key here and not the shown words, so this holds in any language.
    QCOMPARE(batch.dialog->selectAllButton()->titleView()->text(), QString("button_unSelectAll"));
    batch.click(batch.dialog->selectAllButton());
    QVERIFY(parts.ref->local().selectedIds().isEmpty());
    QCOMPARE(batch.dialog->selectAllButton()->titleView()->text(), QString("button_selectAll"));

    batch.click(batch.cellOf("Plain2"));
    QVERIFY(QTest::qWaitFor([&] { return parts.ref->local().selectedIds().size() == 1; }, 5000));
    QVERIFY(QTest::qWaitFor(
        [&] {
          QWidget* cell = batch.cellOf("Plain2");
          return cell && cell->findChild<QWidget*>("selectedMark") != nullptr;
        },
        5000));
    // Has to be registered before OK is tapped, since the setting dialog reads the types when it
    // opens.
    parts.cloud.on("GET", "/api/templateVip/getDeskTemplateTypeList", CloudReply::envelope(200, "", deskTypes()));
    QVERIFY(batch.pickShown("Plain2"));
    // The mark is 20 units square on screen, whatever the picture's pixel ratio.
    auto* mark = batch.cellOf("Plain2")->findChild<QLabel*>("selectedMark");
    // A pixmap made for a pixel ratio of 2 has twice the pixels each way, and the device
    // independent size divides that out again. Both sides are rounded to whole units before they
    // are compared.
    QCOMPARE(mark->pixmap().deviceIndependentSize().toSize(), QSize(qRound(uiRatio(20)), qRound(uiRatio(20))));
    QTest::qWait(500);
    QDir().mkpath("/work/shots/lib2");
    batch.batchFrame->grab().save("/work/shots/lib2/batch_upload_designer.png");
    batch.tapOk();
    // Waits for the choice to show and not just for the dialog, as the lists cannot be used while
    // the types are still being read.
    QVERIFY(QTest::qWaitFor(
        [&] { return batch.setting() && batch.setting()->shown() == SystemSettingBody::Shown::choice; }, 10000));
    QVERIFY(batch.waitSettled());
    // This entry goes out as "de" in the record checked at the end.
    QVERIFY(batch.chooseLanguage(QString::fromUtf8("德语")));
    // Shoes, Fruit, Retail, Fruit again: Fruit goes, the others keep their order.
    QVERIFY(batch.clickCategory(4));
    QVERIFY(batch.clickCategory(11, "Food"));
    QVERIFY(batch.clickCategory(2));
    QVERIFY(batch.clickCategory(11, "Food"));
    // The ids chosen run 4, then 4 and 11, then 4, 11 and 2, and the second click on 11 leaves 4
    // and 2. The text has 6 spaces of padding in front.
    QCOMPARE(batch.setting()->categoryText()->shownText(), QString(6, ' ') + "Shoes, Retail");
    QDir().mkpath("/work/shots/lib2");
    batch.window.layer->openContent(QString::fromLatin1(kSystemSettingTag))
        ->grab()
        .save("/work/shots/lib2/system_setting_dialog.png");
    batch.setting()->categoryMenu()->grab().save("/work/shots/lib2/system_setting_menu.png");
    // The picker closes the open menu.
    QTest::mouseClick(batch.setting()->categoryBox(), Qt::LeftButton);
    QVERIFY(!batch.setting()->categoryMenu());
    QCOMPARE(batch.setting()->languageList()->titleView()->shownText().trimmed(), QString::fromUtf8("德语"));
    // Tapping OK in the batch dialog must not send anything by itself; only the setting dialog's
    // OK starts the upload.
    QVERIFY(parts.cloud.requestsTo("POST", "/api/templateVip/addSysTmpl").isEmpty());
    batch.clickSettingButton(kCustomDialogOkName);
    QVERIFY(advanceUntil([&] { return estest::toastKeys(batch.window.layer).contains("uploadSuccess"); }));
    const auto records = parts.cloud.requestsTo("POST", "/api/templateVip/addSysTmpl");
    QCOMPARE(records.size(), 1);
    QCOMPARE(QString::fromStdString(records[0].jsonBody()["name"].get<std::string>()), QString("Plain2"));
    // The categories go out in the order they were clicked, 4 before 2, which is neither the order
    // of the ids nor that of the menu.
    QVERIFY2(records[0].body.endsWith(R"("isVip":0,"language":"de","templateType":[4,2]})"),
             records[0].body.constData());
    QCOMPARE(parts.cloud.requestsTo("POST", "/api/templateVip/myTmpl2").size(), 0);
  }

  // The setting dialog follows the desk types' read: the loading box while
  // it runs, the failure text for an unreadable reply, an empty menu for a
  // refusal. OK uploads with the choice as it stands in every case.
  void settingDialogFollowsTheTypes_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("shown");
    // The number of clickable entries at the top level of the menu. The error row has no menu to
    // count, so its -1 is never compared.
    QTest::addColumn<int>("entries");
    // Dumped to bytes so that all rows can pass through the same raw reply, including the one that
    // is not a proper list of types.
    const OJson given{{"ret", 200}, {"msg", ""}, {"data", deskTypes()}};
    QTest::newRow("slow, then the types")
        << QByteArray::fromStdString(given.dump()) << 1500 << int(SystemSettingBody::Shown::choice) << 2;
    // This is valid JSON with a good return code, but its data is a number where a list is
    // expected, so the dialog must show the error and not an empty menu.
    QTest::newRow("unreadable") << QByteArray(R"({"ret":200,"msg":"","data":5})") << 0
                                << int(SystemSettingBody::Shown::error) << -1;
    // A refusal counts as no types: the choice is shown all the same, with an empty menu.
    QTest::newRow("refused") << QByteArray(R"({"ret":500,"msg":"no","data":null})") << 0
                             << int(SystemSettingBody::Shown::choice) << 0;
  }
  void settingDialogFollowsTheTypes() {
    QFETCH(QByteArray, reply);
    QFETCH(int, delayMs);
    QFETCH(int, shown);
    QFETCH(int, entries);
    UploadParts parts(true, true);
    parts.localTemplate("Plain", 1, {estest::textAt(1, 1, 10, 3, 0)});
    parts.cloud.on("GET", "/api/templateVip/getDeskTemplateTypeList", CloudReply::raw(reply).after(delayMs));
    parts.ref->local().reloadData();
    BatchWindow batch(parts, true);
    QVERIFY(batch.cellsShown(1));
    batch.click(batch.cellOf("Plain"));
    QVERIFY(batch.pickShown("Plain"));
    batch.tapOk();
    QVERIFY(QTest::qWaitFor([&] { return batch.setting() != nullptr; }, 5000));
    // The loading state is checked only for the delayed reply. Without a delay the answer may be
    // there before the test can look.
    if (delayMs > 0) {
      QCOMPARE(batch.setting()->shown(), SystemSettingBody::Shown::loading);
      QVERIFY(QTest::qWaitFor(
          [&] {
            auto* box = batch.setting()->findChild<QWidget*>("systemSettingLoading");
            return box && box->isVisible();
          },
          3000));
    }
    QVERIFY(QTest::qWaitFor([&] { return int(batch.setting()->shown()) == shown; }, 10000));
    QVERIFY(batch.waitSettled());
    if (shown == int(SystemSettingBody::Shown::error)) {
      auto* text = batch.setting()->findChild<TextLocalize*>("systemSettingError");
      QVERIFY(text && text->isVisible());
      // The expected text is Chinese even though the test runs with the English catalogue.
      QCOMPARE(text->shownText(), QString::fromUtf8("请求失败请重试"));
    } else {
      QCOMPARE(batch.setting()->categoryText()->shownText(), QString(6, ' ') + QString::fromUtf8("请选择"));
      QVERIFY(batch.setting()->categoryBox()->isVisible() && batch.setting()->languageList()->isVisible());
      QTest::mouseClick(batch.setting()->categoryBox(), Qt::LeftButton);
      QMenu* menu = batch.setting()->categoryMenu();
      QVERIFY(menu);
      // Top level: Food only heads its submenu; Retail and Shoes are entries.
      QCOMPARE(menu->findChildren<QWidget*>("categoryEntry", Qt::FindDirectChildrenOnly).size(), qsizetype(entries));
      // The actions include the heading, so the full list gives 3 (Food, Retail, Shoes) where only
      // 2 are entries.
      QCOMPARE(menu->actions().size(), qsizetype(entries == 0 ? 0 : 3));
      QTest::mouseClick(batch.setting()->categoryBox(), Qt::LeftButton);
      QVERIFY(!batch.setting()->categoryMenu());
    }
    batch.clickSettingButton(kCustomDialogOkName);
    QVERIFY(advanceUntil([&] { return estest::toastKeys(batch.window.layer).contains("uploadSuccess"); }));
    const auto records = parts.cloud.requestsTo("POST", "/api/templateVip/addSysTmpl");
    QCOMPARE(records.size(), 1);
    // Nothing was chosen in any row, so the record carries the empty language and the empty list,
    // even after the types failed to load.
    QVERIFY2(records[0].body.endsWith(R"("isVip":0,"language":"","templateType":[]})"), records[0].body.constData());
    QCOMPARE(parts.cloud.requestsTo("GET", "/api/templateVip/getDeskTemplateTypeList").size(), 1);
  }

  // Cancel sends nothing and leaves the batch dialog with its pick; the
  // next opening starts with no language and no category (the types are
  // not read again), and Traditional Chinese goes out with its script.
  void settingCancelSendsNothing() {
    UploadParts parts(true, true);
    parts.localTemplate("Plain", 1, {estest::textAt(1, 1, 10, 3, 0)});
    parts.cloud.on("GET", "/api/templateVip/getDeskTemplateTypeList", CloudReply::envelope(200, "", deskTypes()));
    parts.ref->local().reloadData();
    BatchWindow batch(parts, true);
    QVERIFY(batch.cellsShown(1));
    batch.click(batch.cellOf("Plain"));
    QVERIFY(batch.pickShown("Plain"));
    // Used for both openings. The second one has to reach the choice as well, though the types are
    // not requested again.
    auto openSetting = [&] {
      batch.tapOk();
      return QTest::qWaitFor(
                 [&] { return batch.setting() && batch.setting()->shown() == SystemSettingBody::Shown::choice; },
                 10000) &&
             batch.waitSettled();
    };
    QVERIFY(openSetting());
    QVERIFY(batch.chooseLanguage(QString::fromUtf8("简体中文")));
    QVERIFY(batch.clickCategory(12, "Food"));
    QCOMPARE(batch.setting()->categoryText()->shownText(), QString(6, ' ') + "Vegetables");
    // Closes the category menu, so that it is not open over the dialog when Cancel is clicked.
    QTest::mouseClick(batch.setting()->categoryBox(), Qt::LeftButton);
    batch.clickSettingButton(kCustomDialogCancelName);
    QVERIFY(advanceUntil([&] { return !batch.window.layer->isOpen(QString::fromLatin1(kSystemSettingTag)); }));
    // Gives a request that should not happen the time to show up before the counts are taken.
    QTest::qWait(300);
    QCOMPARE(parts.cloud.requestsTo("POST", "/api/templateVip/addSysTmpl").size(), 0);
    // No credentials request means that the upload never began, which says more than an absent
    // record.
    QCOMPARE(parts.credentialRequests(), 0);
    QVERIFY(parts.puts().isEmpty());
    QVERIFY(!batch.window.layer->isOpen(kLoadingTag));
    QCOMPARE(parts.ref->local().selectedIds().size(), 1);

    QVERIFY(openSetting());
    // This is the prompt for an unset choice, so the Chinese language picked before Cancel was not
    // kept; the next check says the same of Vegetables.
    QCOMPARE(batch.setting()->languageList()->titleView()->shownText().trimmed(), QString::fromUtf8("请选择"));
    QCOMPARE(batch.setting()->categoryText()->shownText(), QString(6, ' ') + QString::fromUtf8("请选择"));
    QVERIFY(batch.chooseLanguage(QString::fromUtf8("繁體中文")));
    batch.clickSettingButton(kCustomDialogOkName);
    QVERIFY(advanceUntil([&] { return estest::toastKeys(batch.window.layer).contains("uploadSuccess"); }));
    const auto records = parts.cloud.requestsTo("POST", "/api/templateVip/addSysTmpl");
    QCOMPARE(records.size(), 1);
    QVERIFY2(records[0].body.endsWith(R"("language":"zh-Hant","templateType":[]})"), records[0].body.constData());
    // One read for both openings together.
    QCOMPARE(parts.cloud.requestsTo("GET", "/api/templateVip/getDeskTemplateTypeList").size(), 1);
  }

  // Closing the dialog empties the selection.
  void closingEmptiesTheSelection() {
    UploadParts parts;
    parts.localTemplate("T1", 1, {estest::textAt(1, 1, 10, 3, 0)});
    parts.ref->local().reloadData();
    BatchWindow batch(parts, false);
    QVERIFY(batch.cellsShown(1));
    batch.click(batch.cellOf("T1"));
    QVERIFY(QTest::qWaitFor([&] { return parts.ref->local().selectedIds().size() == 1; }, 5000));
    dismissDialog();
    // Waits until no layer entry is left, so the closing has run to its end before the selection
    // is read.
    QVERIFY(advanceUntil([&] { return batch.window.layer->shownCount() == 0; }));
    // The selection may be emptied a little after the dialog has gone, so the event loop gets a
    // short turn first.
    QTest::qWait(50);
    QVERIFY(parts.ref->local().selectedIds().isEmpty());
  }
};

ZANTRO_TEST(UploadMultiTest)
#include "test_upload_multi.moc"
