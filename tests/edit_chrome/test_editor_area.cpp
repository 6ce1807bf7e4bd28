// The chrome inside the program: the application view's editor area shows
// the menus, toolbars, property panel and status bar around each open
// board, and the editor's keys reach the one clipboard through it.
#include "app/controls/input_num_widget.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/identifiers.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/chrome/bottom_tool_widget.h"
#include "app/pages/edit/chrome/layer_tool_widget.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/library/last_open_view_model.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/print/print_panel.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "chrome_fixture.h"
#include "program_window.h"
#include "support/edit_scope_test.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <atomic>

using namespace estest;
using namespace chtest;

namespace areatest {

QRect inView(const MyApp& view, QWidget* w) { return QRect(w->mapTo(&view, QPoint(0, 0)), w->size()); }

void saveShot(const QImage& image, const QString& name) {
  if (!qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) return;
  QVERIFY(image.save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath(name)));
}

// The save dialog answering one path.
class FixedSavePath : public print::SaveFileDialog {
 public:
  explicit FixedSavePath(QString path) : path_(std::move(path)) {}
  QCoro::Task<std::optional<QString>> askSavePath(const QString&, const QString&) override {
    std::optional<QString> answer = path_;
    co_return answer;
  }

 private:
  QString path_;
};

}  // namespace areatest

using areatest::FixedSavePath;
using areatest::ProgramWindow;

class EditorAreaTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  EditorAreaTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void init() { startScope(); }
  void cleanup() {
    flushDeletes();
    endScope();
  }

  void chromeSurroundsTheBoard() {
    ProgramWindow w(labelTemplate({textAt(10, 5, 20, 6, 0, QStringLiteral("Hello"))}, 50, 30));
    QVERIFY(w.view.showsEditor());
    auto* top = w.only<TopToolWidget>();
    auto* left = w.only<NewRibbonToolWidget>();
    auto* layer = w.only<LayerToolWidget>();
    auto* host = w.only<RibbonToolHost>();
    auto* bottom = w.only<BottomToolWidget>();
    QVERIFY(top && left && layer && host && bottom);
    for (QWidget* part : QList<QWidget*>{top, left, layer, host, bottom}) {
      QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
      QVERIFY2(part->width() > 0 && part->height() > 0, qPrintable(part->objectName()));
    }
    // Menus above, status bar below, new elements left, layers and the
    // property panel right of the board, in that order.
    const QRect board = areatest::inView(w.view, w.canvas());
    QVERIFY(areatest::inView(w.view, top).bottom() < board.top());
    QVERIFY(areatest::inView(w.view, bottom).top() > board.bottom());
    QVERIFY(areatest::inView(w.view, left).right() < board.left());
    QVERIFY(areatest::inView(w.view, layer).left() > board.right());
    QVERIFY(areatest::inView(w.view, host).left() > areatest::inView(w.view, layer).right());
    QCOMPARE(host->shown(), RibbonToolHost::Shown::help);
    QVERIFY(!child<TopMenuToolBtn>(top, "top:eidtor_toolCopy")->isActive());
    QCOMPARE(bottom->sizeText(), QStringLiteral(" 50.0mm x 30.0mm"));
    QCOMPARE(bottom->positionText(), QStringLiteral("0.0mm   0.0mm"));
    areatest::saveShot(w.view.grab().toImage(), "editor_nothing_selected.png");

    // A real click on the text selects it: the bars follow.
    w.clickElement(0);
    QCOMPARE(w.board().selection()->getTapRibbonsTags(), QList<qint64>{0});
    flushDeletes();
    QVERIFY(child<TopMenuToolBtn>(top, "top:eidtor_toolCopy")->isActive());
    QCOMPARE(controlsMessage(top->lockCaption()), QStringLiteral("Lock"));
    QCOMPARE(bottom->positionText(), QStringLiteral("10.0mm   5.0mm"));
    QVERIFY(host->shown() != RibbonToolHost::Shown::help);
    areatest::saveShot(w.view.grab().toImage(), "editor_text_selected.png");
  }

  // Every open board gets its own bars, dropped with its page.
  void eachBoardHasItsOwnChrome() {
    ProgramWindow w(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    TemplateModel second = labelTemplate({}, 60, 40);
    second.localUUID = uuidV4();
    editorBoards(w.global).addEditorModel(second);
    QCoreApplication::processEvents();
    const QList<board::BoardPage*> pages = w.stack()->pagesInPaintOrder();
    QCOMPARE(pages.size(), 2);
    for (board::BoardPage* p : pages) {
      QCOMPARE(p->findChildren<TopToolWidget*>().size(), 1);
      QCOMPARE(p->findChildren<BottomToolWidget*>().size(), 1);
    }
    QCOMPARE(pages.last()->findChild<BottomToolWidget*>()->sizeText(), QStringLiteral(" 60.0mm x 40.0mm"));
    editorBoards(w.global).closeBoard(second.localUUID);
    flushDeletes();
    QCOMPARE(w.view.editorArea()->findChildren<TopToolWidget*>().size(), 1);
  }

  // Ctrl+C, then Ctrl+V three times, each after the 130 ms refill: every
  // copy 30 dots further down and right, selected 100 ms after its paste.
  void pastesStepThirtyDots() {
    ProgramWindow w(labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}));
    w.clickElement(0);
    w.key(Qt::Key_C);
    const QList<QPointF> expected{{130, 80}, {160, 110}, {190, 140}};
    for (int i = 0; i < expected.size(); ++i) {
      w.key(Qt::Key_V);
      QCOMPARE(w.list().state().size(), i + 2);
      const qint64 copy = w.list().state().last()->tag();
      QCOMPARE(w.offset(copy), expected[i]);
      clock_->advance(100);
      QCOMPARE(w.board().selection()->getTapRibbonsTags(), QList<qint64>{copy});
      clock_->advance(30);
    }
    QCOMPARE(w.offset(0), QPointF(100, 50));  // the source stays
  }

  void pasteWithinTheRefillDoesNothing() {
    ProgramWindow w(labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}));
    w.clickElement(0);
    w.key(Qt::Key_C);
    w.key(Qt::Key_V);
    clock_->advance(129);
    w.key(Qt::Key_V);
    QCOMPARE(w.list().state().size(), 2);
    clock_->advance(1);
    w.key(Qt::Key_V);
    QCOMPARE(w.list().state().size(), 3);
  }

  // Copied in one document, pasted in another: the same offset from that
  // document's label, 30 dots on.
  void copyInOnePasteInAnother() {
    ProgramWindow w(labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}));
    w.clickElement(0);
    w.key(Qt::Key_C);
    TemplateModel other = labelTemplate({}, 80, 50);
    other.localUUID = uuidV4();
    editorBoards(w.global).addEditorModel(other);
    QCoreApplication::processEvents();
    QCOMPARE(w.board().id(), other.localUUID);
    w.key(Qt::Key_V);
    QCOMPARE(w.list().state().size(), 1);
    QCOMPARE(w.offset(w.list().state().first()->tag()), QPointF(130, 80));
  }

  // Ctrl+B over a selection: bold everywhere when any text lacks it, plain
  // everywhere when all have it; other kinds are left alone.
  void boldKeyOverMixedSelections_data() {
    QTest::addColumn<QList<bool>>("boldBefore");  // one text element each
    QTest::addColumn<bool>("withBarcode");
    QTest::addColumn<bool>("boldAfter");
    QTest::newRow("bold and plain") << QList<bool>{true, false} << false << true;
    QTest::newRow("both bold") << QList<bool>{true, true} << false << false;
    QTest::newRow("both plain, a barcode too") << QList<bool>{false, false} << true << true;
  }
  void boldKeyOverMixedSelections() {
    QFETCH(QList<bool>, boldBefore);
    QFETCH(bool, withBarcode);
    QFETCH(bool, boldAfter);
    QList<EditRibbonBaseModel> wrappers;
    for (int i = 0; i < boldBefore.size(); ++i) {
      TextRibbonModel m = makeTextModel();
      m.x = 1 + 12 * i;
      m.y = 1;
      m.isBold = boldBefore[i];
      EditRibbonBaseModel wr = ribbonTransformTool().getRibbonBaseModel(m);
      wr.position = i;
      wrappers << wr;
    }
    if (withBarcode) wrappers << barcodeAt(2, 12, wrappers.size());
    ProgramWindow w(labelTemplate(wrappers));
    const QString barcodeBefore = withBarcode ? w.list().state().last()->getRibbonModel().data : QString();
    w.list().updateTapRibbonUI(w.list().state());
    for (int press = 0; press < 2; ++press) {
      w.key(Qt::Key_B);
      clock_->advance(0);
      const bool want = press == 0 ? boldAfter : !boldAfter;
      for (int i = 0; i < boldBefore.size(); ++i)
        QCOMPARE(w.list().state()[i]->content()->textStyle(RibbonTextStyle::bold), std::optional(want));
      if (withBarcode) QCOMPARE(w.list().state().last()->getRibbonModel().data, barcodeBefore);
    }
  }

  // In a panel's text field Ctrl+C and Delete edit the text; the element
  // stays and the element clipboard keeps what it had.
  void panelFieldKeepsItsKeys() {
    TextEditingController controller;
    ScopedRibbonPanel panel(RibbonType::text, [&controller](const RibbonPanelContext& c) -> QWidget* {
      auto* box = new QWidget;
      box->setObjectName(QStringLiteral("fieldPanel"));
      auto* layout = new QVBoxLayout(box);
      EditGlobalScope* global = c.global;
      layout->addWidget(toolInputText(
          false, &controller, [global] { global->keyboardFocus().unfocus(); }, [](const QString&) {},
          [global] { global->keyboardFocus().requestFocus(); }));
      return box;
    });
    ProgramWindow w(labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}));
    w.clickElement(0);
    flushDeletes();
    auto* field = w.view.findChild<QWidget*>(QStringLiteral("fieldPanel"))->findChild<QPlainTextEdit*>();
    QVERIFY(field);
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(QTest::qWaitFor([&] { return field->hasFocus(); }, ::ztest::kWaitMs));
    QVERIFY(!w.global.keyboardFocus().isOn());
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(field->toPlainText(), QString());
    QCOMPARE(w.list().state().size(), 1);
    QVERIFY(editorBoards(w.global).clipboard().isEmpty());
    QCOMPARE(w.board().selection()->getTapRibbonsTags(), QList<qint64>{0});
  }

  // Ctrl and the wheel, delivered as the toolkit delivers them (through the
  // application, its filters and every parent that passes the event on):
  // one notch is one zoom step of 0.2; a fine wheel's small deltas add up
  // to a notch first.
  void ctrlWheelNotchIsOneStep_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<double>("change");
    QTest::newRow("one notch away") << QList<int>{120} << 0.2;
    QTest::newRow("one notch back") << QList<int>{-120} << -0.2;
    QTest::newRow("two notches in one event") << QList<int>{240} << 0.4;
    QTest::newRow("a fine wheel: eight parts of a notch") << QList<int>(8, 15) << 0.2;
    QTest::newRow("seven parts: not yet a notch") << QList<int>(7, 15) << 0.0;
    QTest::newRow("half a notch each way") << QList<int>{60, -60} << 0.0;
    QTest::newRow("turned back: counted afresh") << QList<int>{60, -60, -60} << -0.2;
  }
  void ctrlWheelNotchIsOneStep() {
    QFETCH(QList<int>, deltas);
    QFETCH(double, change);
    ProgramWindow w(labelTemplate({textAt(10, 5, 20, 6, 0)}, 50, 30));
    board::BoardCanvas* canvas = w.canvas();
    canvas->zoomTemplate(canvas->zoom() + 1);  // room both ways
    const double before = canvas->zoom();
    QTest::keyPress(w.view.editorArea(), Qt::Key_Control);
    const QPointF at = canvas->rect().center();
    for (int d : deltas) {
      QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, d), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(canvas, &wheel);
    }
    QTest::keyRelease(w.view.editorArea(), Qt::Key_Control);
    QVERIFY2(qAbs(canvas->zoom() - (before + change)) < 1e-9,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(canvas->zoom())));
    // Without Ctrl the wheel zooms nothing.
    QWheelEvent plain(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &plain);
    QVERIFY(qAbs(canvas->zoom() - (before + change)) < 1e-9);
  }

  // At zoom 3 a pointer step of 3 pixels is one dot: the element follows
  // from the very first movement, one undo step at the release; a press
  // and release in place only selects.
  void dragMovesFromTheFirstEvent() {
    ProgramWindow w(labelTemplate({textAt(10, 5, 20, 6, 0)}, 50, 30));
    board::BoardCanvas* canvas = w.canvas();
    canvas->zoomTemplate(3);
    QCOMPARE(canvas->zoom(), 3.0);
    const QPointF start = w.offset(0);
    const int steps = int(w.list().recordProvider().state().size());
    const QPoint at = canvas->toWidget(w.list().getTapRibbon(0)->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseMove(canvas, at + QPoint(3, 0));
    QCOMPARE(w.offset(0), start + QPointF(1, 0));
    QCOMPARE(w.board().selection()->getTapRibbonsTags(), QList<qint64>{0});
    QTest::mouseMove(canvas, at + QPoint(6, 3));
    QCOMPARE(w.offset(0), start + QPointF(2, 1));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(6, 3));
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    QCOMPARE(int(w.list().recordProvider().state().size()), steps + 1);

    const QPoint again = at + QPoint(6, 3);
    w.board().selection()->cancelTap();
    QTest::mousePress(canvas, Qt::LeftButton, {}, again);
    QTest::mouseMove(canvas, again);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, again);
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    QCOMPARE(w.offset(0), start + QPointF(2, 1));
    QCOMPARE(w.board().selection()->getTapRibbonsTags(), QList<qint64>{0});
    QCOMPARE(int(w.list().recordProvider().state().size()), steps + 1);
  }

  // A double click into a text opens its field with the caret at the end:
  // what is typed follows the text, the box keeps its one line, and the
  // property panel's content box shows the text as it is typed.
  void inPlaceTypingAppends() {
    ProgramWindow w(labelTemplate({textAt(5, 5, 40, 5, 0, QStringLiteral("Alpha 50x30"))}, 50, 30));
    board::BoardCanvas* canvas = w.canvas();
    AppTimer::instance().advance(300);  // the text view's first fit
    const double height = w.list().getTapRibbon(0)->location().state().height;
    const QPoint at = canvas->toWidget(w.list().getTapRibbon(0)->location().state().getRect().center()).toPoint();
    w.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.view, ::ztest::kWaitMs));
    // A double click as the window system sends it: two presses in the
    // board's press window.
    for (int i = 0; i < 2; ++i) {
      QTest::mousePress(canvas, Qt::LeftButton, {}, at);
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    }
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    QCoreApplication::processEvents();
    auto* field = qobject_cast<board::ElementInputField*>(canvas->inPlaceEditor(0));
    QVERIFY(field && field->box());
    QPlainTextEdit* editor = field->box()->editor();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral(" XYZ"));
    AppTimer::instance().advance(300);
    QCoreApplication::processEvents();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Alpha 50x30 XYZ"));
    QCOMPARE(textRibbonModelFromJson(w.list().getTapRibbon(0)->getRibbonModel().data).content,
             QStringLiteral("Alpha 50x30 XYZ"));
    QCOMPARE(w.list().getTapRibbon(0)->location().state().height, height);
    flushDeletes();
    QWidget* panelBox = w.view.findChild<QWidget*>(QStringLiteral("textContent"));
    QVERIFY(panelBox);
    auto* content = panelBox->findChild<QPlainTextEdit*>();
    QVERIFY(content);
    QCOMPARE(content->toPlainText(), QStringLiteral("Alpha 50x30 XYZ"));
  }

  // The program's Print command opens the print panel over the view; once
  // the view is gone the command finds no service rather than a freed one.
  void printOpensThePanel() {
    TempBoxes boxes;
    {
      ProgramWindow w(labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}, 40, 30));
      // Asked from a worker of the list.
      auto queries = std::make_shared<std::atomic_int>(0);
      installPrintServices(boxes.kesto(), &w.view, [queries](const std::atomic_bool&) -> print::QueueList {
        ++*queries;
        platform::PrinterEntry e;
        e.name = QStringLiteral("zlab");
        e.url = QStringLiteral("file:/dev/null");
        return QList<platform::PrinterEntry>{e};
      });
      QVERIFY(editorServices().printExport());
      QTest::qWait(50);
      QCOMPARE(queries->load(), 0);  // nothing asks the print server before a print
      QVERIFY(w.board().view());
      w.board().view()->printTemplate();
      QTRY_VERIFY(w.view.dialogLayer()->openTags(LayerEntryKind::dialog).contains(QStringLiteral("printTemplate")));
      QWidget* content = w.view.dialogLayer()->openContent(QStringLiteral("printTemplate"));
      auto* panel = content ? content->findChild<print::PrintTemplateDialog*>() : nullptr;
      QVERIFY(panel);
      QTRY_COMPARE(queries->load(), 1);
      auto* printers = panel->printers();
      QVERIFY(printers);
      QTRY_COMPARE(printers->getAllPrinter(), QStringList({"PDF", "zlab"}));
      while (!w.view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) w.view.dialogLayer()->dismiss();
      flushDeletes();
    }
    QVERIFY(!editorServices().printExport());
  }

 private:
};

// A print from the program's own panel to a private print server: the
// chosen model's copy limit and the dpi of the model named like the queue
// reach the jobs, and the run leaves its record in the print history.
class ProgramPrintTest : public ztest::EditScopeTest {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;

 public:
  ProgramPrintTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("ZL-300"));  // named like a 300 dpi model of the shipped list
    QVERIFY(cupsd_.addQueue("zlast"));
    QVERIFY(cupsd_.addQueue("zclosed", {.accepting = false}));
  }
  void cleanup() {
    flushDeletes();
    endScope();
  }

  void printWritesHistory() {
    TempBoxes boxes;
    {
      boxes.kesto().addKeyValue(QString::fromLatin1(print::kLastPrinterKey),
                                kesto::KestoValue(QStringLiteral("ZL-300")));
      // The models the cloud listed once: the chosen one allows 2 copies,
      // the one named like the queue prints at 300 dpi.
      PrinterInfoModel chosen;
      chosen.deviceName = QStringLiteral("ZL-200");
      chosen.maxPrintNum = 2;
      chosen.dpi = 203;
      PrinterInfoModel fine;
      fine.deviceName = QStringLiteral("ZL-300");
      fine.maxPrintNum = 100;
      fine.dpi = 300;
      boxes.kesto().addPrinterInfoModels({chosen, fine});
      boxes.kesto().setLastUsePrinter(chosen);
      TempBoxes::settle();
      TemplateModel t = labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}, 40, 30);
      t.rotation = 90;
      t.name = QStringLiteral("Jar");
      ProgramWindow w(t);
      PrintServices* services = installPrintServices(boxes.kesto(), &w.view);
      QCOMPARE(services->selectPrinter().getState().deviceName, QStringLiteral("ZL-200"));
      w.board().view()->printTemplate();
      QTRY_VERIFY(w.view.dialogLayer()->isOpen(QStringLiteral("printTemplate")));
      auto* panel =
          w.view.dialogLayer()->openContent(QStringLiteral("printTemplate"))->findChild<print::PrintTemplateDialog*>();
      QVERIFY(panel);
      auto* printers = panel->printers();
      waitForQueues(*printers);
      if (QTest::currentTestFailed()) return;
      QCOMPARE(printers->stateName(), QStringLiteral("ZL-300"));
      QTRY_COMPARE(services->printerInfo().status(), print::LoadStatus::data);

      // 5 copies typed: the chosen model allows 2.
      QLineEdit* copies = panel->findChild<InputNumWidget*>(QStringLiteral("copiesInput"))->qty()->field();
      copies->setFocus();
      copies->selectAll();
      QTest::keyClicks(copies, QStringLiteral("5"));
      QTest::keyClick(copies, Qt::Key_Return);
      QCOMPARE(panel->pages().state().page, 2);

      QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
      auto* button = panel->findChild<QWidget*>(QStringLiteral("printButton"));
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      AppTimer::instance().advance(300);
      QVERIFY(done.wait(60000));
      QVERIFY(done.at(0).at(0).value<print::RunOutcome>().ok);
      QVERIFY(cupsd_.waitForJobs("ZL-300", 2));
      for (const ztest::CapturedJob& job : cupsd_.jobs("ZL-300")) {
        const QString file = ztest::writeBytes(dir_.path(), QString::number(job.id) + ".pdf", job.document);
        QCOMPARE(ztest::pdfImages(file).value(0).size, QSize(473, 355));  // 40 x 30 mm at 300 dpi, rounded up
      }

      TempBoxes::settle();
      QTRY_COMPARE(boxes.kesto().getAllTemplateHistoryModel().size(), 1);
      const TemplateModel record = boxes.kesto().getAllTemplateHistoryModel().first();
      QCOMPARE(record.name, QStringLiteral("Jar"));
      QCOMPARE(record.localHistoryPrintNum, 2);
      QCOMPARE(record.localHistoryPrintDevice.value_or(QString()), QStringLiteral("ZL-300"));
      QVERIFY(record.localUUID != t.localUUID);
      QTRY_VERIFY(QFile::exists(QDir(boxes.historyDir()).filePath(record.localDirectoryName + "/preview.png")));
      while (!w.view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) w.view.dialogLayer()->dismiss();
      flushDeletes();
    }
  }

  // A PDF export from the program's board carries the template's own
  // background picture, read back with poppler: black on the left half,
  // white on the right.
  void exportDrawsTheBackground() {
    TempBoxes boxes;
    {
      TemplateModel t = labelTemplate({}, 40, 30);
      t.localDirectoryName = QString(40, QLatin1Char('a'));
      const QString folder = QDir(boxes.templateDir()).filePath(t.localDirectoryName);
      QVERIFY(QDir().mkpath(folder));
      QImage background(320, 240, QImage::Format_RGB32);
      background.fill(Qt::white);
      QPainter(&background).fillRect(0, 0, 160, 240, Qt::black);
      QVERIFY(background.save(QDir(folder).filePath("bg.png")));
      t.bgColorImgStr = QStringLiteral("bg.png");
      ProgramWindow w(t);
      PrintServices* services = installPrintServices(boxes.kesto(), &w.view);
      const QString out = dir_.filePath("bg.pdf");
      services->exports().exporter().setDialog(std::make_shared<FixedSavePath>(out));
      driveTask(editorServices().printExport()->saveAsPDF(w.board(), {}));
      QVERIFY(QFile::exists(out));
      const QImage page = ztest::pdfPage(out, 1, 72);
      QVERIFY(!page.isNull());
      const int y = page.height() / 2;
      QVERIFY2(qGray(page.pixel(page.width() / 4, y)) < 60, "the background's black half is missing");
      QVERIFY(qGray(page.pixel(page.width() * 3 / 4, y)) > 200);
      while (!w.view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) w.view.dialogLayer()->dismiss();
      flushDeletes();
    }
  }
  // A print that happened counts in the last-opened list: 3 copies add an
  // entry on top with 3 prints, 3 more make it 6; a run the queue refuses
  // and a panel that records no history leave it as it was.
  void finishedPrintsFillTheLastOpenList() {
    TempBoxes boxes;
    {
      PrinterInfoModel chosen;
      chosen.deviceName = QStringLiteral("ZL-200");
      chosen.maxPrintNum = 100;
      chosen.dpi = 203;
      boxes.kesto().addPrinterInfoModels({chosen});
      boxes.kesto().setLastUsePrinter(chosen);
      TempBoxes::settle();
      TemplateModel t = labelTemplate({textAt(12.5, 6.25, 20, 5, 0)}, 40, 30);
      t.rotation = 90;
      t.name = QStringLiteral("Jar");
      t.localDirectoryName = QString(40, QLatin1Char('b'));
      ProgramWindow w(t);
      PrintServices* services = installPrintServices(boxes.kesto(), &w.view);
      TemplateLibraryScope library({});
      services->setLibrary(&library);
      std::shared_ptr<LastOpenViewModel> lastOpen = library.lastOpen();
      TemplateModel older = labelTemplate({}, 50, 30);
      older.localDirectoryName = QString(40, QLatin1Char('c'));
      lastOpen->addTemplate(older);

      struct Case {
        const char* what;
        QString queue;
        bool saveHistory;
        bool ok;
        qint64 printNum;
      };
      const QList<Case> cases{{"3 copies from the editor", "zlast", true, true, 3},
                              {"3 copies more", "zlast", true, true, 6},
                              {"the queue refuses the jobs", "zclosed", true, false, 6},
                              {"a panel that records no history", "zlast", false, true, 6}};
      for (const Case& c : cases) {
        print::RunOutcome outcome;
        printThreeCopies(w, *services, c.queue, c.saveHistory, &outcome);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(outcome.ok == c.ok, c.what);
        QCOMPARE(lastOpen->state().size(), 2);
        const LastOpenModel top = lastOpen->state().first();
        QVERIFY2(top.kestoID == t.localDirectoryName, c.what);
        QVERIFY2(top.printNum == c.printNum, qPrintable(QStringLiteral("%1: %2").arg(c.what).arg(top.printNum)));
        QCOMPARE(boxes.kesto().getLastOpenModel(t.localDirectoryName).printNum, c.printNum);
      }
    }
  }

 private:
  // Waits for the panel's own question to the print server to be answered
  // (the server's own time limit ends it at the latest), then wants the
  // queues: a failure fails with its reason.
  static void waitForQueues(const print::PrinterList& printers) {
    QTRY_VERIFY(printers.status() != print::LoadStatus::loading);
    QVERIFY2(printers.status() == print::LoadStatus::data,
             qPrintable(printers.failure() ? print::failureLog(*printers.failure()) : QStringLiteral("no failure")));
  }

  // Opens a panel for the board's template (the editor's entry, which
  // records history, or one that does not), types 3 copies, prints to
  // `queue` and waits for the run's end.
  void printThreeCopies(ProgramWindow& w, PrintServices& services, const QString& queue, bool saveHistory,
                        print::RunOutcome* outcome) {
    QString tag = QStringLiteral("printTemplate");
    if (saveHistory)
      w.board().view()->printTemplate();
    else
      tag = print::showPrintTemplateDialog(w.board().getLastState(), std::nullopt, false, services.panelServices());
    QTRY_VERIFY(w.view.dialogLayer()->isOpen(tag));
    auto* panel = w.view.dialogLayer()->openContent(tag)->findChild<print::PrintTemplateDialog*>();
    QVERIFY(panel);
    auto* printers = panel->printers();
    waitForQueues(*printers);
    if (QTest::currentTestFailed()) return;
    QVERIFY(printers->updateCurrentPrint(queue));
    QLineEdit* copies = panel->findChild<InputNumWidget*>(QStringLiteral("copiesInput"))->qty()->field();
    copies->setFocus();
    copies->selectAll();
    QTest::keyClicks(copies, QStringLiteral("3"));
    QTest::keyClick(copies, Qt::Key_Return);
    QCOMPARE(panel->pages().state().page, 3);
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    auto* button = panel->findChild<QWidget*>(QStringLiteral("printButton"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    AppTimer::instance().advance(300);
    QVERIFY(done.wait(60000));
    *outcome = done.at(0).at(0).value<print::RunOutcome>();
    TempBoxes::settle();
    while (!w.view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) w.view.dialogLayer()->dismiss();
    flushDeletes();
  }
};

ZANTRO_TEST(EditorAreaTest)
ZANTRO_TEST(ProgramPrintTest)
#include "test_editor_area.moc"
