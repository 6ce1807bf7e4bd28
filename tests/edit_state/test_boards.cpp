/*
 * Checks what closing an open board does: which board becomes current next, when the user is asked
 * about saving, and what the answers leave on disk. The tests act on the shared EditGlobalScope,
 * whose OpenBoardsViewModel holds the boards, and TempBoxes points its storage at a temporary
 * folder. An edit makes a board dirty, closeBoard then raises the checkNeedSave dialog in a
 * LayerWindow, and the tests click its buttons. Delays pass on the virtual clock, while a save
 * also needs advanceUntil, because the box store's workers run in real time.
 */
#include "app/controls/qz_button.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/store/engine/kesto_file.h"
#include "edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>

using namespace estest;

namespace {

// Looks the button up by object name inside the open question. The result is null when the
// question is not showing or has no such button, and boardsClick needs a real widget because it
// reads the size at once.
QWidget* boardsButton(DialogLayer* layer, const QString& name) {
  QWidget* dialog = layer->openContent(QStringLiteral("checkNeedSave"));
  return dialog ? dialog->findChild<QWidget*>(name) : nullptr;
}

void boardsClick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

}  // namespace

class EditBoardsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The English catalog is needed by saveQuestionScreenshot, which compares the texts as shown,
  // such as "Not saved".
  EditBoardsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void closeRules_data() {
    // Boards are named by their index in opening order. In the rows that leave boards open, the
    // next current one is the last entry of left: closing 2 of 0, 1, 2 while 0 is current moves to
    // 1, not back to 0.
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("closed");  // -1: an id no board has
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<int>("nextCurrent");  // -1: the home page
    QTest::newRow("the only board") << 1 << 0 << 0 << QList<int>{} << -1;
    QTest::newRow("current, in the middle") << 3 << 1 << 1 << QList<int>{0, 2} << 2;
    QTest::newRow("current, last") << 3 << 2 << 2 << QList<int>{0, 1} << 1;
    QTest::newRow("not current, last") << 3 << 0 << 2 << QList<int>{0, 1} << 1;
    QTest::newRow("not current, not last") << 3 << 2 << 0 << QList<int>{1, 2} << 2;
    QTest::newRow("unknown id closes the current") << 3 << 1 << -1 << QList<int>{0, 2} << 2;
  }
  void closeRules() {
    QFETCH(int, open);
    QFETCH(int, current);
    QFETCH(int, closed);
    QFETCH(QList<int>, left);
    QFETCH(int, nextCurrent);
    EditGlobalScope& global = EditGlobalScope::instance();
    OpenBoardsViewModel& boards = editorBoards(global);
    QStringList ids;
    QList<TemplateModel> templates;
    for (int i = 0; i < open; ++i) {
      templates << labelTemplate({textAt(1, 1, 10, 3, 0)});
      ids << templates.last().localUUID;
      boards.addEditorModel(templates.last());
    }
    global.homeSwitch().showHome(false);
    // The current board is chosen before the spy exists, so the spy counts just what closeBoard
    // publishes.
    boards.tapShowEditor(ids[current]);
    QSignalSpy published(&boards, &OpenBoardsViewModel::changed);
    const QString closedId = closed >= 0 ? ids[closed] : QStringLiteral("zzz");
    // An id that no board has closes the current board, so the template expected to be gone is the
    // current one: index 1 in the last row.
    const int closedIndex = closed >= 0 ? closed : current;
    boards.closeBoard(closedId);
    QStringList remaining;
    for (OpenBoard* b : boards.openBoards()) remaining << b->id();
    QStringList expected;
    for (int i : left) expected << ids[i];
    QCOMPARE(remaining, expected);
    QVERIFY(!global.templates.find(templates[closedIndex]));
    if (nextCurrent < 0) {
      // With no board left the state goes to "-1" once and the home page shows.
      QCOMPARE(published.count(), 1);
      QCOMPARE(boards.state(), QStringLiteral("-1"));
      QVERIFY(global.homeSwitch().state());
      return;
    }
    // With boards left the state passes through "-1" first and then takes the next board's id,
    // hence two signals.
    QCOMPARE(published.count(), 2);
    QCOMPARE(published[0][0].toString(), QStringLiteral("-1"));
    QCOMPARE(boards.state(), ids[nextCurrent]);
    clock_->advance(300);
    QCOMPARE(boards.currentBoard()->id(), ids[nextCurrent]);
    QVERIFY(!global.homeSwitch().state());
  }

  void findsBoardsByCloudId() {
    OpenBoardsViewModel& boards = editorBoards();
    TemplateModel cloud = labelTemplate({});
    cloud.localTemplateID = 77;
    boards.addEditorModel(cloud);
    // "other" matches no local id, so the board can only be found through 77. Zero and -1 must
    // find nothing, or templates without a cloud id would match one another.
    QCOMPARE(boards.getLabelEditBoard("other", 77)->id(), cloud.localUUID);
    QVERIFY(!boards.getLabelEditBoard("other", 0));
    QVERIFY(!boards.getLabelEditBoard("other", -1));
    QCOMPARE(boards.getAllEditorModel().size(), 1);
  }

  void saveQuestion() {
    ztest::LayerWindow window;
    TempBoxes boxes;
    EditGlobalScope& global = EditGlobalScope::instance();
    OpenBoardsViewModel& boards = editorBoards(global);
    const TemplateModel t = labelTemplate({textAt(1, 1, 10, 3, 0)});
    boards.addEditorModel(t);
    OpenBoard* board = boards.currentBoard();
    TemplateModel stored = labelTemplate({});
    stored.localDirectoryName = QString(40, QLatin1Char('a'));
    // A template stored beforehand gives the box file some content, so that comparing its bytes
    // later can show whether anything was written.
    QVERIFY(ztest::runTask(boxes.kesto().addTemplateModel(stored).written()));
    TempBoxes::settle();
    const QByteArray boxBefore = readAll(boxes.boxFile("templatebox"));
    QVERIFY(!boxBefore.isEmpty());

    // Unchanged: closes at once.
    boards.addEditorModel(labelTemplate({}));
    // The new blank board is current and has no changes, so the same call that asks about a
    // changed board closes this one without a question.
    boards.closeBoard(boards.currentBoard()->id(), std::nullopt, false);
    QCOMPARE(boards.openBoards().size(), 1);
    clock_->advance(300);

    // Moving the element makes the first board dirty. Advancing by 0 runs the work already due, so
    // the edit is recorded before the close looks for changes.
    editStep(board->allRibbon(), [&] { board->allRibbon()->state().front()->location().updateDX(8); });
    clock_->advance(0);
    boards.closeBoard(t.localUUID, std::nullopt, false);
    QVERIFY(window.layer->isOpen("checkNeedSave"));
    QCOMPARE(boards.openBoards().size(), 1);
    QCOMPARE(window.layer->openContent("checkNeedSave")->size(), QSize(qRound(uiRatio(550)), qRound(uiRatio(200))));

    // Cancel takes away the question and keeps the board, so the next close has to ask again.
    boardsClick(boardsButton(window.layer, "button_cancel"));
    QVERIFY(!window.layer->isOpen("checkNeedSave"));
    QCOMPARE(boards.openBoards().size(), 1);

    boards.closeBoard(t.localUUID, std::nullopt, false);
    boardsClick(boardsButton(window.layer, "button_noSave"));
    QVERIFY(boards.openBoards().isEmpty());
    // Waits for the store's workers before reading the file; a write still under way would
    // otherwise be missed and the comparison would pass too early.
    TempBoxes::settle();
    QCOMPARE(readAll(boxes.boxFile("templatebox")), boxBefore);
    QVERIFY(QDir(boxes.templateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  }

  // The question's Save closes the board 300 ms after a save that
  // succeeded; a failed one leaves it open with its changes.
  // Neither failure leaves half a template: no box entry without its
  // folder, no folder without its entry.
  void saveQuestionSaves_data() {
    // boxRefuses picks the way of failing and is set only together with fails: either the folder
    // cannot be made, or the folder can be made and the box write is refused.
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("boxRefuses");
    QTest::newRow("saved, then closed") << false << false;
    QTest::newRow("no folder, stays open") << true << false;
    QTest::newRow("box write refused, stays open") << true << true;
  }
  void saveQuestionSaves() {
    QFETCH(bool, fails);
    QFETCH(bool, boxRefuses);
    ztest::LayerWindow window;
    TempBoxes boxes;
    // The file stays in place after the block closes it, so no directory can be created under that
    // path.
    if (fails && !boxRefuses) {  // a file stands where the template folders go
      QFile blocker(boxes.templateDir());
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    if (boxRefuses)
      kesto::KestoFileFaults::set([](kesto::KestoFileOp op, const QString& path) {
        // Only writes to the template box fail, as on a full disk; 0 lets the other operations
        // through. The faults are set after TempBoxes has opened the boxes, so the setup is not
        // hit.
        return op == kesto::KestoFileOp::Write && path.endsWith(QStringLiteral("/templatebox.kesto")) ? ENOSPC : 0;
      });
    // The faults are global and a failed QCOMPARE returns early, so a guard clears them. It is
    // declared after boxes and therefore runs before the boxes are torn down.
    const auto noFaults = qScopeGuard([] { kesto::KestoFileFaults::set({}); });
    OpenBoardsViewModel& boards = editorBoards();
    const TemplateModel t = labelTemplate({textAt(1, 1, 10, 3, 0)});
    boards.addEditorModel(t);
    OpenBoard* board = boards.currentBoard();
    RecordingBoardView view;
    board->setView(&view);
    QSignalSpy saved(board, &OpenBoard::saveFinished);
    // The close waits 300 ms from the save's end, whichever loop step
    // delivers that end.
    qint64 savedAt = -1;
    connect(board, &OpenBoard::saveFinished, [&] { savedAt = AppTimer::instance().virtualNow(); });
    // The save flag must go on and off exactly once, also when the save fails.
    QList<bool> captureFlags;
    connect(&EditGlobalScope::instance().editTemplateSave(), &BoolViewModel::changed,
            [&](bool v) { captureFlags << v; });
    editStep(board->allRibbon(), [&] { board->allRibbon()->state().front()->location().updateDX(8); });
    clock_->advance(0);
    boards.closeBoard(t.localUUID, std::nullopt, false);
    boardsClick(boardsButton(window.layer, "button_save"));
    // The capture waits 500 virtual ms and the box write needs real time, so advancing the clock
    // alone would not bring the save to its end.
    QVERIFY(advanceUntil([&] { return saved.count() == 1; }));
    QCOMPARE(saved[0][0].toBool(), !fails);
    QCOMPARE(captureFlags, (QList<bool>{true, false}));
    QCOMPARE(boards.openBoards().size(), 1);
    // Stops 1 ms short of the close. With the save ending at 1004 and the clock now at 1010, it
    // advances 293 to 1303; the board must still be open there, and the next 1 ms reaches 1304.
    clock_->advance(savedAt + 299 - AppTimer::instance().virtualNow());
    QCOMPARE(boards.openBoards().size(), 1);
    clock_->advance(1);
    QVERIFY(!window.layer->isOpen("checkNeedSave"));
    const QStringList toasts = toastKeys(window.layer);
    QCOMPARE(toasts.contains("tips_saveSuccess"), !fails);
    QCOMPARE(toasts.contains("tips_changeFailed"), fails);
    const QStringList folders = QDir(boxes.templateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (fails) {
      QCOMPARE(boards.openBoards(), QList<OpenBoard*>{board});
      QVERIFY(board->record()->isDirty());
      QVERIFY(boxes.kesto().getAllTemplateModel().isEmpty());
      // Where the blocking file stands there is no directory to list, so the list is empty; where
      // the box refused, it shows that no folder was left behind.
      QCOMPARE(folders, QStringList());
      return;
    }
    QVERIFY(boards.openBoards().isEmpty());
    QCOMPARE(boxes.kesto().getAllTemplateModel().size(), 1);
    // The one folder must carry the name that the one box entry refers to.
    QCOMPARE(folders, QStringList{boxes.kesto().getAllTemplateModel().front().localDirectoryName});
  }

  // The question as the user sees it after moving an element with the
  // arrow key and pressing Ctrl+W; the picture is kept where
  // ZANTRO_SCREENSHOT_DIR names a folder.
  void saveQuestionScreenshot() {
    ztest::LayerWindow window(QSize(1000, 600));
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    global.homeSwitch().showHome(false);
    KeyboardListenerWidget* area = editorConsumerWidget(new QWidget);
    area->setParent(window.root.get());
    area->resize(window.root->size());
    area->lower();  // under the dialog layer
    area->show();
    EditAllRibbon& list = *editorBoards(global).currentBoard()->allRibbon();
    // Selects the element first, since the arrow key is to move it.
    list.updateTapRibbonUI({list.state().front()});
    QTest::keyClick(area, Qt::Key_Left);
    clock_->advance(100);
    QVERIFY(editorBoards(global).currentBoard()->record()->isDirty());
    QTest::keyClick(area, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(editorBoards(global).openBoards().size(), 1);
    QWidget* dialog = window.layer->openContent("checkNeedSave");
    QVERIFY(dialog);
    QStringList texts;
    // Collects shownText, the translated words, where toastKeys collects the message keys.
    for (auto* text : dialog->findChildren<TextLocalize*>()) texts << text->shownText();
    for (const char* expected : {"Prompt", "Is the template saved?", "Cancel", "Not saved", "Save"})
      QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join('|')));
    // The layer fades the dialog in; the picture is taken once it shows.
    QTRY_VERIFY_WITH_TIMEOUT(ztest::imageHasColour(window.shot(), kThemeColor), 5000);
    // Without the variable the picture goes to a folder that is deleted at the end of the test, so
    // saving is still exercised.
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")
                            ? qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR")
                            : scratch.path();
    const QImage shot = window.shot();
    QVERIFY(shot.save(dir + "/save_question.png"));
  }
};

ZANTRO_TEST(EditBoardsTest)
#include "test_boards.moc"
