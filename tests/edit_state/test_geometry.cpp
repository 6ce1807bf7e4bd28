/*
 * Checks where elements and labels lie on the board, how stored positions convert there and back,
 * which area a printer can reach, and how pictures are cropped. Stored values are in millimetres
 * and board values are 8 times that, so a 40 by 30 label covers 320 by 240. The tests build a view
 * model or open a document, change it, and then read its rectangles or count its changed signals.
 * Selection and frame facts are tested here too, mainly for when they publish.
 */
#include "app/model/table/text_sticker_item.h"
#include "app/render/image_tool.h"
#include "edit_state_fixture.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace estest;

namespace {

// Knows one printer model, which the test fills in. Its address is handed out, so the object has
// to outlive the code that looks models up. Another name gives nullopt, as for an unknown printer.
class GeometryPrinters final : public PrinterModelLookup {
 public:
  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& name) const override {
    if (name != model.deviceName) return std::nullopt;
    return model;
  }
  PrinterInfoModel model;
};

// Encodes in memory as PNG because that format keeps the alpha channel, which the crop test reads
// back.
QByteArray geometryPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// QTest keeps row values as meta-types, so these declarations must come before the first addColumn
// or QFETCH that uses the types.
Q_DECLARE_METATYPE(EditRibbonBaseModel)
Q_DECLARE_METATYPE(RibbonType)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(QList<PrintingHeightList>)

class EditGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls init() and cleanup() around each data row, not once per test function, so a row
  // starts from a reset scope.
  void init() { EditGlobalScope::resetForTests(); }
  void cleanup() { EditGlobalScope::resetForTests(); }

  void movesAndTurns() {
    RibbonLocationViewModel vm({.x = 100, .y = 100, .height = 50, .width = 200});
    QSignalSpy published(&vm, &RibbonLocationViewModel::changed);
    vm.updateDX(5);
    QCOMPARE(vm.state().x, 105.0);
    vm.updateDX(-10);
    QCOMPARE(vm.state().x, 95.0);
    QCOMPARE(vm.state().y, 100.0);
    vm.updateDX(5);
    vm.updateRotation(90);
    // A turn keeps the centre. The 200 by 50 rectangle at 100, 100 has its centre at 200, 125, so
    // the turned one is 50 by 200 at 175, 25.
    QCOMPARE(vm.state().getRect(), QRectF(175, 25, 50, 200));
    QCOMPARE(vm.state().rotation, 90.0);
    QCOMPARE(published.count(), 4);
    // The stored form is the unturned rectangle relative to the label: (100 - 100) / 8 = 0, (100 -
    // 20) / 8 = 10, and 200 by 50 becomes 25 by 6.25.
    const EditRibbonLocationModel stored = vm.originalLocationModel(QRectF(100, 20, 320, 240));
    QCOMPARE(QRectF(stored.x, stored.y, stored.width, stored.height), QRectF(0, 10, 25, 6.25));

    // With false the angle changes and the rectangle stays. At 180 no sides are exchanged for
    // storing, so the result comes straight from the board: 75 / 8 = 9.375 and 5 / 8 = 0.625.
    vm.updateRotation(180, false);
    QCOMPARE(vm.state().getRect(), QRectF(175, 25, 50, 200));
    const EditRibbonLocationModel unturned = vm.originalLocationModel(QRectF(100, 20, 320, 240));
    QCOMPARE(QRectF(unturned.x, unturned.y, unturned.width, unturned.height), QRectF(9.375, 0.625, 6.25, 25));
  }

  void noLabelRectangleIsLogged() {
    ErrorLog log;
    RibbonLocationViewModel vm({.x = 16, .y = 8, .height = 8, .width = 8});
    // With no label rectangle the origin counts as 0, 0, so 16 / 8 gives 2, and the gap is logged
    // while the call still returns.
    QCOMPARE(vm.originalLocationModel().x, 2.0);
    QVERIFY(log.has(QStringLiteral("!! 获取 labelBgRect异常")));
  }

  void placesElements_data() {
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<bool>("isCopy");
    QTest::addColumn<QRectF>("board");
    // The label's corner is at 800, 840, so 1 mm and 2 mm land at 808 and 856. A copy is shifted
    // by 30 both ways. The quarter turn swaps 80 by 24 about the centre 848, 868, which gives 836,
    // 828.
    QTest::newRow("plain") << qint64(0) << false << QRectF(808, 856, 80, 24);
    QTest::newRow("copy") << qint64(0) << true << QRectF(838, 886, 80, 24);
    QTest::newRow("quarter") << qint64(90) << false << QRectF(836, 828, 24, 80);
    QTest::newRow("half") << qint64(180) << false << QRectF(808, 856, 80, 24);
  }
  void placesElements() {
    QFETCH(qint64, rotation);
    QFETCH(bool, isCopy);
    QFETCH(QRectF, board);
    DocumentScope doc(labelTemplate({}));
    TextRibbonModel m = makeTextModel();
    m.x = 1;
    m.y = 2;
    m.width = 10;
    m.height = 3;
    m.rotation = double(rotation);
    const EditRibbonBaseModel wrapper = ribbonTransformTool().getRibbonBaseModel(m);
    RibbonElementPtr v = doc.allRibbon()->createRibbonElement(QRectF(800, 840, 320, 240), wrapper, isCopy);
    QCOMPARE(v->location().state().getRect(), board);
    // Read back against the same label, a copy keeps its offset.
    const EditRibbonLocationModel back = v->location().originalLocationModel();
    // The copy's shift returns as 30 / 8 = 3.75 mm. The turned rows return as 10 by 3, since the
    // stored form is unturned.
    const double shift = isCopy ? 30.0 / 8 : 0;
    QCOMPARE(QPointF(back.x, back.y), QPointF(1 + shift, 2 + shift));
    QCOMPARE(QSizeF(back.width, back.height), QSizeF(10, 3));
  }

  void frameResizesFreelyUnlessHalfInch_data() {
    QTest::addColumn<qint64>("halfInch");
    QTest::addColumn<bool>("free");
    QTest::newRow("half-inch model") << qint64(1) << false;
    QTest::newRow("other model") << qint64(0) << true;
  }
  void frameResizesFreelyUnlessHalfInch() {
    QFETCH(qint64, halfInch);
    QFETCH(bool, free);
    GeometryPrinters printers;
    printers.model.deviceName = QStringLiteral("P1");
    printers.model.isHalfInch = halfInch;
    // The lookup is declared before doc and so is destroyed after it, which keeps this pointer
    // valid while the document is open.
    EditGlobalScope::instance().setPrinterModels(&printers);
    TemplateModel t = labelTemplate({});
    // The field holds two names joined by a comma. The half-inch row passes only if the text is
    // split, since no model is called P1,P2.
    t.device = QStringLiteral("P1,P2");
    DocumentScope doc(t);
    FrameRibbonModel frame = makeFrameModel(QStringLiteral("a.png"));
    EditRibbonBaseModel wrapper;
    wrapper.type = value(RibbonType::frame);
    wrapper.data = frameRibbonModelToJson(frame);
    doc.allRibbon()->addNewRibbon({wrapper, textAt(0, 0, 5, 5, 0)}, {.recordAction = false});
    QCOMPARE(doc.allRibbon()->state()[0]->location().state().isFreeDrag, free);
    QVERIFY(!doc.allRibbon()->state()[1]->location().state().isFreeDrag);
    QCOMPARE(doc.allRibbon()->isHalfInch(), halfInch == 1);
  }

  void frameFacts_data() {
    QTest::addColumn<EditRibbonBaseModel>("wrapper");
    // How often one tap publishes the frame facts: the barcode has none to refresh, and the other
    // kinds here publish once.
    QTest::addColumn<int>("publications");
    QTest::addColumn<RibbonType>("type");
    QTest::addColumn<std::optional<qint64>>("textDir");
    QTest::addColumn<std::optional<qint64>>("qrType");
    TextRibbonModel text = makeTextModel();
    text.textDir = value(TextDirectionAlignmentType::arcAngle);
    QrRibbonModel qr = makeQrModel();
    qr.encodingType = value(QrcodeEncodingType::matriz);
    QTest::newRow("text") << ribbonTransformTool().getRibbonBaseModel(text) << 1 << RibbonType::text
                          << std::optional<qint64>(value(TextDirectionAlignmentType::arcAngle))
                          << std::optional<qint64>();
    QTest::newRow("serial") << ribbonTransformTool().getRibbonBaseModel(makeSerialModel()) << 1 << RibbonType::serial
                            << std::optional<qint64>(value(TextDirectionAlignmentType::normal))
                            << std::optional<qint64>();
    QTest::newRow("qr") << ribbonTransformTool().getRibbonBaseModel(qr) << 1 << RibbonType::qrcode
                        << std::optional<qint64>() << std::optional<qint64>(value(QrcodeEncodingType::matriz));
    QTest::newRow("barcode") << ribbonTransformTool().getRibbonBaseModel(makeBarcodeModel()) << 0 << RibbonType::barcode
                             << std::optional<qint64>() << std::optional<qint64>();
    // A line's selection refreshes its frame facts (its kind) like a text's.
    QTest::newRow("line") << ribbonTransformTool().getRibbonBaseModel(makeLineModel()) << 1 << RibbonType::line
                          << std::optional<qint64>() << std::optional<qint64>();
    QTest::newRow("table") << ribbonTransformTool().getRibbonBaseModel(makeTableModel()) << 1 << RibbonType::table
                           << std::optional<qint64>() << std::optional<qint64>();
  }
  void frameFacts() {
    QFETCH(EditRibbonBaseModel, wrapper);
    QFETCH(int, publications);
    QFETCH(RibbonType, type);
    QFETCH(std::optional<qint64>, textDir);
    QFETCH(std::optional<qint64>, qrType);
    DocumentScope doc(labelTemplate({wrapper}));
    RibbonElementPtr v = doc.allRibbon()->state().front();
    QCOMPARE(v->combined().state().ribbonType, type);
    // Opening sets the type but not the text direction, which arrives with the first tap.
    QVERIFY(!v->combined().state().text_textDir);
    QSignalSpy published(&v->combined(), &RibbonCombinedWatch::changed);
    v->tapSelf();
    v->tapSelf();
    // The second tap brings the same values and still publishes, so taps are not filtered for
    // change.
    QCOMPARE(published.count(), 2 * publications);
    QCOMPARE(v->combined().state().ribbonType, type);
    QCOMPARE(v->combined().state().text_textDir, textDir);
    QCOMPARE(v->combined().state().qr_type, qrType);

    // Unlike a tap, this publishes on a change only, so the repeated true adds nothing.
    // updateMinDrag below stores its values without publishing at all.
    v->combined().updateDoubleInput(true);
    v->combined().updateDoubleInput(true);
    QCOMPARE(published.count(), 2 * publications + 1);
    v->combined().updateMinDrag(std::nullopt, 40);
    QVERIFY(!v->combined().minDragHeight());
    QCOMPARE(v->combined().minDragWidth(), std::optional<double>(40));
    QCOMPARE(published.count(), 2 * publications + 1);
  }

  void selectionRules() {
    EditTapRibbonViewModel sel(QStringLiteral("doc"));
    QSignalSpy published(&sel, &EditTapRibbonViewModel::changed);
    // Cancelling an empty selection is silent, while tapping an empty list publishes although
    // nothing is selected before or after.
    sel.cancelTap();
    QCOMPARE(published.count(), 0);
    sel.tapRibbons({});
    QCOMPARE(published.count(), 1);
    // Tag 3 is given twice. A lookup returns the first entry, a, and deleting the tag later leaves
    // neither behind.
    sel.tapRibbons({{3, RibbonType::text, "a"}, {4, RibbonType::text, "b"}, {3, RibbonType::text, "c"}});
    QCOMPARE(sel.getTapRibbon(3)->ribbonUUID, QStringLiteral("a"));
    QVERIFY(!sel.getTapRibbon(9));
    // No entry has tag 9, yet the call publishes and brings the count to 3.
    sel.deleteTag({{9, RibbonType::text, {}}});
    QCOMPARE(published.count(), 3);
    sel.deleteTag({{3, RibbonType::text, {}}});
    QCOMPARE(sel.getTapRibbonsTags(), (QList<qint64>{4}));
    sel.cancelTap();
    sel.cancelTap();
    QCOMPARE(published.count(), 5);
  }

  void labelRectangles() {
    EditTemplateViewModel vm(labelTemplate({}));
    QCOMPARE(vm.getLabelSize(), QSizeF(320, 240));
    QCOMPARE(vm.getLabelBoardExpansionUISize(), QSizeF(1920, 1920));
    // The label is centred on the board: (1920 - 320) / 2 = 800 and (1920 - 240) / 2 = 840. An
    // appointed corner replaces this until updateAppointedLT() is called without arguments.
    QCOMPARE(vm.getLabelBgRect(), QRectF(800, 840, 320, 240));
    vm.updateAppointedLT(0, 0);
    QCOMPARE(vm.getLabelBgRect(), QRectF(0, 0, 320, 240));
    vm.updateAppointedLT();
    QCOMPARE(vm.getLabelBgRect(), QRectF(800, 840, 320, 240));
  }

  void printableArea_data() {
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<PrintingHeightList>>("heights");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QRectF>("expected");  // left, top, right, bottom as x, y, w, h
    const QList<PrintingHeightList> none;
    // The 2 mm margin is split between left and right at about 7.992 units per mm. The 30 mm
    // height fits the 48 mm head and comes to 239.764, which is centred in 240 and leaves 0.118
    // above and below.
    QTest::newRow("mm, 0") << qint64(0) << 48.0 << "mm" << 2.0 << none << "P1"
                           << QRectF(7.992, 0.118, 312.008, 239.882);
    // At 90 the axes change roles: the head spans the 40 mm side, 319.685 of 320, and the margin
    // moves to top and bottom.
    QTest::newRow("mm, 90") << qint64(90) << 48.0 << "mm" << 2.0 << none << "P1"
                            << QRectF(0.157, 7.992, 319.843, 232.008);
    // Per cent is taken from the board size: 5 per cent of 320 is 16, or 8 on each side.
    QTest::newRow("per cent") << qint64(0) << 48.0 << "%" << 5.0 << none << "P1" << QRectF(8, 0.118, 312, 239.882);
    // The row whose 40 equals the label's width supplies 36 mm, about 287.717, and (320 - 287.717)
    // / 2 = 16.142. The match is exact: with 40.5 alone, as in the next case, the 2 mm margin
    // applies.
    QTest::newRow("height table") << qint64(0) << 48.0 << "mm" << 2.0 << QList<PrintingHeightList>{{40.5, 30}, {40, 36}}
                                  << "P1" << QRectF(16.142, 0.118, 303.858, 239.882);
    QTest::newRow("no matching row") << qint64(0) << 48.0 << "mm" << 2.0 << QList<PrintingHeightList>{{40.5, 36}}
                                     << "P1" << QRectF(7.992, 0.118, 312.008, 239.882);
    // The 30 mm head covers 239.764 of the 320, which leaves 40.118 on either side.
    QTest::newRow("narrow head, 90") << qint64(90) << 30.0 << "mm" << 2.0 << none << "P1"
                                     << QRectF(40.118, 7.992, 279.882, 232.008);
    QTest::newRow("unknown model") << qint64(0) << 48.0 << "mm" << 2.0 << none << "P9" << QRectF(0, 0, 0, 0);
  }
  void printableArea() {
    QFETCH(qint64, rotation);
    QFETCH(double, maxWidth);
    QFETCH(QString, unit);
    QFETCH(double, value);
    QFETCH(QList<PrintingHeightList>, heights);
    QFETCH(QString, device);
    QFETCH(QRectF, expected);
    GeometryPrinters printers;
    printers.model.deviceName = QStringLiteral("P1");
    printers.model.maxWidth = maxWidth;
    printers.model.effectivePrintingHeightUnit = unit;
    printers.model.effectivePrintingHeightValue = value;
    printers.model.printingHeightList = heights;
    TemplateModel t = labelTemplate({});
    t.rotation = rotation;
    t.device = device;
    const QRectF r = EditTemplateViewModel::getEffectiveRect(t, &printers);
    // The expected figures have three decimals, so the results are rounded the same way first.
    auto round3 = [](double v) { return std::round(v * 1000) / 1000; };
    QCOMPARE(round3(r.left()), expected.x());
    QCOMPARE(round3(r.top()), expected.y());
    QCOMPARE(round3(r.right()), expected.width());
    QCOMPARE(round3(r.bottom()), expected.height());
  }

  void copiesForUseElsewhere() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 5), textAt(1, 1, 10, 3, 2)}));
    EditTemplateViewModel& vm = *doc.templateViewModel();
    const TemplateModel a = vm.getTemplateModel();
    const TemplateModel b = vm.getTemplateModel(doc.allRibbon());
    // Each copy gets a localUUID of its own, different from the other copy's and from the
    // document's.
    QVERIFY(a.localUUID != b.localUUID);
    QVERIFY(a.localUUID != vm.state().localUUID);
    QCOMPARE(b.ribbonData, doc.allRibbon()->getRibbonData());
  }

  void cropsPictures_data() {
    QTest::addColumn<bool>("ground");
    QTest::addColumn<QRgb>("inside");  // a pixel that was transparent in the source
    QTest::newRow("no ground") << false << qRgba(0, 0, 0, 0);
    QTest::newRow("white ground") << true << qRgba(255, 255, 255, 255);
  }
  void cropsPictures() {
    QFETCH(bool, ground);
    QFETCH(QRgb, inside);
    QImage source(100, 100, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    // The painter is a temporary, so painting has ended with this statement and the picture can be
    // encoded.
    QPainter(&source).fillRect(QRect(10, 10, 40, 40), Qt::red);
    // The colour passed is black and the row still expects white: giving a colour turns the ground
    // on, and its value does not show. The 6 rounds the corners, so pixel 0, 0 is transparent
    // although the source is red there.
    const auto cut = ImageTool::cropImage(geometryPng(source), QRectF(10, 10, 60, 40),
                                          ground ? std::optional<QColor>(Qt::black) : std::nullopt, 6);
    QVERIFY(cut);
    const QImage out = QImage::fromData(*cut).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(out.size(), QSize(60, 40));
    QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(out.pixel(59, 39)), 0);
    // Output 20, 20 is source 30, 30, inside the red square from 10 to 49. Output 50, 20 is source
    // 60, 30, which was transparent.
    QCOMPARE(out.pixel(20, 20), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(50, 20), inside);
  }

  void cropRefusesBadArguments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("message");
    QTest::newRow("no bytes") << QByteArray() << QRectF(0, 0, 5, 5) << "imageBytes cannot be empty";
    // The bytes are not empty, so the rectangle is what gets refused, before it matters that they
    // are no picture.
    QTest::newRow("no width") << QByteArray("x") << QRectF(0, 0, 0, 5) << "cropRect dimensions must be positive";
  }
  void cropRefusesBadArguments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QRectF, rect);
    QFETCH(QString, message);
    try {
      ImageTool::cropImage(bytes, rect);
      QFAIL("no error");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    // Bytes that cannot be decoded are no argument error: the result is empty and nothing is
    // thrown.
    QVERIFY(!ImageTool::cropImage("not a picture", QRectF(0, 0, 5, 5)));
  }
};

ZANTRO_TEST(EditGeometryTest)
#include "test_geometry.moc"
