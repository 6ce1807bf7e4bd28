/*
 * Tests the edit board from its plain functions up to the shown widget: the area and paint order
 * of boards, the merge of spreadsheet elements, then a page that is shown, keyed and grabbed. The
 * page tests prepare a FixtureDocument first and hand its address to a BoardPage, whose preview
 * lands in the document's folder. Timers run on a shared virtual clock, so a delayed action
 * happens only once a test advances it.
 */
#include "app/core/screen_manage.h"
#include "app/model/model_make_tool.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/state/excel_binding.h"
#include "board_fixture.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
EditRibbonBaseModel sheetWrapper(const QString& fileName, qint64 tag) {
  ExcelRibbonModel m;
  m.fileName = fileName;
  m.sheetName = "Sheet1";
  m.md5 = "abc";
  m.selectedIndexes = {1, 2};
  EditRibbonBaseModel w;
  w.type = value(RibbonType::excel);
  w.data = excelRibbonModelToJson(m);
  w.tag = tag;
  return w;
}
// Offsets are in dots from the label's corner and fit the default 400 x 240 label; the QR code,
// for one, ends at 280 + 96 = 376. The order of the calls matters, because screenshots() selects
// tag 2, the barcode added second.
void populate(FixtureDocument& doc) {
  const QRectF l = doc.t_.getLabelBgRect();
  doc.add(RibbonType::text, QRectF(l.left() + 16, l.top() + 16, 160, 32));
  // The codes carry stored data, so their painters draw symbols.
  doc.item(doc.add(RibbonType::barcode, QRectF(l.left() + 16, l.top() + 64, 200, 72))).wrapper = makeBaseBarcodeModel();
  doc.item(doc.add(RibbonType::qrcode, QRectF(l.left() + 280, l.top() + 24, 96, 96))).wrapper = makeBaseQrModel();
  doc.add(RibbonType::shape, QRectF(l.left() + 240, l.top() + 150, 120, 64));
  doc.add(RibbonType::line, QRectF(l.left() + 16, l.top() + 180, 180, 8));
  doc.add(RibbonType::image, QRectF(l.left() + 300, l.top() + 140, 64, 64));
}
}  // namespace

class BoardPageTest : public QObject {
  Q_OBJECT
 private slots:
  // The clock is one shared instance, so cleanup() has to hand real time back to the tests that
  // run afterwards.
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  void areaBeforeTheFirstLayout() {
    const double u = uiRatio(1);
    const QSizeF got = board::boardConstraintsFor(QSizeF(1600, 1000));
    QCOMPARE(got, QSizeF(1600 - 500 * u, 1000 - 211 * u));
    if (u == 1) QCOMPARE(got, QSizeF(1100, 789));
  }

  void stackPaintsTheCurrentBoardLast() {
    const QStringList boards{"A", "B", "C"};
    // The current board goes to the end and the others keep their order: with B current, 0 and 2
    // come first, then 1. An id that matches no board, such as -1, leaves the order untouched.
    QCOMPARE(board::openBoardStackOrder(boards, "B"), (QList<int>{0, 2, 1}));
    QCOMPARE(board::openBoardStackOrder(boards, "A"), (QList<int>{1, 2, 0}));
    QCOMPARE(board::openBoardStackOrder(boards, "-1"), (QList<int>{0, 1, 2}));
  }

  void spreadsheetBindingMerged() {
    EditRibbonBaseModel text = makeBaseTextModel("x");
    // Two spreadsheets surround a text element, so the result shows both filtering and order: the
    // text stays, and a single spreadsheet follows it with the first one's tag.
    const QList<EditRibbonBaseModel> wrappers{sheetWrapper("first.xlsx", 1), text, sheetWrapper("second.xlsx", 3)};
    ExcelRibbonModel prepared;
    prepared.fileName = "other.xlsx";
    prepared.filePath = "/tmp/prepared.xlsx";
    prepared.sheetModelList = {ExcelSheetModel{}};
    const ExcelMerge m = mergeExcelBinding(wrappers, prepared);
    QCOMPARE(m.wrappers.size(), qsizetype(2));
    QCOMPARE(m.wrappers.first().type, text.type);
    QCOMPARE(m.wrappers.last().type, value(RibbonType::excel));
    QCOMPARE(m.wrappers.last().tag, 1);
    QVERIFY(m.excelRibbonModel);
    QCOMPARE(m.excelRibbonModel->fileName, QStringLiteral("first.xlsx"));  // the template's own
    // The path and the sheet list come from the prepared model, the indexes and md5 from the
    // template.
    QCOMPARE(m.excelRibbonModel->filePath.value_or(QString()), QStringLiteral("/tmp/prepared.xlsx"));
    QCOMPARE(m.excelRibbonModel->sheetModelList.size(), qsizetype(1));
    QCOMPARE(m.excelRibbonModel->selectedIndexes, (QList<qint64>{1, 2}));
    QCOMPARE(m.excelRibbonModel->md5, QStringLiteral("abc"));
    // No spreadsheet element: the list stays as decoded.
    QCOMPARE(mergeExcelBinding({text}, prepared).wrappers.size(), qsizetype(1));
  }

  void fontSizeNoticeOncePerBoard() {
    // The two versions sit on either side of the limit: 3 raises the notice, 4 does not.
    const std::pair<int, bool> cases[] = {{3, true}, {4, false}};
    for (const auto& [version, shows] : cases) {
      FixtureDocument doc;
      doc.t_.version = version;
      board::BoardPage page(&doc, QSizeF(1600, 1000));
      page.resize(1600, 1000);
      page.show();
      QCOMPARE(page.noticeShown(), shows);
      page.hide();
      page.show();  // switching back to the board shows nothing more
      QCOMPARE(page.noticeShown(), shows);
    }
  }

  void ctrlSWritesThePreview() {
    FixtureDocument doc(40, 30);
    doc.t_.version = 6;
    const QRectF l = doc.t_.getLabelBgRect();
    const qint64 a = doc.add(RibbonType::shape, QRectF(l.left() + 40, l.top() + 40, 120, 80));
    doc.selection = {a};
    board::BoardPage page(&doc, QSizeF(1600, 1000));
    page.resize(1600, 1000);
    page.show();
    QTest::keyClick(page.canvas(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(doc.selection.isEmpty());
    const QString path = doc.folder.filePath("preview.png");
    QVERIFY(!QFile::exists(path));  // the capture waits 500 ms first
    AppTimer::instance().advance(500);
    QTRY_VERIFY(QFile::exists(path));
    const QImage preview(path);
    // At 8 dots per mm, 40 x 30 mm gives 320 x 240 pixels.
    QCOMPARE(preview.size(), QSize(320, 240));
    // Cut from the real render of the board, at one pixel per dot.
    render::LabelScene s = page.canvas()->scene();
    s.overlay.saving = true;
    const QImage expected = render::LabelRenderer::capture(s, render::RenderMode::edit, {std::nullopt, l, 1.0});
    // QImage equality also compares the pixel format, and a loaded PNG need not have the one the
    // capture used, so both are converted first.
    QCOMPARE(preview.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // Pixel 60,60 lies inside the shape, which covers 40 to 160 across and 40 to 120 down.
    QCOMPARE(QColor(preview.pixel(60, 60)).name(), QColor(0xF2, 0xF4, 0xF7).name());  // the element's fill
  }

  void screenshots() {
    // A 1600 x 1000 page, a 50 x 30 mm label of placeholder elements, one
    // selected, the grid on: at the fitted zoom and at zoom 5.
    FixtureDocument doc;
    doc.t_.version = 6;
    populate(doc);
    doc.selection = {2};
    board::BoardPage page(&doc, QSizeF(1600, 1000));
    page.canvas()->setGrid(true);
    page.resize(1600, 1000);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, ::ztest::kWaitMs));
    const QString dir =
        qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR") ? qEnvironmentVariable("ZANTRO_GALLERY_DIR") : QDir::tempPath();
    const QImage fitted = page.grab().toImage();
    // At the fitted zoom the whole label is in view and needs no bar; at zoom 5 it is 2000 x 1200
    // and both bars appear.
    QVERIFY(page.canvas()->verticalBar()->isHidden());
    page.canvas()->zoomTemplate(5);
    const QImage zoomed = page.grab().toImage();
    QVERIFY(!page.canvas()->verticalBar()->isHidden());
    QVERIFY(!page.canvas()->horizontalBar()->isHidden());
    QVERIFY(fitted.save(dir + "/board_fitted.png"));
    QVERIFY(zoomed.save(dir + "/board_zoom5.png"));
    QVERIFY(fitted != zoomed);
  }
};

ZANTRO_TEST(BoardPageTest)
#include "test_board_page.moc"
