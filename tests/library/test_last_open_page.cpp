/*
 * Drives the recently opened page in a layer window: a click on an entry whose template is gone,
 * an entry opened when five boards are already open, and the Delete of a cell's menu. Entries are
 * added through the shared lastOpen() view model before the page needs them, and the page's model
 * and grid then show the same list in the same order. The grid fills over time, so the tests wait
 * for its cell count before they touch a cell. Results are read from the layer's dialogs and
 * toasts and from the open boards of the scope's edit services.
 */
#include "app/controls/paged_grid.h"
#include "app/controls/public_dialog.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/library/last_open_page.h"
#include "app/pages/library/template_cell.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

using namespace libtest;

namespace {

// The entries of the recently opened list as the box keeps them.
LastOpenModel entryFor(TemplateLibraryScope& ref, const TemplateModel& t) {
  // The view model lives only while someone holds it, so one handle spans both the add and the
  // search.
  const auto held = ref.lastOpen();
  held->addTemplate(t);
  for (const LastOpenModel& e : held->state())
    if (e.localDirectoryName == t.localDirectoryName) return e;
  // Reached when the add left no entry for that folder; the caller then gets a default entry
  // without a key.
  return {};
}

}  // namespace

class LastOpenPageTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The tests compare shown wording such as "File Does Not Exist", so the catalogue has to be the
  // English one.
  LastOpenPageTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // A click on the entry of a deleted local template: "File Does Not
  // Exist"; its "Delete Invalid Record" removes the entry; a present one
  // opens a board.
  void deletedTemplateOffersToDropTheEntry() {
    UploadParts parts;
    const TemplateModel kept = parts.localTemplate("Kept", 1, {estest::textAt(1, 1, 10, 3, 0)});
    const TemplateModel gone = parts.localTemplate("Gone", 2, {estest::textAt(1, 1, 10, 3, 0)});
    entryFor(*parts.ref, kept);
    entryFor(*parts.ref, gone);
    // Deleted only after its entry was made, which leaves an entry that points at nothing.
    parts.boxes.kesto().deleteTemplateModel(gone);
    TempBoxes::settle();
    ztest::LayerWindow window(QSize(1400, 900));
    auto* page = new LastOpenPage(*parts.ref, 1200, 800, window.root.get());
    page->show();
    QVERIFY(QTest::qWaitFor([&] { return page->grid()->cellCount() == 2; }, 10000));
    // Looks the entry up by name, so the test does not depend on which of the two is listed first.
    const int goneIndex = page->model()->state()[0].name == "Gone" ? 0 : 1;
    window.click(pointIn(page->grid()->cell(goneIndex), window.root.get()));
    // The next click goes by position, so the dialog must have come to rest as well as be open.
    QVERIFY(advanceUntil(
        [&] { return !window.layer->openContents(LayerEntryKind::dialog).isEmpty() && window.settled(); }));
    auto* dialog = qobject_cast<PublicDialogWidget*>(window.layer->openContents(LayerEntryKind::dialog).first());
    QVERIFY(dialog);
    QCOMPARE(dialog->titleView()->shownText(), QString("File Does Not Exist"));
    QCOMPARE(dialog->findChild<TextLocalize*>("libraryDialogText")->shownText(),
             QString("The File Has Been Deleted. Do You Want to Delete This Invalid Record?"));
    auto* drop = dialog->findChild<QWidget*>("deleteInvalidRecords");
    QCOMPARE(controlsMessage("deleteInvalidRecords"), QString("Delete Invalid Record"));
    window.click(pointIn(drop, window.root.get()));
    QVERIFY(QTest::qWaitFor([&] { return page->grid()->cellCount() == 1; }, 5000));
    QCOMPARE(page->model()->state().size(), 1);
    QCOMPARE(page->model()->state()[0].name, QString("Kept"));
    // Dropping the record opens no board, which also sets the baseline of zero for the click on
    // the kept entry.
    QVERIFY(editorBoards(parts.ref->services().edit()).openBoards().isEmpty());

    window.click(pointIn(page->grid()->cell(0), window.root.get()));
    QVERIFY(advanceUntil([&] { return editorBoards(parts.ref->services().edit()).openBoards().size() == 1; }));
  }

  // At the open-board limit a present template gets only the limit's
  // notice, never the invalid-entry dialog.
  void limitIsNotAMissingTemplate() {
    UploadParts parts;
    ztest::LayerWindow window(QSize(1400, 900));
    // Fills the limit of five. Each board is awaited, together with the closing of the loading
    // layer, before the next is opened, because the call returns before its board is there.
    for (int i = 0; i < 5; ++i) {
      const TemplateModel t = parts.localTemplate(QString("T%1").arg(i), i + 1, {estest::textAt(1, 1, 10, 3, 0)});
      QVERIFY(parts.ref->opener().openLocalTemplateWithID(t.localDirectoryName));
      QVERIFY(advanceUntil([&] {
        return editorBoards(parts.ref->services().edit()).openBoards().size() == i + 1 &&
               !window.layer->isOpen(kLoadingTag);
      }));
    }
    const TemplateModel sixth = parts.localTemplate("Sixth", 6, {estest::textAt(1, 1, 10, 3, 0)});
    // Never shown, as openEntry is called directly and no cell has to be clicked.
    auto* page = new LastOpenPage(*parts.ref, 1200, 800, window.root.get());
    const LastOpenModel entry = entryFor(*parts.ref, sixth);
    // The task's result is not checked; the toast, the lack of a dialog and the unchanged five
    // boards decide.
    driveTask(page->openEntry(entry));
    QVERIFY(estest::toastKeys(window.layer).contains("maxOpen5Template"));
    QVERIFY(window.layer->openContents(LayerEntryKind::dialog).isEmpty());
    QCOMPARE(editorBoards(parts.ref->services().edit()).openBoards().size(), 5);
  }

  // The menu's Delete removes at once; the cells show the print count and
  // the print-history mark.
  void menuDeleteAndCellFacts() {
    UploadParts parts;
    const TemplateModel a = parts.localTemplate("A", 1, {estest::textAt(1, 1, 10, 3, 0)});
    TemplateModel printed = parts.localTemplate("Printed", 2, {estest::textAt(1, 1, 10, 3, 0)});
    entryFor(*parts.ref, a);
    // Only this copy, handed to the recent list, carries the device and the count, so one entry is
    // marked as history and the other is not.
    printed.localHistoryPrintDevice = "P1";
    printed.localHistoryPrintNum = 3;
    parts.ref->lastOpen()->addTemplate(printed);
    ztest::LayerWindow window(QSize(1400, 900));
    auto* page = new LastOpenPage(*parts.ref, 1200, 800, window.root.get());
    page->show();
    QVERIFY(QTest::qWaitFor([&] { return page->grid()->cellCount() == 2; }, 10000));
    // Cell i shows state()[i], so both lists can be walked with one index.
    for (int i = 0; i < 2; ++i) {
      auto* cell = qobject_cast<TemplateCell*>(page->grid()->cell(i));
      const LastOpenModel& e = page->model()->state()[i];
      QCOMPARE(cell->args().isHistory, e.localHistoryPrintDevice.has_value());
      QCOMPARE(cell->args().printNum, e.printNum);
      const QList<TemplateCellMenuType> entries{TemplateCellMenuType::edit, TemplateCellMenuType::print,
                                                TemplateCellMenuType::share, TemplateCellMenuType::remove};
      // Both kinds of entry offer the same four actions in this order.
      QVERIFY(cell->args().rightMenuTitleList == entries);
    }
    auto* first = qobject_cast<TemplateCell*>(page->grid()->cell(0));
    // Taken as a copy before the removal, since the state changes with it.
    const QString firstName = page->model()->state()[0].name;
    // Calls the cell's menu callback directly, without opening the menu.
    first->args().onMenuTap(TemplateCellMenuType::remove);
    QVERIFY(QTest::qWaitFor([&] { return page->grid()->cellCount() == 1; }, 5000));
    QVERIFY(page->model()->state()[0].name != firstName);
    // No question is asked here, unlike for an entry whose template is missing.
    QVERIFY(window.layer->openContents(LayerEntryKind::dialog).isEmpty());
  }
};

ZANTRO_TEST(LastOpenPageTest)
#include "test_last_open_page.moc"
