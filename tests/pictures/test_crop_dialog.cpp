// The crop dialog through real clicks on the virtual clock: its choices,
// the wait for a compressed working copy, the turns and the file it cuts.
#include "app/controls/public_dialog.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/elements/image/crop_image_dialog.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

// Finds the dialog's widgets by name in the open layer, clicks them, and checks the crop
// controller, the callbacks and the files written. A test saves its source picture in a temporary
// folder, opens the dialog through openCrop and reads the calls back from a CropCalls it owns.
// Names are looked up in dialog entries first and in attached entries after that, and a name
// nobody has gives null. Waits inside the dialog run on the virtual clock, while closing is
// awaited in real time. The last test drives a CropController alone, without a dialog.
QWidget* cropChild(const QString& name) {
  DialogLayer* layer = DialogLayer::instance();
  for (QWidget* w : layer->openContents(LayerEntryKind::dialog))
    if (auto* found = w->findChild<QWidget*>(name)) return found;
  for (QWidget* w : layer->openContents(LayerEntryKind::attach))
    if (auto* found = w->findChild<QWidget*>(name)) return found;
  return nullptr;
}

// QVERIFY2 returns from this helper only: a name that is not found marks the test as failed, yet
// the caller goes on with its next line.
void cropClick(const QString& name) {
  QWidget* w = cropChild(name);
  QVERIFY2(w, qPrintable("no " + name));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

// No format is set on the reader, so it detects one itself and names the decoder that takes the
// file: a .jpg gives "jpeg". A file that cannot be read gives an empty name.
QByteArray cropFormatOf(const QString& path) {
  QImageReader reader(path);
  return reader.format();
}

// finished and ratios grow by one entry in the same call, so equal indexes belong together. The
// callbacks hold this object by reference, so it has to be declared before the dialog opens and is
// valid only while the test function runs.
struct CropCalls {
  QStringList finished;
  QList<double> ratios;
  QStringList original;
};

}  // namespace

class CropDialogTest : public ztest::EditScopeTest {
  Q_OBJECT
  std::unique_ptr<ztest::LayerWindow> window_;
  // One folder serves all tests of this object, so pictures of different tests need different
  // names. The cut files land here too, beside their sources.
  QTemporaryDir dir_;

  // The virtual clock has moved 300 ms when this returns, which a test that counts the dialog's
  // own waits must include. The defaults open a dialog without compression, with the full list of
  // choices and no effective size.
  CropImageDialog* openCrop(const QString& path, CropCalls& calls, bool compress = false,
                            std::optional<double> only = std::nullopt, std::optional<QSizeF> effective = std::nullopt) {
    CropImageArgs args;
    args.path = path;
    args.compress = compress;
    args.onlyOneRatio = only;
    args.effectiveSize = effective;
    args.onOriginal = [&calls](const QString& p) { calls.original << p; };
    args.onFinished = [&calls](const QString& p, double r) {
      calls.finished << p;
      calls.ratios << r;
    };
    CropImageDialog* dialog = cropImageDialog(std::move(args));
    clock_->advance(300);
    QCoreApplication::processEvents();
    return dialog;
  }

  // The format is passed to save explicitly, so the suffix in the name has no say in how the file
  // is encoded. A second call with the same name overwrites the first picture.
  QString picture(const QString& name, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 220));
    const QString path = dir_.filePath(name);
    image.save(path, format);
    return path;
  }

 private slots:
  void init() {
    startScope();
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1600, 1000));
  }
  // Undoes init in reverse: the window, with a dialog a test left open in it, goes while the scope
  // still stands.
  void cleanup() {
    window_.reset();
    endScope();
  }

  void choicesAndTheirProportions() {
    CropCalls calls;
    CropImageDialog* d = openCrop(picture("p.png", {400, 300}, "PNG"), calls, false, std::nullopt, QSizeF(300, 200));
    QCOMPARE(d->choiceNames(), (QStringList{"freeCrop", "1:1", "2:1", "1:2", "4:3", "16:9", "paperValidArea"}));
    // Doubles inside optionals are compared for exact equality, not with the tolerance QCOMPARE
    // has for plain doubles, so the fractions are written to full precision. The free choice has
    // no ratio, and the paper area takes 300 / 200 = 1.5 from the effective size.
    const QList<std::optional<double>> expected{std::nullopt,       1.0, 2.0, 0.5, 1.3333333333333333,
                                                1.7777777777777777, 1.5};
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(d->ratioOf(i), expected[i]);
    QVERIFY(d->canAction());
    QVERIFY(cropChild("crop:originalImage"));
    // The list opens below the name; an entry applies its proportion.
    cropClick("crop:choice");
    QVERIFY(d->listOpened());
    cropClick("crop:choice:16:9");
    // Indexes count from 0, so the sixth name, "16:9", is 5.
    QCOMPARE(d->currentIndex(), 5);
    QCOMPARE(d->cropView()->controller().ratio(), std::optional<double>(16.0 / 9.0));
    const QRectF f = d->cropView()->controller().frame();
    // The frame is held in fractions of the picture, so its sides are turned back into pixels
    // before they are compared. A frame of 0.8 x 0.6 on 400 x 300 is 320 x 180 pixels, which is
    // 16:9 although 0.8 / 0.6 is not.
    QCOMPARE(f.width() * 400 / (f.height() * 300), 16.0 / 9.0);
    // The small slack takes up rounding in the division by the ratio.
    QVERIFY(f.width() <= 0.8 + 1e-9 && f.height() <= 0.8 + 1e-9);
    QCOMPARE(f.center(), QPointF(0.5, 0.5));
  }

  void paperAreaWithoutEffectiveSizeIsFree() {
    CropCalls calls;
    CropImageDialog* d = openCrop(picture("f.png", {400, 300}, "PNG"), calls);
    // Entry 6 is the paper area. With no effective size to take a ratio from, it acts like the
    // free choice and keeps the centred frame from 0.1 to 0.9, 320 x 240 pixels here.
    d->selectType(6);
    QCOMPARE(d->cropView()->controller().ratio(), std::nullopt);
    QCOMPARE(d->cropView()->controller().frame(), QRectF(0.1, 0.1, 0.8, 0.8));
  }

  // Opened for a background picture: one choice, fixed, no list, no
  // "originalImage".
  void backgroundModeHasOnlyThePaperArea() {
    CropCalls calls;
    CropImageDialog* d = openCrop(picture("bg.png", {500, 500}, "PNG"), calls, false, 2.5);
    QCOMPARE(d->choiceNames(), QStringList{"paperValidArea"});
    QVERIFY(!cropChild("crop:originalImage"));
    // cropClick fails on a missing widget, so this also shows that the name of the single choice
    // is still there; the click just must not open a list.
    cropClick("crop:choice");
    QVERIFY(!d->listOpened());
    QVERIFY(!cropChild("crop:choices"));
    QCOMPARE(d->cropView()->controller().ratio(), std::optional<double>(2.5));
  }

  // The whole of a 1000 x 500 picture turned once clockwise.
  void turnedCropGivesTheTurnedBitmap_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("extension");
    // Kept apart from the extension because name and content are checked separately, and in lower
    // case because that is how QImageReader reports formats.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("png source") << "wide.png" << QByteArray("PNG") << ".png" << QByteArray("png");
    QTest::newRow("jpeg source keeps .jpg, holds JPEG")
        << "wide.jpg" << QByteArray("JPEG") << ".jpg" << QByteArray("jpeg");
    QTest::newRow("webp source becomes .png") << "wide.webp" << QByteArray("WEBP") << ".png" << QByteArray("png");
  }
  void turnedCropGivesTheTurnedBitmap() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QString, extension);
    QFETCH(QByteArray, written);
    CropCalls calls;
    CropImageDialog* d = openCrop(picture(name, {1000, 500}, format.constData()), calls);
    cropClick("crop:rotateRight");
    QCOMPARE(d->cropView()->controller().turns(), 1);
    // The opening frame covers only part of the picture. Set to the whole, it makes the result
    // exactly 500 x 1000, the sides of the source swapped.
    d->cropView()->controller().setFrame(QRectF(0, 0, 1, 1));
    // The number in the file name comes from the wall clock, not the virtual one, so the click is
    // bracketed with wall clock readings.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    cropClick("crop:crop");
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(calls.finished.size(), 1);
    // The ratio handed on is that of the turned cut: 500 / 1000.
    QCOMPARE(calls.ratios, QList<double>{0.5});
    const QFileInfo out(calls.finished.first());
    QCOMPARE(out.absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
    const QRegularExpressionMatch m =
        QRegularExpression("^crop_(\\d+)" + QRegularExpression::escape(extension) + "$").match(out.fileName());
    QVERIFY2(m.hasMatch(), qPrintable(out.fileName()));
    // The number may lie up to 5 ms past the second reading, but not before the first.
    QVERIFY(m.captured(1).toLongLong() >= before && m.captured(1).toLongLong() <= after + 5);
    QCOMPARE(cropFormatOf(out.filePath()), written);
    QCOMPARE(QImage(out.filePath()).size(), QSize(500, 1000));
    // The dialog stays open for its caller to close; the source is untouched.
    QVERIFY(DialogLayer::instance()->isOpen(kCropDialogTag));
    QCOMPARE(QImage(dir_.filePath(name)).size(), QSize(1000, 500));
  }

  void resetBringsTheTurnsBackAndKeepsTheChoice() {
    CropCalls calls;
    CropImageDialog* d = openCrop(picture("r.png", {400, 200}, "PNG"), calls);
    d->selectType(2);
    cropClick("crop:rotateLeft");
    cropClick("crop:rotateLeft");
    // A half turn made leftwards reads 2, not -2; a single right turn reads 1.
    QCOMPARE(d->cropView()->controller().turns(), 2);
    // Small and off centre, with its middle at 0.4, so the check for 0.5 below fails if reset
    // leaves the frame alone.
    d->cropView()->controller().setFrame(QRectF(0.3, 0.3, 0.2, 0.2));
    cropClick("crop:reset");
    QCOMPARE(d->cropView()->controller().turns(), 0);
    QCOMPARE(d->currentIndex(), 2);
    QCOMPARE(d->cropView()->controller().ratio(), std::optional<double>(2.0));
    QCOMPARE(d->cropView()->controller().frame().center(), QPointF(0.5, 0.5));
  }

  // With compression first, nothing acts for 500 ms; then the working copy
  // (compressed in place when large) is shown and "originalImage" hands it on.
  void nothingActsBeforeTheWorkingCopyIsReady() {
    CropCalls calls;
    // The colours are mixed from the coordinates with wrapping unsigned arithmetic, so neighbours
    // differ widely. Quality 100 then asks PNG for no compression: 900 x 700 pixels of 3 bytes are
    // 1,890,000 bytes, over the 1,572,864 checked below.
    QImage noise(900, 700, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
      for (int x = 0; x < noise.width(); ++x)
        noise.setPixel(x, y, 0xff000000u | quint32((x * 2654435761u) ^ (y * 40503u)));
    const QString big = dir_.filePath("work.png");
    QVERIFY(noise.save(big, "PNG", 100));
    QVERIFY(QFileInfo(big).size() > 1572864);
    CropImageDialog* d = openCrop(big, calls, true);  // 300 ms passed
    QVERIFY(!d->canAction());
    // The widgets must all exist already, or cropClick fails; their clicks just have to stay
    // without effect.
    for (const char* name : {"crop:rotateRight", "crop:choice", "crop:crop", "crop:originalImage", "crop:reset"})
      cropClick(name);
    // 300 + 199 = 499 ms, the last moment at which the dialog must still refuse. The single
    // millisecond further down completes the 500.
    clock_->advance(199);
    QVERIFY(!d->canAction());
    QCOMPARE(d->cropView()->controller().turns(), 0);
    QVERIFY(!d->listOpened());
    QVERIFY(calls.finished.isEmpty() && calls.original.isEmpty());
    clock_->advance(1);
    QVERIFY(d->canAction());
    // The compressed copy takes the place of the source: same folder and base name, a new suffix,
    // and the .png is gone.
    QCOMPARE(d->readyPath(), dir_.filePath("work.webp"));
    QVERIFY(!QFile::exists(big));
    cropClick("crop:originalImage");
    QCOMPARE(calls.original, QStringList{dir_.filePath("work.webp")});
    // Handing on the original closes the dialog by itself, unlike a finished crop, which leaves
    // that to the caller.
    QVERIFY(QTest::qWaitFor([] { return !DialogLayer::instance()->isOpen(kCropDialogTag); }, 3000));
  }

  // The title is the "cropImage" message of the interface language (the
  // Chinese catalog's text is the one the dialog once showed everywhere).
  void titleIsInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "en" << "Crop Image";
    QTest::newRow("German") << "de" << "Bild zuschneiden";
    QTest::newRow("Arabic") << "ar" << QString::fromUtf8("قص الصورة");
    QTest::newRow("Chinese") << "zh" << QString::fromUtf8("裁剪图片");
  }
  void titleIsInTheInterfaceLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QVERIFY(initializeMessages(locale));
    GlobalMessages::instance().setDefaultLocale(locale);
    // The message store is shared by the whole process, so English is put back on every way out,
    // including the early return of a failed check.
    const auto english = qScopeGuard([] { GlobalMessages::instance().setDefaultLocale(QStringLiteral("en")); });
    CropCalls calls;
    openCrop(picture("t.png", QSize(40, 30), "PNG"), calls);
    // The title belongs to the frame around the crop content, so the layer's entry is taken by its
    // tag and cast; another type of widget would give null.
    auto* frame =
        qobject_cast<PublicDialogWidget*>(DialogLayer::instance()->openContent(QString::fromLatin1(kCropDialogTag)));
    QVERIFY(frame);
    QVERIFY(frame->titleView());
    QCOMPARE(frame->titleView()->shownText(), title);
  }

  void closeCrossCallsNothing() {
    CropCalls calls;
    openCrop(picture("c.png", {100, 100}, "PNG"), calls);
    cropClick(kPublicDialogCloseName);
    QVERIFY(QTest::qWaitFor([] { return !DialogLayer::instance()->isOpen(kCropDialogTag); }, 3000));
    // Checked only after the dialog is gone, so a handler called on the way out would show up
    // here.
    QVERIFY(calls.finished.isEmpty() && calls.original.isEmpty());
  }

  // ZANTRO_SCREENSHOT_DIR names a folder for a picture of the dialog with
  // its list open.
  void screenshot() {
    if (!qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")) QSKIP("no screenshot folder");
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1200, 800);
    g.setColorAt(0, QColor(250, 180, 60));
    g.setColorAt(1, QColor(40, 120, 200));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(600, 400), 250, 180);
    p.end();
    const QString path = dir_.filePath("shot.png");
    QVERIFY(image.save(path));
    CropCalls calls;
    CropImageDialog* d = openCrop(path, calls, false, std::nullopt, QSizeF(400, 240));
    d->selectType(4);
    cropClick("crop:choice");
    QVERIFY(window_->waitSettled());
    QTest::qWait(300);
    const QString dir = qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR");
    // Creates missing parent folders too, so the variable may name a folder that does not exist
    // yet.
    QDir().mkpath(dir);
    QVERIFY(window_->shot().save(QDir(dir).filePath("crop_dialog.png")));
  }

  // Corner drags keep the proportion and stay inside the picture.
  void cornerDragKeepsTheProportion() {
    CropController c;
    c.setSourceSize(QSize(800, 400));
    c.setRatio(1.0);
    const QRectF start = c.frame();
    // The target lies far outside on the right. Corner 2 is the bottom right one, so the top left
    // corner must stay where it was.
    c.dragCorner(2, QPointF(2, 0.95));
    const QRectF f = c.frame();
    QCOMPARE(f.topLeft(), start.topLeft());
    // Equal sides in pixels mean unequal fractions on an 800 x 400 picture: a height of 0.8 goes
    // with a width of 0.4, both 320 pixels.
    QCOMPARE(f.width() * 800, f.height() * 400);
    QVERIFY(f.right() <= 1 + 1e-9 && f.bottom() <= 1 + 1e-9);
    // Far past the top left corner, so the frame has to stop at the edge.
    c.moveFrame(QPointF(-5, -5));
    QCOMPARE(c.frame().topLeft(), QPointF(0, 0));
  }
};

// Q_OBJECT stands in a source file here, so moc's output has to be included below, after the class
// is complete.
ZANTRO_TEST(CropDialogTest)
#include "test_crop_dialog.moc"
