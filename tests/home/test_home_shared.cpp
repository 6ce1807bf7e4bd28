/*
 * Stores one received template, opens the shared page through the home menu and opens the template
 * from its cell, by a plain click or by the context menu's Edit. Each data row gives the way in,
 * the share code and the id expected on the board. The test then follows the result from the
 * open-boards model to the visible canvas, and closes the boards before the window and the stores
 * go.
 */
#include "app/controls/paged_grid.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_left_menu.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/share_page.h"
#include "app/pages/library/template_cell.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "app/store/kesto_manager.h"
#include "edit_chrome/chrome_fixture.h"
#include "edit_state/edit_state_fixture.h"
#include "home/shown_program.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QMenu>
#include <QTest>

// The Shared Templates page as the program builds it (the home page of the
// application view, its centre made by the shell's home services): a
// received template opens on a board that the editor area shows.
class HomeSharedTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The menu entry is compared with the word "Edit", so the catalogue has to be the English one.
  HomeSharedTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // A click on the cell opens a copy with id 0, the menu's Edit the record
  // as stored. The import keeps the share code as the record's localUUID;
  // a code is no UUID, and the board must open all the same.
  void receivedTemplateOpensOnABoard_data() {
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("id");
    // "Kp7qZ" has letters outside the hex digits and "beef" has none, so both kinds of code stand
    // in for a UUID.
    QTest::newRow("click, letters") << false << "Kp7qZ" << qint64(0);
    QTest::newRow("click, hex letters") << false << "beef" << qint64(0);
    QTest::newRow("menu Edit, letters") << true << "Kp7qZ" << qint64(55);
  }
  void receivedTemplateOpensOnABoard() {
    QFETCH(bool, viaMenu);
    QFETCH(QString, code);
    QFETCH(qint64, id);
    estest::TempBoxes boxes;
    TemplateModel received = estest::labelTemplate({estest::textAt(5, 5, 20, 5, 0)}, 50, 30);
    received.name = QStringLiteral("Shared");
    // Any id but 0 would do: it tells the stored record, 55, from the copy, 0.
    received.id = 55;
    received.localUUID = received.localShareID = code;
    boxes.kesto().addTemplateShareModel(received);
    estest::TempBoxes::settle();
    {
      // The inner block ends the program first, then the owner, while the boxes they were built on
      // still exist.
      QObject owner;
      PrintServices* printing = installPrintServices(boxes.kesto(), &owner);
      hometest::ShownProgram program(printing);
      QVERIFY(program.exposed());
      MyApp& view = *program.view;
      QWindow* window = view.windowHandle();
      // Clicks go to the top-level window, so Qt finds the widget under the point as it does for a
      // real mouse. A covered or misplaced widget would miss its click.
      const auto at = [&view](QWidget* w) { return w->mapTo(&view, w->rect().center()); };

      QWidget* entry = view.home()->leftMenu()->entry(HomeMenuType::shareTemplate);
      QTest::mouseClick(window, Qt::LeftButton, {}, at(entry));
      QTRY_VERIFY(qobject_cast<SharePage*>(view.home()->centrePage()));
      auto* page = qobject_cast<SharePage*>(view.home()->centrePage());
      QTRY_COMPARE(page->grid()->cellCount(), 1);
      auto* cell = qobject_cast<TemplateCell*>(page->grid()->cell(0));
      QVERIFY(cell);
      QTRY_VERIFY(cell->isVisible());
      QVERIFY(!view.showsEditor());

      if (!viaMenu) {
        QTest::mouseClick(window, Qt::LeftButton, {}, at(cell));
      } else {
        QTest::mouseClick(window, Qt::RightButton, {}, at(cell));
        // The menu pointer is tested first because it may still be null while the right click is
        // being handled.
        QTRY_VERIFY(cell->openMenu() && cell->openMenu()->isVisible());
        QMenu* menu = cell->openMenu();
        QAction* edit = menu->actions().value(0);
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("Edit"));
        // A popup menu is a window of its own, so this click is sent to it in its own coordinates.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
      }
      OpenBoardsViewModel& boards = editorBoards();
      QTRY_VERIFY_WITH_TIMEOUT(view.showsEditor() && boards.openBoards().size() == 1, ::ztest::kWaitMs);
      const TemplateModel opened = boards.currentBoard()->getLastState();
      QCOMPARE(opened.id, id);
      QCOMPARE(opened.name, QStringLiteral("Shared"));
      QCOMPARE(opened.ribbonData, received.ribbonData);
      auto* stack = view.editorArea()->findChild<OpenBoardStack*>();
      QVERIFY(stack);
      board::BoardPage* shown = stack->pageOf(boards.currentBoard());
      QVERIFY(shown);
      QTRY_VERIFY(shown->canvas() && shown->canvas()->isVisible());
      while (!boards.openBoards().isEmpty()) boards.closeBoard(boards.openBoards().first()->getLastState().localUUID);
      // Runs inside the block, so whatever closing the boards left to delete goes while the window
      // and the services are alive.
      chtest::flushDeletes();
    }
  }
};

ZANTRO_TEST(HomeSharedTest)
#include "test_home_shared.moc"
