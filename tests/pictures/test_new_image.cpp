// Adding pictures to a board: their sizes, the copy in the template's folder
// under a generated name, the crop on the way in, and the image panel's
// commands on a real document.
#include "app/controls/public_dialog.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/elements/image/crop_image_dialog.h"
#include "app/pages/edit/elements/image/image_kinds.h"
#include "app/pages/edit/elements/image/image_panel.h"
#include "app/pages/edit/elements/image/image_pictures.h"
#include "app/pages/edit/elements/image/image_view_models.h"
#include "edit_state/edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QCryptographicHash>
#include <QTest>

using namespace estest;

namespace {

// Creates the folder as needed, lets the file suffix choose the format and returns the path, so a
// call can stand directly where a path is wanted.
QString newImagePicture(const QString& path, QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QDir().mkpath(QFileInfo(path).absolutePath());
  image.save(path);
  return path;
}

// Looks through the open dialogs for the first child with this object name and clicks its centre.
// A missing widget fails the test but by default returns only from this helper, so the caller goes
// on.
void newImageClick(const QString& name) {
  QWidget* found = nullptr;
  for (QWidget* w : DialogLayer::instance()->openContents(LayerEntryKind::dialog))
    if (!found) found = w->findChild<QWidget*>(name);
  QVERIFY2(found, qPrintable("no " + name));
  QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(found->width() / 2, found->height() / 2));
}

// The answer is public and may be set after construction; while it is unset, the chooser acts like
// a cancelled dialog. The offered extensions are ignored.
class AnswerChooser final : public ImageFileChooser {
 public:
  std::optional<QString> answer;
  QCoro::Task<std::optional<QString>> chooseFile(QStringList) override {
    std::optional<QString> copy = answer;
    co_return copy;
  }
};

}  // namespace

// outside_ plays the user's own folder, apart from the template's. It and pictures_ live as long
// as the test object, while the scope, the window and the boxes are made anew for each test.
class NewImageTest : public ztest::EditScopeTest {
  Q_OBJECT
  std::unique_ptr<ztest::LayerWindow> window_;
  std::unique_ptr<TempBoxes> boxes_;
  QTemporaryDir outside_;
  ImagePictures pictures_;

  // The board starts with one text element, so its element list is not empty before a picture is
  // added. Tests therefore count pictures through images() or take the last element.
  OpenBoard& openBoard() {
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    return *editorBoards(global).currentBoard();
  }
  QList<ImageRibbonModel> images(OpenBoard& board) {
    QList<ImageRibbonModel> out;
    for (const RibbonElementPtr& e : board.allRibbon()->state())
      if (imageModelOf(*e->content())) out << imageRibbonModelFromJson(e->getRibbonModel().data);
    return out;
  }

 private slots:
  void init() {
    startScope();
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1600, 1000));
    boxes_ = std::make_unique<TempBoxes>();
  }
  void cleanup() {
    // The chooser goes first, then the window and the boxes; the scope they were created in ends
    // last.
    setImageFileChooser(nullptr);
    window_.reset();
    boxes_.reset();
    endScope();
  }

  void baseAndCroppedSizes_data() {
    QTest::addColumn<QSizeF>("pixels");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSizeF>("size");
    // NaN as the ratio stands for a picture that was not cropped and keeps its base size.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("web 400 x 200, uncropped")
        << QSizeF(400, 200) << nan << QSizeF(188.39999999999998, 94.19999999999999);
    // The base is 94.2 x 94.2 and the cut leaves 0.942 x 94.2. Raising the short side to the
    // minimum of 40 makes the long side 4000, and the maximum of 1000 does not pull it back.
    QTest::newRow("square cut 1:100, the minimum wins") << QSizeF(500, 500) << 0.01 << QSizeF(40, 4000);
    QTest::newRow("square cut 100:1") << QSizeF(500, 500) << 100.0 << QSizeF(4000, 40);
    QTest::newRow("square cut 1:1") << QSizeF(500, 500) << 1.0 << QSizeF(94.19999999999999, 94.19999999999999);
    // The base is 2000 x 94.2 and the 20:1 cut gives 1884 x 94.2. Bringing the width down to 1000
    // leaves a height of 50, still above the minimum of 40.
    QTest::newRow("wide cut 20:1, the maximum holds") << QSizeF(2000, 94.2) << 20.0 << QSizeF(1000, 50);
    // The 50:1 cut gives 2000 x 40. A width of 1000 would leave a height of 20, below the minimum,
    // so the size stays.
    QTest::newRow("wide cut 50:1, the maximum would leave 20") << QSizeF(2000, 94.2) << 50.0 << QSizeF(2000, 40);
  }
  void baseAndCroppedSizes() {
    QFETCH(QSizeF, pixels);
    QFETCH(double, ratio);
    QFETCH(QSizeF, size);
    const QSizeF got = newImageCroppedSize(newImageBaseSize(pixels), ratio);
    // On a mismatch the sizes are printed with 17 digits, enough to tell any two doubles apart.
    QVERIFY2(std::abs(got.width() - size.width()) < 1e-9 && std::abs(got.height() - size.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 x %2").arg(got.width(), 0, 'g', 17).arg(got.height(), 0, 'g', 17)));
  }

  void webPictureIsAddedAtOnce() {
    OpenBoard& board = openBoard();
    QVERIFY(newImageBaseSize(QSizeF(400, 200)) == QSizeF(188.39999999999998, 94.19999999999999));
    // With false as the last argument no crop dialog has to be answered; moving the clock on is
    // enough for the picture to appear.
    pictures_.newImage(board, {"https://pics.example/a.png", QSize(400, 200), 3}, false);
    clock_->advance(200);
    const QList<ImageRibbonModel> shown = images(board);
    QCOMPARE(shown.size(), qsizetype(1));
    QCOMPARE(shown[0].imageSrc, QString("https://pics.example/a.png"));
    QCOMPARE(shown[0].x, 5.0);
    QCOMPARE(shown[0].y, 5.0);
    // The model holds the base size times 25.4 / 203, so 188.4 becomes about 23.57 and 94.2 about
    // 11.79.
    QCOMPARE(shown[0].width, 188.39999999999998 / 203 * 25.4);
    QCOMPARE(shown[0].height, 94.19999999999999 / 203 * 25.4);
    QCOMPARE(shown[0].brightness, qint64(50));
    QCOMPARE(shown[0].imageDanceNum, qint64(127));
  }

  // A local picture is copied under the digest of its bytes, then cut on its
  // way in; the crop file lies beside the copy in the template's folder.
  void localPictureIsCopiedAndCropped() {
    OpenBoard& board = openBoard();
    const QString picked = newImagePicture(outside_.filePath("pics/a b.png"), {500, 500}, Qt::red);
    pictures_.newImage(board, {picked, QSize(500, 500), 0}, true);
    const QString folder = board.templateViewModel()->getDirPath().value();
    const QByteArray bytes = readAll(picked);
    const QString copy =
        QDir(folder).filePath(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + ".png");
    // The clock has not moved yet: the copy must be in the template's folder as soon as newImage
    // returns, before the crop dialog is answered.
    QCOMPARE(readAll(copy), bytes);
    // The dialog opens on the test's clock and takes its picture through the event loop, so both
    // are moved on before canAction() is checked.
    clock_->advance(500);
    QCoreApplication::processEvents();
    auto* dialog = DialogLayer::instance()->openContent(kCropDialogTag)->findChild<CropImageDialog*>();
    QVERIFY(dialog && dialog->canAction());
    dialog->selectType(3);  // 1:2
    newImageClick("crop:crop");
    // This waits in real time with events running, while the step after it moves the test's clock;
    // the element needs both to appear.
    QVERIFY(QTest::qWaitFor([] { return !DialogLayer::instance()->isOpen(kCropDialogTag); }, 3000));
    clock_->advance(200);
    const QList<ImageRibbonModel> shown = images(board);
    QCOMPARE(shown.size(), qsizetype(1));
    QCOMPARE(QFileInfo(shown[0].imageSrc).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QVERIFY(QFileInfo(shown[0].imageSrc).fileName().startsWith("crop_"));
    // 1:2 as the cut came out in whole pixels.
    const QSize cut = QImage(shown[0].imageSrc).size();
    QVERIFY(std::abs(double(cut.width()) / cut.height() - 0.5) < 0.01);
    // The height stays the base height and the width follows the cut's real pixels: a cut of 250 x
    // 500 would be half as wide as the base height.
    QCOMPARE(shown[0].width, kNewImageBaseHeight * cut.width() / cut.height() / 203 * 25.4);
    QCOMPARE(shown[0].height, kNewImageBaseHeight / 203 * 25.4);
    QCOMPARE(readAll(picked), bytes);
  }

  // Two pictures of one name: each element keeps its own file.
  void sameNamedPicturesStayApart() {
    OpenBoard& board = openBoard();
    // The names are equal but the colours, and so the bytes and their digests, differ. A copy
    // stored under the picked name would let the second picture overwrite the first.
    const QString first = newImagePicture(outside_.filePath("one/a.png"), {40, 20}, Qt::red);
    const QString second = newImagePicture(outside_.filePath("two/a.png"), {40, 20}, Qt::blue);
    for (const QString& path : {first, second}) {
      pictures_.newImage(board, {path, QSize(40, 20), 0}, true);
      clock_->advance(500);
      QCoreApplication::processEvents();
      newImageClick("crop:originalImage");
      // The first dialog must be gone before the next round, because the click helper takes the
      // first matching widget it finds.
      QVERIFY(QTest::qWaitFor([] { return !DialogLayer::instance()->isOpen(kCropDialogTag); }, 3000));
      clock_->advance(200);
    }
    const QList<ImageRibbonModel> shown = images(board);
    QCOMPARE(shown.size(), qsizetype(2));
    QVERIFY(shown[0].imageSrc != shown[1].imageSrc);
    QCOMPARE(QImage(shown[0].imageSrc).pixel(1, 1), QColor(Qt::red).rgb());
    QCOMPARE(QImage(shown[1].imageSrc).pixel(1, 1), QColor(Qt::blue).rgb());
    // A small picture is enlarged to the base height too: 40 x 20 gets the same 188.4 x 94.2 as
    // 400 x 200.
    QCOMPARE(shown[0].width, newImageBaseSize({40, 20}).width() / 203 * 25.4);
  }

  // Closing the crop dialog adds nothing.
  void closedCropAddsNothing() {
    OpenBoard& board = openBoard();
    pictures_.newImage(board, {newImagePicture(outside_.filePath("c.png"), {30, 30}, Qt::green), QSize(30, 30), 0},
                       true);
    clock_->advance(500);
    newImageClick(kPublicDialogCloseName);
    QVERIFY(QTest::qWaitFor([] { return !DialogLayer::instance()->isOpen(kCropDialogTag); }, 3000));
    clock_->advance(200);
    // Only pictures are counted, so the board's own text element does not get in the way.
    QVERIFY(images(board).isEmpty());
  }

  // The panel replaces the picture: the width stays, the height follows the
  // new proportion, the picked file is untouched and a picked
  // "preview.png" never replaces the template's own.
  void panelReplacesThePicture() {
    OpenBoard& board = openBoard();
    pictures_.newImage(board, {"https://pics.example/w.png", QSize(400, 200), 0}, false);
    clock_->advance(200);
    // The new picture is the last element; the first is the text the board was opened with.
    const RibbonElementPtr element = board.allRibbon()->state().back();
    const QString folder = board.templateViewModel()->getDirPath().value();
    const QByteArray ownPreview("the template's own preview");
    // The template gets a file with the same name as the one picked below, so a copy under the
    // picked name would overwrite it and be noticed.
    QFile preview(QDir(folder).filePath("preview.png"));
    QVERIFY(preview.open(QIODevice::WriteOnly));
    preview.write(ownPreview);
    preview.close();
    // 100 x 300 turns the 2:1 picture into a 1:3 one, so a height that was not recomputed cannot
    // pass.
    const QString picked = newImagePicture(outside_.filePath("preview.png"), {100, 300}, Qt::yellow);
    const QByteArray pickedBytes = readAll(picked);
    auto chooser = std::make_shared<AnswerChooser>();
    chooser->answer = picked;
    setImageFileChooser(chooser);
    RibbonPanelContext c;
    c.ribbon = element;
    c.allRibbon = board.allRibbon();
    c.templateViewModel = board.templateViewModel();
    std::unique_ptr<QWidget> panel(editImageToolWidget(c));
    panel->show();
    const double width = element->location().state().width;
    // The history length is taken just before the click, so that only the replacement is counted.
    const int steps = board.record()->state().size();
    QWidget* change = panel->findChild<QWidget*>("image:change");
    QVERIFY(change);
    QTest::mouseClick(change, Qt::LeftButton, {}, QPoint(5, 5));
    // The click only starts the replacement; the clock is moved on until the element shows another
    // source.
    QVERIFY(advanceUntil([&] { return imageModelOf(*element->content())->imageSrc != "https://pics.example/w.png"; }));
    QCOMPARE(element->location().state().width, width);
    // 300 / 100 = 3, so the height becomes three times the unchanged width.
    QCOMPARE(element->location().state().height, width * 3);
    const QString src = imageModelOf(*element->content())->imageSrc;
    QCOMPARE(QFileInfo(src).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(readAll(src), pickedBytes);
    QCOMPARE(readAll(QDir(folder).filePath("preview.png")), ownPreview);
    QCOMPARE(readAll(picked), pickedBytes);
    clock_->advance(10);
    // The new source and the new height together add exactly one history entry, so they count as a
    // single step.
    QCOMPARE(board.record()->state().size(), steps + 1);
  }

  // ZANTRO_SCREENSHOT_DIR names a folder for a picture of the panel.
  void panelScreenshot() {
    // Without the variable the test is skipped before it touches the messages or opens a board.
    if (!qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")) QSKIP("no screenshot folder");
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    OpenBoard& board = openBoard();
    pictures_.newImage(board, {"https://pics.example/w.png", QSize(400, 200), 0}, false);
    clock_->advance(200);
    RibbonPanelContext c;
    c.ribbon = board.allRibbon()->state().back();
    c.allRibbon = board.allRibbon();
    c.templateViewModel = board.templateViewModel();
    std::unique_ptr<QWidget> panel(editImageToolWidget(c));
    panel->resize(320, 420);
    panel->show();
    // Gives the panel real time to lay out and load what it shows before it is grabbed.
    QTest::qWait(200);
    const QString dir = qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    QVERIFY(panel->grab().save(QDir(dir).filePath("image_panel.png")));
  }

  void panelOfAnotherKindIsEmpty() {
    OpenBoard& board = openBoard();
    RibbonPanelContext c;
    // The first element is the text. The panel builder then gives an empty widget with a known
    // name rather than a null pointer, and it gets by without the other context fields.
    c.ribbon = board.allRibbon()->state().front();
    std::unique_ptr<QWidget> panel(editImageToolWidget(c));
    QCOMPARE(panel->objectName(), QString("emptyImagePanel"));
  }
};

ZANTRO_TEST(NewImageTest)
#include "test_new_image.moc"
