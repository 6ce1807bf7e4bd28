/*
 * Exports labels to PDF, PNG and JPG and reads the written bytes back. A test wraps a template and
 * a scene-building callback in an ExportSubject, hands LabelExporter a dialog with a fixed answer,
 * and drives the returned task to its end. The callback and the hooks can log into one Calls
 * object, which then shows the order of start, capture and done. The dot-grid test goes around the
 * exporter and calls the capture and encoding functions itself. The tests share one temporary
 * folder, so each case that writes needs its own file name.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/print/code_warnings.h"
#include "app/pages/print/failure_text.h"
#include "app/pages/print/label_export.h"
#include "app/render/scene_builder.h"
#include "print_fixture.h"
#include "support/code_grid.h"
#include "support/controls_fixture.h"
#include "support/pdf_oracle.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace label_export_test {

// The save dialog's answer, fixed by the test; it keeps the suggestion.
class FixedAnswer : public print::SaveFileDialog {
 public:
  explicit FixedAnswer(std::optional<QString> answer) : answer_(std::move(answer)) {}
  QCoro::Task<std::optional<QString>> askSavePath(const QString& suggestedName, const QString& filterText) override {
    suggested = suggestedName;
    filter = filterText;
    std::optional<QString> answer = answer_;
    co_return answer;
  }
  QString suggested;
  QString filter;

 private:
  std::optional<QString> answer_;
};

TemplateModel label(const QString& name, double w, double h) {
  TemplateModel t = makeTemplateModel(name);
  t.width = w;
  t.height = h;
  return t;
}

// The board's scene of the label: a background picture black in its
// top-left quarter and clear elsewhere.
render::LabelScene boardScene(const TemplateModel& t) {
  render::SceneSource source;
  source.templateModel = t;
  // At 8 pixels per millimetre a 50 x 30 label gets a 400 x 240 picture. QImage leaves new pixels
  // uninitialised, so the transparent fill has to come before the black quarter.
  QImage picture(QSize(int(t.width * 8), int(t.height * 8)), QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter(&picture).fillRect(0, 0, picture.width() / 2, picture.height() / 2, Qt::black);
  source.backgroundPicture = picture;
  render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::edit);
  scene.hasBackgroundText = true;
  scene.backgroundStretched = true;
  // What a live board has on: none of it may reach the file.
  scene.overlay.grid = true;
  // The band covers x 300 to 340 and y 150 to 190 from the label's corner; pictureExport samples
  // (300, 170) on its left edge to see that it was left out.
  scene.overlay.band = QRectF(scene.labelRect.topLeft() + QPointF(300, 150), QSizeF(40, 40));
  return scene;
}

struct Calls {
  QStringList order;
  // Both hooks hold this object's address, so it must stay in place until the export task has
  // finished.
  CaptureHooks hooks() {
    return {[this] { order << "start"; }, [this] { order << "done"; }};
  }
};

// The template is copied into the callback, but calls is only borrowed and must outlive the last
// capture. The log entry is made when the scene is asked for, not when the subject is built.
print::ExportSubject subjectFor(const TemplateModel& t, Calls* calls) {
  return {t, [t, calls]() -> std::optional<render::LabelScene> {
            calls->order << "capture";
            return boardScene(t);
          }};
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The open label to PDF, PNG and JPG files: sizes read back by poppler,
// corners and flattening read from the written bytes.
class LabelExportTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void fileNamesAndRatios_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QSizeF>("mm");
    QTest::addColumn<double>("ratio");
    // The rows bracket the size at which the ratio changes: 100 x 100 mm still gets 720 / 203,
    // about 3.547, while a width of 120 mm or a height of 100.5 mm alone brings it to 1.
    QTest::newRow("quotes dropped") << "Box \"A\" 2" << "Box A 2.pdf" << QSizeF(62.5, 40) << 720 / 203.0;
    QTest::newRow("only quotes") << "\"\"" << ".pdf" << QSizeF(100, 100) << 720 / 203.0;
    QTest::newRow("wide label") << "wide" << "wide.pdf" << QSizeF(120, 30) << 1.0;
    QTest::newRow("tall label") << "tall" << "tall.pdf" << QSizeF(30, 100.5) << 1.0;
  }
  void fileNamesAndRatios() {
    QFETCH(QString, name);
    QFETCH(QString, suggested);
    QFETCH(QSizeF, mm);
    QFETCH(double, ratio);
    QCOMPARE(print::exportFileName(name, ".pdf"), suggested);
    QCOMPARE(print::exportPixelRatio(mm), ratio);
  }

  // The page has the label's exact size; the picture at 720 dpi of its
  // printed width, unturned (black still top-left), no board overlays.
  void pdfExport_data() {
    QTest::addColumn<QSizeF>("mm");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QSize>("pixels");
    // At 720 dpi a width of 62.5 mm is 62.5 / 25.4 x 720 = 1771.65, so 1772 pixels, and 120 mm is
    // 3401.57, so 3402. The expected heights are one above the rounded 1133.86 and 850.39. Page
    // sizes are in points: 120 / 25.4 x 72 = 340.16.
    QTest::newRow("62.5 x 40, drawn at 720 dpi") << QSizeF(62.5, 40) << "177.16 x 113.39" << QSize(1772, 1135);
    QTest::newRow("120 x 30, ratio 1") << QSizeF(120, 30) << "340.16 x 85.04" << QSize(3402, 851);
  }
  void pdfExport() {
    QFETCH(QSizeF, mm);
    QFETCH(QString, points);
    QFETCH(QSize, pixels);
    const QString path = dir_.filePath(QStringLiteral("label %1.pdf").arg(mm.width()));
    auto dialog = std::make_shared<FixedAnswer>(path);
    print::LabelExporter exporter(dialog);
    Calls calls;
    const TemplateModel t = label("Box \"A\"", mm.width(), mm.height());
    QCOMPARE(ztest::runTask(exporter.saveAsPDF(subjectFor(t, &calls), calls.hooks())), print::ExportOutcome::saved);
    QCOMPARE(dialog->suggested, QStringLiteral("Box A.pdf"));
    QCOMPARE(calls.order, QStringList({"start", "capture", "done"}));

    const ztest::PdfFacts facts = ztest::pdfFacts(path);
    QCOMPARE(facts.pages, 1);
    const QSizeF page = facts.pageSizes.value(0);
    QCOMPARE(QStringLiteral("%1 x %2").arg(page.width(), 0, 'f', 2).arg(page.height(), 0, 'f', 2), points);
    const auto images = ztest::pdfImages(path);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.value(0).size, pixels);
    QCOMPARE(images.value(0).encoding, QStringLiteral("image"));  // lossless

    // 72 dpi gives one pixel per point. The samples sit in the middle of the black quarter and of
    // the clear one opposite, so a turned or mirrored picture would leave the first one light.
    const QImage shown = ztest::pdfPage(path, 1, 72);
    QVERIFY(!shown.isNull());
    const QPoint topLeftQuarter(shown.width() / 4, shown.height() / 4);
    const QPoint bottomRightQuarter(shown.width() * 3 / 4, shown.height() * 3 / 4);
    QVERIFY(qGray(shown.pixel(topLeftQuarter)) < 40);
    QVERIFY(qGray(shown.pixel(bottomRightQuarter)) > 215);
  }

  // One table of codes exported as PNG (board dots) and PDF (720 dpi), read
  // from the file's own pixels: each code on the picture's pixel grid,
  // reading as its content; the PDF holds the drawing as it is.
  void codesOnTheDotGrid_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("pdf");
    // A row carries only the code's index and the test looks it up in a second call, so
    // gridCodes() has to return the same order each time.
    const QList<print_fixture::GridCode> codes = print_fixture::gridCodes();
    for (int i = 0; i < codes.size(); ++i)
      for (bool pdf : {false, true})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(codes[i].name, pdf ? "PDF" : "PNG"))) << i << pdf;
  }
  void codesOnTheDotGrid() {
    QFETCH(int, code);
    QFETCH(bool, pdf);
    const print_fixture::GridCode c = print_fixture::gridCodes().at(code);
    render::SceneSource source;
    source.templateModel = print_fixture::gridLabel(c);
    source.wrappers = {print_fixture::gridElement(c)};
    const render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::edit);
    const QSizeF mm(60, 40);
    QImage picture;
    if (pdf) {
      const QImage capture = print::captureForPdf(scene, mm);
      const auto bytes = print::labelPdf(capture, mm);
      QVERIFY(bytes.ok());
      const QString file = ztest::writeBytes(dir_.path(), QStringLiteral("grid%1.pdf").arg(code), bytes.value());
      QCOMPARE(ztest::pdfImages(file, true).size(), 1);
      picture = ztest::pdfPageImage(file, 1);
      // Unequal sizes would mean that the capture was resampled on its way into the PDF, which
      // moves code edges off the pixel grid.
      QCOMPARE(picture.size(), capture.size());
    } else {
      const auto bytes = print::labelPicture(print::captureLabel(scene, 1.0), false);
      QVERIFY(bytes.ok());
      picture = QImage::fromData(bytes.value());
    }
    // For the PNG, 60 mm at 203 dpi is 479.53 dots, while 8 dots per millimetre make 480; a
    // difference of one pixel either way is therefore allowed.
    const QSize dots = platform::pageDots(mm, (pdf ? print::kExportDpi : 203) / 25.4);
    QVERIFY(std::abs(picture.width() - dots.width()) <= 1 && std::abs(picture.height() - dots.height()) <= 1);
    QCOMPARE(print_fixture::gridCodeFault(picture, c), QString());
  }

  // PNG keeps the rounded corners and the label's clear parts clear; JPG
  // is JPEG data, white there.
  void pictureExport_data() {
    QTest::addColumn<bool>("jpg");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<int>("clearAlpha");
    // The length is given so that the column holds exactly these leading bytes. PNG can keep a
    // clear pixel at alpha 0; JPEG has no alpha channel, so its pixels decode with alpha 255.
    QTest::newRow("png") << false << ".png" << QByteArray("\x89PNG", 4) << 0;
    QTest::newRow("jpg") << true << ".jpg" << QByteArray("\xFF\xD8\xFF", 3) << 255;
  }
  void pictureExport() {
    QFETCH(bool, jpg);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, magic);
    QFETCH(int, clearAlpha);
    const QString path = dir_.filePath("picture" + suffix);
    auto dialog = std::make_shared<FixedAnswer>(path);
    print::LabelExporter exporter(dialog);
    Calls calls;
    const TemplateModel t = label("Pic", 50, 30);
    QCOMPARE(ztest::runTask(exporter.saveAsImage(subjectFor(t, &calls), jpg, calls.hooks())),
             print::ExportOutcome::saved);
    QCOMPARE(dialog->suggested, "Pic" + suffix);
    const QByteArray bytes = readAll(path);
    // The leading bytes tie the format to the choice made; fromData() below detects the format
    // from the contents and would accept PNG data in a .jpg file.
    QVERIFY(bytes.startsWith(magic));
    const QImage image = QImage::fromData(bytes);
    QCOMPARE(image.size(), QSize(400, 240));
    // Corners outside the rounding, the clear part, and where the board
    // had its grid and band.
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 239), QPoint(399, 239), QPoint(300, 200),
                            QPoint(8, 232), QPoint(392, 8), QPoint(300, 170)}) {
      const QRgb px = image.pixel(at);
      QCOMPARE(qAlpha(px), clearAlpha);
      if (jpg) QVERIFY2(qGray(px) > 245, qPrintable(QString::number(qGray(px))));
    }
    QVERIFY(qGray(image.pixel(50, 30)) < 40);  // the black quarter
    QCOMPARE(qAlpha(image.pixel(50, 30)), 255);
  }

  // A cancelled dialog runs no hook and writes nothing; a capture that
  // gives nothing and a target that cannot be written are no success, and
  // an existing file stays as it was.
  void nothingWrittenIsNoSuccess() {
    const TemplateModel t = label("x", 40, 30);
    {
      const QString path = dir_.filePath("canceled.pdf");
      print::LabelExporter exporter(std::make_shared<FixedAnswer>(std::nullopt));
      Calls calls;
      QCOMPARE(ztest::runTask(exporter.saveAsPDF(subjectFor(t, &calls), calls.hooks())),
               print::ExportOutcome::canceled);
      // The empty log shows that the dialog is asked before the start hook and the capture.
      QVERIFY(calls.order.isEmpty());
      QVERIFY(!QFile::exists(path));
    }
    {
      const QString path = dir_.filePath("empty.png");
      print::LabelExporter exporter(std::make_shared<FixedAnswer>(path));
      Calls calls;
      // This callback does not log, so the expected order lacks "capture". The done hook still has
      // to follow start when the capture comes back empty.
      print::ExportSubject none{t, [] { return std::optional<render::LabelScene>(); }};
      QCOMPARE(ztest::runTask(exporter.saveAsImage(none, false, calls.hooks())), print::ExportOutcome::nothingCaptured);
      QCOMPARE(calls.order, QStringList({"start", "done"}));
      QVERIFY(!QFile::exists(path));
    }
    {
      // The parent folders do not exist and the export is not expected to create them, so the
      // write fails after a good capture.
      const QString path = dir_.filePath("no/such/folder/x.png");
      print::LabelExporter exporter(std::make_shared<FixedAnswer>(path));
      Calls calls;
      QCOMPARE(ztest::runTask(exporter.saveAsImage(subjectFor(t, &calls), false, calls.hooks())),
               print::ExportOutcome::notWritten);
      QVERIFY(exporter.lastFailure());
      QCOMPARE(exporter.lastFailure()->kind, print::FailureKind::fileNotWritten);
      QCOMPARE(exporter.lastFailure()->file, path);
      QCOMPARE(print::failureText(*exporter.lastFailure()), (print::FailureText{"tips_changeFailed", path}));
    }
    {
      // A file is replaced whole: the old bytes until the new ones are all there.
      const QString path = dir_.filePath("replaced.png");
      QVERIFY(!print::writeFileAtomically(path, "old"));
      print::LabelExporter exporter(std::make_shared<FixedAnswer>(path));
      Calls calls;
      QCOMPARE(ztest::runTask(exporter.saveAsImage(subjectFor(t, &calls), false, calls.hooks())),
               print::ExportOutcome::saved);
      QVERIFY(readAll(path).startsWith("\x89PNG"));
      // The trailing star and the Hidden flag also catch a temporary file left beside the target.
      QCOMPARE(QDir(dir_.path()).entryList({"replaced.png*"}, QDir::Files | QDir::Hidden), QStringList{"replaced.png"});
    }
  }

  // A label with a code in error (every symbology, as PDF and PNG): after
  // the capture the warning names it; stopping writes no file, going on
  // writes one whose pixels neither zxing-cpp nor zbarimg reads as a code.
  void warningBeforeWriting_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("goOn");
    const QList<ztest::ErrorCode> codes = ztest::errorCodes();
    for (int i = 0; i < codes.size(); ++i)
      for (bool pdf : {true, false}) {
        // Each code goes through both formats with the warning accepted; stopping is tried with
        // the first code only, once per format. With n codes that makes 2n + 2 rows.
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(codes[i].name, pdf ? "PDF" : "PNG"))) << i << pdf << true;
        if (i == 0)
          QTest::newRow(qPrintable(QStringLiteral("%1 stopped").arg(pdf ? "PDF" : "PNG"))) << i << pdf << false;
      }
  }
  void warningBeforeWriting() {
    QFETCH(int, code);
    QFETCH(bool, pdf);
    QFETCH(bool, goOn);
    const ztest::ErrorCode c = ztest::errorCodes().at(code);
    ztest::LayerWindow window;
    EditRibbonBaseModel w = ztest::codeElement(
        c.kind, c.type, c.content, c.kind == RibbonType::barcode ? QRectF(5, 8, 40, 12) : QRectF(15, 5, 20, 20));
    w.tag = 1;
    const TemplateModel t = print_fixture::labelOf(50, 30, 90, {w}, QStringLiteral("codes"));
    // The answer is part of the name: the stopped case must find no file at its path, while the
    // accepted case of the same code writes one.
    const QString path = dir_.filePath(QStringLiteral("error %1 %2.%3").arg(code).arg(goOn).arg(pdf ? "pdf" : "png"));
    print::LabelExporter exporter(std::make_shared<FixedAnswer>(path));
    // Template and element are copied into the callback, which builds a new scene on each call:
    // for the direct check below and again for the export.
    const print::ExportSubject subject{t, [t, w]() -> std::optional<render::LabelScene> {
                                         render::SceneSource source;
                                         source.templateModel = t;
                                         source.wrappers = {w};
                                         return render::sceneFromTemplate(source, render::RenderMode::edit);
                                       }};
    // Confirms that the element really is in error before the export runs; otherwise no warning
    // would be due and the poll below would wait in vain.
    const QList<print::ElementInError> named = print::elementsInError(*subject.scene(), {});
    QCOMPARE(named.size(), qsizetype(1));
    QCOMPARE(named[0].content, c.content);
    QString shown;
    // Answers the warning once it has settled on the layer.
    const auto answer = [&](QEventLoop& loop) {
      // The warning opens while the task is running, so a timer looks for it from inside the loop.
      // The timer is local and stops when the lambda returns.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* warning = window.layer->openContent(QString::fromLatin1(print::kCodeWarningTag));
        // A filled shown means that the warning was already handled; later ticks must not click
        // again while the dialog closes.
        if (!warning || !window.settled() || !shown.isEmpty()) return;
        shown = warning->findChild<TextLocalize*>("codeWarningText")->shownText();
        QWidget* button = warning->findChild<QWidget*>(goOn ? kCustomDialogOkName : kCustomDialogCancelName);
        if (button) QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      });
      poll.start(20);
      // Ends the loop after 60 s if nothing else did, so a warning that never opens cannot keep it
      // running.
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
    };
    const print::ExportOutcome outcome =
        ztest::runTask(pdf ? exporter.saveAsPDF(subject, {}) : exporter.saveAsImage(subject, false, {}), answer);
    QVERIFY2(shown.contains(QString::fromUtf8(render::kCodeErrorTip)), qPrintable(shown));
    QCOMPARE(outcome, goOn ? print::ExportOutcome::saved : print::ExportOutcome::canceled);
    QCOMPARE(QFile::exists(path), goOn);
    if (!goOn) return;
    const QImage picture = pdf ? ztest::pdfPageImage(path, 1) : QImage(path);
    // A null picture would hold no readable code either and could pass the last check.
    QVERIFY(!picture.isNull());
    QCOMPARE(ztest::readersFind(picture, dir_.path()), QStringList());
  }
};

ZANTRO_TEST(LabelExportTest)

}  // namespace label_export_test

#include "test_label_export.moc"
