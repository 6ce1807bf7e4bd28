// The board shows each code as the printer prints it: a label of five
// codes printed through a private print server at 203 and 300 dpi, then
// the board on a real screen (the X server's own pixels): every code's
// ink on the screen, over the board's zoom, is as large as in the job's
// own pixels within one printer dot; the print preview's picture likewise.
#include "app/controls/dialog_layer.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/printer_facts.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/printer_models.h"
#include "app/shell/print_services.h"
#include "edit_chrome/chrome_fixture.h"
#include "edit_chrome/program_window.h"
#include "support/code_grid.h"
#include "support/edit_scope_test.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QTest>

ZANTRO_TEST_ON_XVFB_SCREEN(BoardDots)

using namespace estest;

namespace boarddots {

// A code element of that kind and content in a box given in millimetres.
template <typename Model>
EditRibbonBaseModel dotsCode(Model m, qint64 type, const QString& content, QRectF mm, qint64 tag) {
  m.x = mm.x();
  m.y = mm.y();
  m.width = mm.width();
  m.height = mm.height();
  m.encodingType = type;
  m.content = content;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.tag = tag;
  w.position = tag;
  return w;
}

EditRibbonBaseModel dotsBarcode(qint64 type, const QString& content, QRectF mm, qint64 tag) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.style = 0;  // bars only: the ink is the symbol
  return dotsCode(m, type, content, mm, tag);
}

EditRibbonBaseModel dotsMatrix(qint64 type, const QString& content, QRectF mm, qint64 tag) {
  return dotsCode(makeQrModel(), type, content, mm, tag);
}

struct DotsCode {
  const char* name;
  qint64 tag;
};
// Sizes that no module count fills whole at either resolution.
// The list tags its elements by their place in the label.
const QList<DotsCode> kDotsCodes{{"Code 128", 0}, {"EAN-13", 1}, {"QR", 2}, {"Data Matrix", 3}, {"PDF417", 4}};

TemplateModel dotsLabel() {
  TemplateModel t = labelTemplate({dotsBarcode(1, QStringLiteral("1234567890123"), {2, 2, 29.6, 6}, 0),
                                   dotsBarcode(6, QStringLiteral("590123412345"), {2, 10.5, 23.3, 6}, 1),
                                   dotsMatrix(1, QStringLiteral("ZANTRO-59"), {2, 19, 8.7, 8.7}, 2),
                                   dotsMatrix(3, QStringLiteral("1234567890"), {13.5, 19, 8.7, 8.7}, 3),
                                   dotsMatrix(2, QStringLiteral("PDF417-59"), {25, 19, 23.3, 8.3}, 4)},
                                  50, 30);
  // A page that goes to the printer as drawn, unturned.
  t.rotation = 90;
  return t;
}

EditRibbonBaseModel dotsText(const QString& font, double y, qint64 tag) {
  TextRibbonModel m = makeTextModel();
  m.x = 2;
  m.y = y;
  m.width = 46;
  m.height = 9;
  m.fontSize = 4;
  m.content = QStringLiteral("Wide Bold Text");
  m.font = font;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.tag = tag;
  w.position = tag;
  return w;
}

// The advance of the text in the face of that file, at any pixel size:
// the ratio of two faces' advances is the ratio of their texts' widths.
double dotsAdvance(const QString& file, const QString& text) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QRawFont raw(f.readAll(), 200);
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  double sum = 0;
  for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs)) sum += a.x();
  return sum;
}

// The dark pixels of `area` (under half grey), cut to their bounds.
QImage dotsMask(const QImage& picture, const QRect& area) {
  const QRect a = area.intersected(picture.rect());
  QRect bounds;
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
  QImage mask(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_Mono);
  mask.fill(0);
  for (int y = bounds.top(); y <= bounds.bottom(); ++y)
    for (int x = bounds.left(); x <= bounds.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 128) mask.setPixel(x - bounds.left(), y - bounds.top(), 1);
  return mask;
}

// The share of two masks' ink that only one of them has, corners laid
// on each other: 0 for the same glyph pixels.
double dotsMismatch(const QImage& a, const QImage& b) {
  const QSize size = a.size().expandedTo(b.size());
  int either = 0, one = 0;
  const auto inked = [](const QImage& m, int x, int y) {
    return x < m.width() && y < m.height() && m.pixelIndex(x, y);
  };
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const bool p = inked(a, x, y), q = inked(b, x, y);
      either += p || q;
      one += p != q;
    }
  return either ? double(one) / either : 1.0;
}

struct DotsWindow : areatest::ProgramWindow {
  using ProgramWindow::ProgramWindow;
  print::PrintTemplateDialog* panel() const {
    QWidget* content = view.dialogLayer()->openContent(QString::fromLatin1(print::kPrintPanelTag));
    return content ? content->findChild<print::PrintTemplateDialog*>() : nullptr;
  }
  void closeDialogs() const {
    while (!view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) view.dialogLayer()->dismiss();
    chtest::flushDeletes();
  }
  // The element's box with room around it for what reaches past it, in
  // label dots from the label's corner.
  QRectF around(qint64 tag) const {
    const QRectF box(offset(tag), list().getTapRibbon(tag)->location().state().getRect().size());
    return box.adjusted(-12, -12, 12, 12);
  }
};

}  // namespace boarddots

using boarddots::DotsWindow;

class BoardDotsTest : public ztest::EditScopeTest {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;

  // One copy of the open board to the queue, as a user prints it: the
  // job's page at the queue's dpi, and the preview's picture.
  std::pair<QImage, QImage> printOnce(DotsWindow& w, const QString& queue, int dpi) {
    const qsizetype before = cupsd_.jobs(queue).size();
    w.board().view()->printTemplate();
    [&] { QTRY_VERIFY(w.panel()); }();
    print::PrintTemplateDialog* panel = w.panel();
    if (!panel) return {};
    [&] { QTRY_COMPARE_WITH_TIMEOUT(panel->printers()->status(), print::LoadStatus::data, 10000); }();
    if (!panel->printers()->updateCurrentPrint(queue)) return {};
    const QImage preview = panel->preview()->shownPicture();
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    chtest::click(panel->findChild<QWidget*>(QStringLiteral("printButton")));
    AppTimer::instance().advance(300);
    if (!done.wait(60000) || !done.at(0).at(0).value<print::RunOutcome>().ok) return {};
    if (!cupsd_.waitForJobs(queue, int(before) + 1)) return {};
    const QString file = ztest::writeBytes(dir_.path(), QStringLiteral("job%1-%2.pdf").arg(dpi).arg(before),
                                           cupsd_.jobs(queue).constLast().document);
    const QImage job = ztest::pdfPage(file, 1, dpi);
    TempBoxes::settle();
    w.closeDialogs();
    return {job, preview};
  }
  // The board on the screen at that zoom: the X server's pixels over the canvas.
  static QImage boardOnScreen(DotsWindow& w, double zoom) {
    board::BoardCanvas* canvas = w.canvas();
    // The panel's layer fades out in real time before the board shows whole.
    // A panel still open shows in the comparison that follows.
    (void)QTest::qWaitFor([&w] { return w.view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty(); },
                          ztest::kWaitMs);
    QTest::qWait(600);
    canvas->zoomTemplate(zoom);
    QCoreApplication::processEvents();
    QTest::qWait(200);
    const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
    return canvas->screen()->grabWindow(0, origin.x(), origin.y(), canvas->width(), canvas->height()).toImage();
  }

 public:
  BoardDotsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    // Named as printer models of the program's list: their dpi prints.
    QVERIFY(cupsd_.addQueue("ZL-200"));
    QVERIFY(cupsd_.addQueue("ZL-300"));
  }
  void cleanup() {
    chtest::flushDeletes();
    endScope();
  }

  void codesOnTheBoardAsPrinted_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("dpi");
    QTest::newRow("203 dpi") << QStringLiteral("ZL-200") << 203;
    QTest::newRow("300 dpi") << QStringLiteral("ZL-300") << 300;
  }
  void codesOnTheBoardAsPrinted() {
    QFETCH(QString, queue);
    QFETCH(int, dpi);
    TempBoxes boxes;
    {
      DotsWindow w(boarddots::dotsLabel());
      installPrintServices(boxes.kesto(), &w.view);
      const auto [job, preview] = printOnce(w, queue, dpi);
      QVERIFY(!job.isNull());

      // The job's pixels per label dot, as the page came out.
      const double labelDots = w.board().templateViewModel()->getLabelBgRect().width();
      const double perDot = job.width() / labelDots;
      QVERIFY2(qAbs(perDot - dpi / 203.0) < 0.01, qPrintable(QString::number(perDot)));

      // The board at twice its size, on the screen.
      const QImage shown = boardOnScreen(w, 2);
      board::BoardCanvas* canvas = w.canvas();
      const double zoom = canvas->zoom();
      const QPointF label = w.board().templateViewModel()->getLabelBgRect().topLeft();
      QVERIFY(canvas->rect().contains(canvas->toWidget(w.board().templateViewModel()->getLabelBgRect()).toRect()));

      if (qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) {
        const QDir out(qEnvironmentVariable("ZANTRO_GALLERY_DIR"));
        job.save(out.filePath(QStringLiteral("board_dots_job_%1.png").arg(dpi)));
        shown.save(out.filePath(QStringLiteral("board_dots_screen_%1.png").arg(dpi)));
      }
      for (const boarddots::DotsCode& code : boarddots::kDotsCodes) {
        const QRectF around = w.around(code.tag);
        const auto dotsArea = [&](double k) { return QRectF(around.topLeft() * k, around.size() * k).toAlignedRect(); };
        const QRect printed = ztest::inkBounds(job, dotsArea(perDot));
        const QRect previewed = ztest::inkBounds(preview, dotsArea(perDot));
        const QRect onScreen = ztest::inkBounds(shown, canvas->toWidget(around.translated(label)).toAlignedRect());
        QVERIFY2(!printed.isEmpty() && !onScreen.isEmpty(), code.name);
        // Screen pixels over the zoom are label dots; those times the job's
        // pixels per dot are printer dots.
        const QSizeF boardDots = QSizeF(onScreen.size()) / zoom * perDot;
        const QString sizes = QStringLiteral("%1: printed %2 x %3, board %4 x %5, preview %6 x %7 dots")
                                  .arg(QString::fromLatin1(code.name))
                                  .arg(printed.width())
                                  .arg(printed.height())
                                  .arg(boardDots.width(), 0, 'f', 2)
                                  .arg(boardDots.height(), 0, 'f', 2)
                                  .arg(previewed.width())
                                  .arg(previewed.height());
        QVERIFY2(qAbs(boardDots.width() - printed.width()) <= 1 && qAbs(boardDots.height() - printed.height()) <= 1,
                 qPrintable(sizes));
        QVERIFY2(qAbs(previewed.width() - printed.width()) <= 1 && qAbs(previewed.height() - printed.height()) <= 1,
                 qPrintable(sizes));
        // And where it stands: its left and top edges within a dot too.
        const QPointF boardAt = (canvas->toCanvas(QPointF(onScreen.topLeft())) - label) * perDot;
        QVERIFY2(qAbs(boardAt.x() - printed.left()) <= 1 && qAbs(boardAt.y() - printed.top()) <= 1,
                 qPrintable(sizes + QStringLiteral(", board at %1, %2, printed at %3, %4")
                                        .arg(boardAt.x())
                                        .arg(boardAt.y())
                                        .arg(printed.left())
                                        .arg(printed.top())));
      }
    }
  }

  // A downloaded bold face of a family the system has in other weights
  // too: the board draws that file's glyphs, as the job does. Beside it the
  // system's regular face of the family: the two texts' widths keep the
  // two files' ratio on the screen and on paper.
  void downloadedFaceOnTheBoardAsPrinted() {
    const QString boldFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const QString regularFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const QString text = QStringLiteral("Wide Bold Text");
    const double expected = boarddots::dotsAdvance(boldFile, text) / boarddots::dotsAdvance(regularFile, text);
    QVERIFY2(expected > 1.06, qPrintable(QString::number(expected)));  // the faces tell apart
    QTemporaryDir fonts;
    FontDownViewModel downloads(nullptr, nullptr, nullptr, fonts.path());
    const QString cloudName = QStringLiteral("Cloud Heavy 59");
    QVERIFY(downloads.registerFont(cloudName, boldFile));
    TempBoxes boxes;
    {
      TemplateModel t = labelTemplate(
          {boarddots::dotsText(cloudName, 3, 0), boarddots::dotsText(QStringLiteral("DejaVu Sans"), 16, 1)}, 50, 30);
      t.rotation = 90;
      DotsWindow w(t);
      installPrintServices(boxes.kesto(), &w.view);
      const auto [job, preview] = printOnce(w, QStringLiteral("ZL-200"), 203);
      QVERIFY(!job.isNull());
      const QImage shown = boardOnScreen(w, 1.5);
      board::BoardCanvas* canvas = w.canvas();
      const QPointF label = w.board().templateViewModel()->getLabelBgRect().topLeft();
      const double perDot = job.width() / w.board().templateViewModel()->getLabelBgRect().width();
      auto printedWidth = [&](qint64 tag) {
        const QRectF a = w.around(tag);
        return double(ztest::inkBounds(job, QRectF(a.topLeft() * perDot, a.size() * perDot).toAlignedRect()).width());
      };
      auto boardWidth = [&](qint64 tag) {
        const QRect ink = ztest::inkBounds(shown, canvas->toWidget(w.around(tag).translated(label)).toAlignedRect());
        return ink.width() / canvas->zoom() * perDot;
      };
      const double boardRatio = boardWidth(0) / boardWidth(1), printedRatio = printedWidth(0) / printedWidth(1);
      const QString widths = QStringLiteral("files %1, board %2 (%3 / %4 dots), job %5 (%6 / %7)")
                                 .arg(expected)
                                 .arg(boardRatio)
                                 .arg(boardWidth(0))
                                 .arg(boardWidth(1))
                                 .arg(printedRatio)
                                 .arg(printedWidth(0))
                                 .arg(printedWidth(1));
      QVERIFY2(qAbs(boardRatio - expected) < 0.02, qPrintable(widths));
      QVERIFY2(qAbs(printedRatio - expected) < 0.02, qPrintable(widths));
      // At the same scale, the same glyphs: as wide on the board as on paper.
      QVERIFY2(qAbs(boardWidth(0) - printedWidth(0)) <= 1.5, qPrintable(widths));

      // And pixel for pixel: the board at one screen pixel per job pixel
      // shows the job's glyphs of the downloaded face; the system's
      // regular face of the family, drawn beside it, does not match them.
      const QImage atDots = boardOnScreen(w, perDot);
      const auto boardMask = [&](qint64 tag) {
        return boarddots::dotsMask(atDots, canvas->toWidget(w.around(tag).translated(label)).toAlignedRect());
      };
      const auto jobMask = [&](qint64 tag) {
        const QRectF a = w.around(tag);
        return boarddots::dotsMask(job, QRectF(a.topLeft() * perDot, a.size() * perDot).toAlignedRect());
      };
      const double same = boarddots::dotsMismatch(boardMask(0), jobMask(0));
      const double other = boarddots::dotsMismatch(boardMask(1), jobMask(0));
      const QString glyphs =
          QStringLiteral("board %1 x %2, job %3 x %4: %5 of the ink differs, %6 for the regular face")
              .arg(boardMask(0).width())
              .arg(boardMask(0).height())
              .arg(jobMask(0).width())
              .arg(jobMask(0).height())
              .arg(same)
              .arg(other);
      qInfo("%s", qPrintable(glyphs));
      if (qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) {
        const QDir out(qEnvironmentVariable("ZANTRO_GALLERY_DIR"));
        boardMask(0).save(out.filePath(QStringLiteral("board_dots_face_board.png")));
        jobMask(0).save(out.filePath(QStringLiteral("board_dots_face_job.png")));
      }
      QVERIFY2(same < 0.05 && other > 4 * same, qPrintable(glyphs));
    }
  }

  // Another queue chosen (the print panel's list does it), so another dot
  // grid: the board repaints by itself. Its screen after the change is what
  // a whole repaint shows, and differs from what it showed before.
  void boardRepaintsForAnotherQueue() {
    TempBoxes boxes;
    DotsWindow w(boarddots::dotsLabel());
    PrintServices* services = installPrintServices(boxes.kesto(), &w.view);
    EditGlobalScope& scope = EditGlobalScope::instance();
    scope.setChosenPrinter(QStringLiteral("ZL-200"));
    auto loading = services->printerInfo().build();
    QTRY_COMPARE_WITH_TIMEOUT(printerDotsPerInch(QString()), 203.0, ztest::kWaitMs);
    board::BoardCanvas* canvas = w.canvas();
    const QRect label = canvas->toWidget(w.board().templateViewModel()->getLabelBgRect()).toAlignedRect();
    const auto screen = [&] {
      QCoreApplication::processEvents();
      QTest::qWait(300);
      const QPoint origin = canvas->mapToGlobal(label.topLeft());
      return canvas->screen()->grabWindow(0, origin.x(), origin.y(), label.width(), label.height()).toImage();
    };
    boardOnScreen(w, 2);  // at twice its size: a dot's difference shows
    const QImage at203 = screen();
    scope.setChosenPrinter(QStringLiteral("ZL-300"));
    QCOMPARE(printerDotsPerInch(QString()), 300.0);
    const QImage changed = screen();
    canvas->update();
    const QImage whole = screen();
    if (qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) {
      const QDir out(qEnvironmentVariable("ZANTRO_GALLERY_DIR"));
      changed.save(out.filePath(QStringLiteral("board_dots_queue_changed.png")));
      whole.save(out.filePath(QStringLiteral("board_dots_queue_whole.png")));
    }
    QVERIFY(whole != at203);
    QVERIFY(changed == whole);
  }
};

ZANTRO_TEST(BoardDotsTest)
#include "test_board_dots.moc"
