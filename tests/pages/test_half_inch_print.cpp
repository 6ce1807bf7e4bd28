// A frame printed from the print panel lays out as the board draws it: on
// a half-inch printer model its ends keep their proportions on paper too,
// on another model it stretches on both. The job goes to a private print
// server and its page is read back with poppler.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/image/image_pictures.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/printer_models.h"
#include "app/render/image_painter.h"
#include "app/render/label_renderer.h"
#include "edit_state/edit_state_fixture.h"
#include "print_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace half_inch_print {

using HalfInchSpan = QPair<int, int>;

const QString kHalfInchFrame = QStringLiteral("http://frames.invalid/bands.png");
const QString kHalfInchQueue = QStringLiteral("zhalf");

// "HI1" is a half-inch model, "AB1" an ordinary one.
class HalfInchModels : public PrinterModelLookup {
 public:
  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& name) const override {
    if (name != QLatin1String("HI1") && name != QLatin1String("AB1")) return std::nullopt;
    PrinterInfoModel m;
    m.deviceName = name;
    m.dpi = 203;
    m.isHalfInch = name == QLatin1String("HI1") ? 1 : 0;
    return m;
  }
};

// 160 x 40: the left 7/16 red, the middle 3/16 green, the right 6/16 blue,
// where the three slices are cut.
QImage halfInchBands() {
  QImage image(160, 40, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 70, 40, Qt::red);
  p.fillRect(70, 0, 30, 40, Qt::green);
  p.fillRect(100, 0, 60, 40, Qt::blue);
  return image;
}

// A 50 x 10 mm label printed as drawn, holding a 40 x 5 mm frame at
// (5, 2.5) mm: 320 x 40 dots from (40, 20).
TemplateModel halfInchLabel(const QString& device, const QString& address = kHalfInchFrame) {
  FrameRibbonModel f = makeFrameModel(address);
  f.x = 5;
  f.y = 2.5;
  f.width = 40;
  f.height = 5;
  const EditRibbonBaseModel w =
      ribbonTransformTool().makeBaseModel(ribbonModelToJson(RibbonModel{f}), value(RibbonType::frame));
  TemplateModel t = print_fixture::labelOf(50, 10, 90, {w});
  t.device = device;
  return t;
}

// The first and last column of a clear red, green or blue along row `y`.
HalfInchSpan halfInchSpan(const QImage& image, int y, QRgb colour) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb c = image.pixel(x, y);
    const auto near = [](int a, int b) { return std::abs(a - b) < 60; };
    if (near(qRed(c), qRed(colour)) && near(qGreen(c), qGreen(colour)) && near(qBlue(c), qBlue(colour))) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

bool halfInchNear(HalfInchSpan a, HalfInchSpan b) {
  return std::abs(a.first - b.first) <= 2 && std::abs(a.second - b.second) <= 2;
}

class HalfInchPrintTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;
  std::unique_ptr<ztest::LayerWindow> window_;
  std::unique_ptr<estest::TempBoxes> boxes_;
  std::shared_ptr<print::PrinterList> printers_;
  HalfInchModels models_;

  print::PrintPanelServices panelServices() {
    print::PrintPanelServices services;
    services.printers = printers_;
    services.models = &models_;
    services.maxPrintNum = [] { return 9.0; };
    services.renderWorkers = 1;
    return services;
  }

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue(kHalfInchQueue));
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
    boxes_ = std::make_unique<estest::TempBoxes>();
    printers_ = std::make_shared<print::PrinterList>(boxes_->kesto(), [](const std::atomic_bool&) -> print::QueueList {
      platform::PrinterEntry e;
      e.name = kHalfInchQueue;
      return QList<platform::PrinterEntry>{e};
    });
    ztest::runTask(printers_->build());
    QVERIFY(printers_->updateCurrentPrint(kHalfInchQueue));
    const QImage bands = halfInchBands();
    render::setWebPictureLookup(
        [bands](const QString& address) { return address == kHalfInchFrame ? bands : QImage(); });
  }
  void cleanupTestCase() { render::setWebPictureLookup({}); }

  // Along the frame's middle row, on the board and on paper (203 dpi, one
  // dot a pixel): the red, green and blue bands start and end alike.
  void printedAsOnTheBoard_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("halfInch");
    QTest::addColumn<HalfInchSpan>("red");
    QTest::addColumn<HalfInchSpan>("green");
    QTest::addColumn<HalfInchSpan>("blue");
    // Three slices: the ends 70 and 60 dots at the frame's 40-dot height.
    QTest::newRow("half-inch model") << "HI1" << true << HalfInchSpan(40, 109) << HalfInchSpan(110, 299)
                                     << HalfInchSpan(300, 359);
    // Stretched over 320 dots: 140, 60, 120.
    QTest::newRow("ordinary model") << "AB1" << false << HalfInchSpan(40, 179) << HalfInchSpan(180, 239)
                                    << HalfInchSpan(240, 359);
    QTest::newRow("two models, the first half-inch")
        << "HI1,AB1" << true << HalfInchSpan(40, 109) << HalfInchSpan(110, 299) << HalfInchSpan(300, 359);
  }
  void printedAsOnTheBoard() {
    QFETCH(QString, device);
    QFETCH(bool, halfInch);
    QFETCH(HalfInchSpan, red);
    QFETCH(HalfInchSpan, green);
    QFETCH(HalfInchSpan, blue);
    const TemplateModel label = halfInchLabel(device);

    // The board of the open document.
    EditGlobalScope::resetForTests();
    EditGlobalScope& global = EditGlobalScope::instance();
    global.setPrinterModels(&models_);
    global.homeSize().update(QSizeF(1600, 1000));
    std::unique_ptr<KeyboardListenerWidget> area(buildEditorArea(global));
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(label);
    global.homeSwitch().showHome(false);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get(), ::ztest::kWaitMs));
    OpenBoard& doc = *editorBoards(global).currentBoard();
    board::BoardCanvas* canvas = area->findChild<OpenBoardStack*>()->pageOf(&doc)->canvas();
    const render::LabelScene scene = canvas->scene();
    QCOMPARE(scene.halfInch, halfInch);
    render::CaptureOptions crop;
    crop.cropRect = scene.labelRect;
    const QImage onBoard = render::LabelRenderer::capture(scene, render::RenderMode::edit, crop);
    QCOMPARE(onBoard.size(), QSize(400, 80));

    // The same template through the print panel to the print server.
    const int before = int(cupsd_.jobs(kHalfInchQueue).size());
    const QString tag = print::showPrintTemplateDialog(label, std::nullopt, false, panelServices());
    (void)window_->waitSettled();
    auto* panel = window_->layer->openContent(tag)->findChild<print::PrintTemplateDialog*>();
    QVERIFY(panel);
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    panel->printImage();
    QVERIFY(done.wait(60000));
    const auto outcome = done.at(0).at(0).value<print::RunOutcome>();
    QVERIFY2(outcome.ok, qPrintable(print_fixture::why(outcome.failure)));
    while (!window_->layer->openTags(LayerEntryKind::dialog).isEmpty()) window_->layer->dismiss();
    (void)window_->waitSettled();
    QVERIFY(cupsd_.waitForJobs(kHalfInchQueue, before + 1));
    const QString file = ztest::writeBytes(dir_.path(), QStringLiteral("%1.pdf").arg(before),
                                           cupsd_.jobs(kHalfInchQueue).last().document);
    const QImage onPaper = ztest::pdfPage(file, 1, 203);
    QVERIFY(std::abs(onPaper.width() - 400) <= 1 && std::abs(onPaper.height() - 80) <= 1);

    const int mid = 40;
    for (const auto& [colour, expected] :
         {std::pair{qRgb(255, 0, 0), red}, std::pair{qRgb(0, 255, 0), green}, std::pair{qRgb(0, 0, 255), blue}}) {
      const HalfInchSpan board = halfInchSpan(onBoard, mid, colour), paper = halfInchSpan(onPaper, mid, colour);
      QVERIFY2(halfInchNear(board, expected),
               qPrintable(QStringLiteral("board %1-%2").arg(board.first).arg(board.second)));
      QVERIFY2(halfInchNear(paper, board),
               qPrintable(QStringLiteral("paper %1-%2").arg(paper.first).arg(paper.second)));
    }
    area.reset();
    global.setPrinterModels(nullptr);
    EditGlobalScope::resetForTests();
  }

  // A template printed from the panel at once, never shown on a board: its
  // frame picture arrives 800 ms after the click, and the page still
  // carries it (pages are drawn on workers, which only take pictures at
  // hand). Asked for once, by the panel.
  void webPictureArrivesBeforeThePages() {
    ztest::CloudDouble cloud;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(halfInchBands().save(&buffer, "PNG"));
    cloud.on("GET", "/art/bands.png", ztest::CloudReply::raw(png, 200, "image/png").after(800));
    installImagePictures();

    const TemplateModel label = halfInchLabel(QStringLiteral("AB1"), cloud.baseUrl() + "/art/bands.png");

    const int before = int(cupsd_.jobs(kHalfInchQueue).size());
    const QString tag = print::showPrintTemplateDialog(label, std::nullopt, false, panelServices());
    auto* panel = window_->layer->openContent(tag)->findChild<print::PrintTemplateDialog*>();
    QVERIFY(panel);
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    panel->printImage();
    QVERIFY(panel->isPrinting());
    QVERIFY(done.wait(60000));
    const auto outcome = done.at(0).at(0).value<print::RunOutcome>();
    QVERIFY2(outcome.ok, qPrintable(print_fixture::why(outcome.failure)));
    QCOMPARE(cloud.requestsTo("GET", "/art/bands.png").size(), 1);
    // The preview was drawn again with the picture.
    QCOMPARE(halfInchSpan(panel->pagePicture(1), 40, qRgb(255, 0, 0)).first >= 0, true);
    while (!window_->layer->openTags(LayerEntryKind::dialog).isEmpty()) window_->layer->dismiss();
    (void)window_->waitSettled();
    QVERIFY(cupsd_.waitForJobs(kHalfInchQueue, before + 1));
    const QString file = ztest::writeBytes(dir_.path(), QStringLiteral("web-%1.pdf").arg(before),
                                           cupsd_.jobs(kHalfInchQueue).last().document);
    const QImage onPaper = ztest::pdfPage(file, 1, 203);
    // Stretched over 320 dots on an ordinary model: 140, 60, 120.
    for (const auto& [colour, expected] :
         {std::pair{qRgb(255, 0, 0), HalfInchSpan(40, 179)}, std::pair{qRgb(0, 255, 0), HalfInchSpan(180, 239)},
          std::pair{qRgb(0, 0, 255), HalfInchSpan(240, 359)}}) {
      const HalfInchSpan paper = halfInchSpan(onPaper, 40, colour);
      QVERIFY2(halfInchNear(paper, expected),
               qPrintable(QStringLiteral("paper %1-%2").arg(paper.first).arg(paper.second)));
    }
    render::setWebPictureWaiter({});
    render::setWebPictureLookup({});
  }
};

ZANTRO_TEST(HalfInchPrintTest)

}  // namespace half_inch_print

#include "test_half_inch_print.moc"
