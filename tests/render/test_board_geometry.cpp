/*
 * Checks the geometry behind the board: which handles an element offers, the frame around it, what
 * a point hits, the selection band and the outcome of one resize step. Most tests are tables,
 * where a data slot fills rows of inputs with expected results and the slot of the same name feeds
 * one row to the function and compares. Handle facts are either put together directly or read from
 * an element's stored JSON by way of its model, so the handle rules and the reading of facts are
 * checked apart. Tests share no state, and each builds its own input.
 */
#include "app/model/ribbon_enum.h"
#include "app/model/table/text_sticker_item.h"
#include "app/render/board_geometry.h"
#include "app/render/kind_painters.h"
#include "app/render/scene_builder.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace render;
// QTest keeps column values as meta types, which lets the data slots below use these types as
// columns. The macro has to stand outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(render::HandleFacts)
Q_DECLARE_METATYPE(RibbonType)
Q_DECLARE_METATYPE(render::Handle)

namespace {
// The text directions by the model's names.
constexpr TextDirectionAlignmentType kStraight = TextDirectionAlignmentType::normal;
constexpr TextDirectionAlignmentType kVertical = TextDirectionAlignmentType::ver;
constexpr TextDirectionAlignmentType kArc = TextDirectionAlignmentType::arcAngle;
// Builds the facts by hand, without a model, so the handle rules can be tested apart from the
// reading of stored data. What isn't passed stays unset.
HandleFacts facts(RibbonType t, std::optional<TextDirectionAlignmentType> dir = {},
                  std::optional<QrcodeEncodingType> qr = {}, std::optional<ShapeOption> shape = {}) {
  HandleFacts f;
  f.type = t;
  if (dir) f.textTextDir = value(*dir);
  // The 2-D code's encoding and the shape's option go into the same field, so its number means
  // something only together with the type. Pass one of the two: with both, the shape would
  // overwrite the encoding.
  if (qr) f.form = value(*qr);
  if (shape) f.form = value(*shape);
  return f;
}
// The model a stored element's data gives.
std::optional<RibbonModel> storedModel(RibbonType t, const QString& data) {
  // Takes the same path as a stored element: type code and data text go in, and the result is
  // empty when the data can't be read as that kind.
  EditRibbonBaseModel wrapper;
  wrapper.type = value(t);
  wrapper.data = data;
  return paintedModelOf(wrapper);
}
// The data of a new element of the kind with `fields` (a JSON object) set
// over its maker's.
QString newElementData(RibbonType t, const QString& fields) {
  // Starting from the maker's own JSON supplies the required fields, so a row names only what it
  // changes. The kind must be in ribbonKinds(), since the lookup result is used directly.
  QJsonObject data = QJsonDocument::fromJson(ribbonKinds().find(t)->make().toJson().toUtf8()).object();
  // Text that doesn't parse as an object gives an empty one here, and the maker's data would then
  // come back unchanged without an error.
  const QJsonObject own = QJsonDocument::fromJson(fields.toUtf8()).object();
  // The overlay is shallow: a field that is itself an object is replaced whole, not merged.
  for (auto it = own.begin(); it != own.end(); ++it) data[it.key()] = it.value();
  return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
}
// Turns a set into text such as "L R", so a failing row prints readable names. The order of
// handles() shows in the text, so the comparison covers order as well as membership.
QString handleNames(const HandleSet& s) {
  // Indexed by the enum's number, so this list must follow the order of Handle's values and grow
  // with them.
  static const char* names[] = {"TL", "TR", "BL", "BR", "T", "B", "L", "R"};
  QStringList out;
  for (Handle h : s.handles()) out << names[static_cast<int>(h)];
  return out.join(' ');
}
}  // namespace

// Each private slot is run by QTest as a test; one with a matching _data slot runs once per row.
// QFETCH finds a column by the variable's name, so column and variable must be renamed together,
// and their types must agree.
class BoardGeometryTest : public QObject {
  Q_OBJECT
 private slots:
  void handleSets_data() {
    QTest::addColumn<HandleFacts>("facts");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("handles");
    const QString eight = "TL TR BL BR T B L R";
    const QString four = "TL TR BL BR";
    QTest::newRow("pdf417") << facts(RibbonType::qrcode, {}, QrcodeEncodingType::pdf417) << 0.0 << false << eight;
    QTest::newRow("qr") << facts(RibbonType::qrcode, {}, QrcodeEncodingType::qrcode) << 0.0 << false << four;
    QTest::newRow("circle") << facts(RibbonType::shape, {}, {}, ShapeOption::circle) << 0.0 << false << four;
    QTest::newRow("rectangle") << facts(RibbonType::shape, {}, {}, ShapeOption::rectangle) << 0.0 << false << eight;
    // Text is resized only along its reading direction, and the handles are named as seen on
    // screen. Straight text offers L R, and a quarter turn makes that T B; vertical text starts
    // with T B and gets L R at 270.
    QTest::newRow("straight text") << facts(RibbonType::text, kStraight) << 0.0 << false << "L R";
    QTest::newRow("straight text at 90") << facts(RibbonType::text, kStraight) << 90.0 << false << "T B";
    QTest::newRow("vertical date") << facts(RibbonType::time, kVertical) << 0.0 << false << "T B";
    QTest::newRow("vertical serial at 270") << facts(RibbonType::serial, kVertical) << 270.0 << false << "L R";
    QTest::newRow("arc text") << facts(RibbonType::text, kArc) << 0.0 << false << "";
    QTest::newRow("barcode") << facts(RibbonType::barcode) << 0.0 << false << eight;
    // A quarter turn swaps the line's end handles to T B, while 45 degrees keeps L R.
    QTest::newRow("line at 270") << facts(RibbonType::line) << 270.0 << false << "T B";
    QTest::newRow("line at 45") << facts(RibbonType::line) << 45.0 << false << "L R";
    // Corners stay at either angle; only the pair of edge handles changes with the turn.
    QTest::newRow("frame at 0") << facts(RibbonType::frame) << 0.0 << true << "TL TR BL BR L R";
    QTest::newRow("frame at 90") << facts(RibbonType::frame) << 90.0 << true << "TL TR BL BR T B";
    QTest::newRow("table") << facts(RibbonType::table) << 0.0 << false << eight;
    // For an image the free flag decides between corners only and all eight; the barcode and table
    // rows get eight even without it.
    QTest::newRow("image fixed") << facts(RibbonType::image) << 0.0 << false << four;
    QTest::newRow("image free") << facts(RibbonType::image) << 0.0 << true << eight;
    QTest::newRow("material fixed") << facts(RibbonType::resource) << 0.0 << false << four;
    QTest::newRow("spreadsheet") << facts(RibbonType::excel) << 0.0 << false << "";
  }
  void handleSets() {
    QFETCH(HandleFacts, facts);
    QFETCH(double, rotation);
    QFETCH(bool, free);
    QFETCH(QString, handles);
    QCOMPARE(handleNames(handleSetFor(facts, rotation, free)), handles);
  }

  void registryCoversEveryKind() {
    for (RibbonType t : kRibbonTypeMembers) {
      if (t == RibbonType::empty) continue;
      // Checked before kindEntry(), which also answers for a code without a kind and so can't
      // prove that the kind is registered.
      QVERIFY2(KindRegistry::instance().has(t), qPrintable(enumText(t)));
      QVERIFY(kindEntry(t).painter);
      QVERIFY(kindEntry(t).handles);
    }
    // Together with the loop this rules out extra entries: all members but the empty one were
    // found, so an equal count leaves room for no other.
    QCOMPARE(KindRegistry::instance().kinds().size(), qsizetype(kRibbonTypeMembers.size() - 1));
    // A code no kind has paints the placeholder and offers nothing.
    QVERIFY(kindEntry(RibbonType::empty).painter);
    QVERIFY(!kindEntry(RibbonType::empty).takesMouse);
  }

  // A kind's own facts come from the model its data gives (read once, by
  // the kind's record), never from the data text.
  void factsFromTheModel_data() {
    QTest::addColumn<RibbonType>("type");
    QTest::addColumn<QString>("fields");  // set over a new element's
    // The two number columns use -1 for a missing fact, matching the value_or(-1) in the test,
    // because 0 is a real value: straight text has direction 0.
    QTest::addColumn<qint64>("textDir");  // -1: none
    QTest::addColumn<qint64>("form");     // -1: none
    QTest::newRow("arc text") << RibbonType::text << R"({"textDir":2,"angel":90})" << qint64(2) << qint64(-1);
    QTest::newRow("straight text") << RibbonType::text << "{}" << qint64(0) << qint64(-1);
    QTest::newRow("vertical serial") << RibbonType::serial << R"({"textDir":1})" << qint64(1) << qint64(-1);
    QTest::newRow("vertical date") << RibbonType::time << R"({"textDir":1})" << qint64(1) << qint64(-1);
    QTest::newRow("pdf417") << RibbonType::qrcode << R"({"encodingType":2})" << qint64(-1) << qint64(2);
    QTest::newRow("circle") << RibbonType::shape << R"({"shape":2})" << qint64(-1) << qint64(2);
    // The data does carry a textDir, but the fact must stay unset because a barcode has no text
    // direction to report.
    QTest::newRow("a barcode has none") << RibbonType::barcode << R"({"textDir":1})" << qint64(-1) << qint64(-1);
  }
  void factsFromTheModel() {
    QFETCH(RibbonType, type);
    QFETCH(QString, fields);
    QFETCH(qint64, textDir);
    QFETCH(qint64, form);
    const std::optional<RibbonModel> model = storedModel(type, newElementData(type, fields));
    // Needed before the facts are compared: without a model both facts would be missing, and the
    // barcode row would pass for the wrong reason.
    QVERIFY(model);
    const HandleFacts f = handleFactsOf(type, model);
    QCOMPARE(f.type, type);
    QCOMPARE(f.textTextDir.value_or(-1), textDir);
    QCOMPARE(f.form.value_or(-1), form);
  }

  // Data no record reads (not JSON, cut short, a required field missing)
  // gives no model and so no facts of the kind's own; a model of another
  // kind (a 2-D code handed to the shape's entry) gives none either.
  void noFactsWithoutItsModel() {
    // The last two texts contain a shape of 2. If the fact were picked out of the raw text, form
    // would be set and the check below would fail.
    for (const QString& data :
         {QStringLiteral("not json"), QStringLiteral(R"({"shape":2,"x":)"), QStringLiteral(R"({"shape":2})")}) {
      QVERIFY(!storedModel(RibbonType::shape, data));
      const HandleFacts f = handleFactsOf(RibbonType::shape, storedModel(RibbonType::shape, data));
      QCOMPARE(f.type, RibbonType::shape);
      QVERIFY(!f.form);
    }
    // Encoding 2 is chosen because 2 is also a valid shape number (the circle row above), so a
    // form taken from the wrong kind of model would look plausible.
    const std::optional<RibbonModel> qr =
        storedModel(RibbonType::qrcode, newElementData(RibbonType::qrcode, R"({"encodingType":2})"));
    QVERIFY(qr);
    QVERIFY(!handleFactsOf(RibbonType::shape, qr).form);
    // The same model under its own type does give the form, which shows that the empty result
    // above comes from the mismatch of kinds.
    QCOMPARE(handleFactsOf(RibbonType::qrcode, qr).form.value_or(-1), qint64(2));
  }

  void frameBoxes_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("arc");
    QTest::addColumn<QRectF>("circular");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QRectF>("frame");
    // The margin on each side is half the point size divided by the zoom: 30 / 2 / 1 = 15, so the
    // left edge goes from 10 to -5 and the right from 110 to 125. At zoom 2 it is 7.5.
    QTest::newRow("text at zoom 1") << QRectF(10, 10, 100, 20) << 1.0 << false << QRectF() << 0.0
                                    << QRectF(QPointF(-5, -5), QPointF(125, 45));
    QTest::newRow("zoom 2 halves the margin") << QRectF(10, 10, 100, 20) << 2.0 << false << QRectF() << 0.0
                                              << QRectF(QPointF(2.5, 2.5), QPointF(117.5, 37.5));
    // For arc text the frame takes the size of the circular box, centred on the element and
    // without a margin. The centre is (50, 10), so 60 by 40 starts at (20, -10).
    QTest::newRow("arc box") << QRectF(0, 0, 100, 20) << 1.0 << true << QRectF(0, 0, 60, 40) << 0.0
                             << QRectF(20, -10, 60, 40);
    // The quarter turn swaps the sides to 40 by 60 around the same centre (50, 10), giving (30,
    // -20).
    QTest::newRow("arc box turned") << QRectF(0, 0, 100, 20) << 1.0 << true << QRectF(0, 0, 60, 40) << 90.0
                                    << QRectF(30, -20, 40, 60);
    // An empty circular box means there is no arc layout to use, so the ordinary margin of 15
    // applies.
    QTest::newRow("arc without layout keeps margin")
        << QRectF(0, 0, 100, 20) << 1.0 << true << QRectF() << 0.0 << QRectF(-15, -15, 130, 50);
  }
  void frameBoxes() {
    QFETCH(QRectF, box);
    QFETCH(double, zoom);
    QFETCH(bool, arc);
    QFETCH(QRectF, circular);
    QFETCH(double, rotation);
    QFETCH(QRectF, frame);
    QCOMPARE(frameBox(box, zoom, 30, arc, circular, rotation), frame);
  }

  void handlesSitJustOutsideTheBox() {
    // Each handle's centre lies pointSize / 18 / zoom outside the element's edge.
    const QRectF box(100, 100, 200, 100);
    for (double zoom : {1.0, 2.0}) {
      const QRectF frame = frameBox(box, zoom, 30);
      // At zoom 1 this is about 1.67 board units, at zoom 2 about 0.83. The frame itself lies 15
      // or 7.5 outside, so the handle centres fall between the box and the frame's edge.
      const double out = 30.0 / 18 / zoom;
      QCOMPARE(handleRect(Handle::topLeft, frame, zoom, 30).center(), QPointF(100 - out, 100 - out));
      QCOMPARE(handleRect(Handle::bottomRight, frame, zoom, 30).center(), QPointF(300 + out, 200 + out));
      QCOMPARE(handleRect(Handle::right, frame, zoom, 30).center(), QPointF(300 + out, 150));
      QCOMPARE(handleRect(Handle::top, frame, zoom, 30).center(), QPointF(200, 100 - out));
      // Dividing by the zoom keeps the handle the same size on screen at either zoom.
      QCOMPARE(handleRect(Handle::left, frame, zoom, 30).width(), 30 / zoom);
    }
  }

  void hitTestOrder() {
    // b lies over a; a is selected and its handle overlaps b's frame.
    HitItem a{1,    frameBox(QRectF(0, 0, 100, 100), 1, 30),           true, false,
              true, handleSetFor(facts(RibbonType::barcode), 0, false)};
    // With the margin of 15, a's frame runs from -15 to 115 and b's from 75 to 205 on both axes,
    // so they overlap between 75 and 115.
    HitItem b{2, frameBox(QRectF(90, 90, 100, 100), 1, 30), false, false, true, {}};
    const QList<HitItem> items{a, b};
    const QPointF corner = handleRect(Handle::bottomRight, a.frame, 1, 30).center();
    // The corner, about (101.67, 101.67), lies in both frames. The selected element's handle wins
    // even though b comes later in the list and lies on top.
    QCOMPARE(hitTest(corner, items, 1, 30), (Hit{Hit::Kind::handle, 1, Handle::bottomRight}));
    QCOMPARE(hitTest(QPointF(150, 150), items, 1, 30).tag, 2);
    QCOMPARE(hitTest(QPointF(50, 50), items, 1, 30).tag, 1);
    QCOMPARE(hitTest(QPointF(500, 500), items, 1, 30).kind, Hit::Kind::none);
    // A locked element offers no handle; a spreadsheet element no frame.
    HitItem locked = a;
    locked.locked = true;
    // The same point still hits the element through its frame; locking removes only the handle.
    QCOMPARE(hitTest(corner, {locked}, 1, 30).kind, Hit::Kind::element);
    HitItem sheet = b;
    sheet.takesMouse = false;
    QCOMPARE(hitTest(QPointF(150, 150), {sheet}, 1, 30).kind, Hit::Kind::none);
  }

  void band_data() {
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QRectF>("area");
    // Dragging left and down still gives a normalised area: the smaller x and y become the corner,
    // and the width is 100 - 40 = 60.
    QTest::newRow("up and left") << QPointF(100, 50) << QPointF(40, 120) << true << QRectF(40, 50, 60, 70);
    // A band without any size still exists, unlike the zero cases below.
    QTest::newRow("same point") << QPointF(30, 30) << QPointF(30, 30) << true << QRectF(30, 30, 0, 0);
    // An x of exactly 0 counts as no band, even though the other three coordinates are set.
    QTest::newRow("x on zero line") << QPointF(30, 30) << QPointF(0, 70) << false << QRectF();
    QTest::newRow("idle") << QPointF(0, 0) << QPointF(0, 0) << false << QRectF();
  }
  void band() {
    QFETCH(QPointF, start);
    QFETCH(QPointF, current);
    QFETCH(bool, exists);
    QFETCH(QRectF, area);
    const auto got = selectArea(start, current);
    QCOMPARE(got.has_value(), exists);
    if (exists) QCOMPARE(*got, area);
  }

  void bandEdgeRule_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<bool>("picked");
    const QRectF band(40, 50, 60, 70);  // (40, 50) to (100, 120)
    QTest::newRow("inside") << QRectF(50, 60, 20, 20) << true;
    QTest::newRow("left and top edges belong") << QRectF(40, 50, 20, 20) << true;
    // The box ends at 80 + 20 = 100, exactly on the band's right edge, and that is already
    // outside. The bottom row does the same with 100 + 20 = 120.
    QTest::newRow("right edge does not") << QRectF(80, 60, 20, 20) << false;
    QTest::newRow("bottom edge does not") << QRectF(50, 100, 20, 20) << false;
    QTest::newRow("sticks out") << QRectF(90, 60, 20, 20) << false;
    Q_UNUSED(band);
  }
  void bandEdgeRule() {
    QFETCH(QRectF, box);
    QFETCH(bool, picked);
    // The rows are worked out for this rectangle, so changing it means changing their boxes too.
    QCOMPARE(boxInBand(box, QRectF(40, 50, 60, 70)), picked);
  }

  void resize_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<bool>("free");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<QSizeF>("minDrag");
    QTest::addColumn<QRectF>("result");  // null: dropped
    const QSizeF m(32, 32);
    // The horizontal step alone sets the size: 100 + 10 = 110 wide, and the height follows the
    // ratio to 55. The dy of 3 has no effect.
    QTest::newRow("proportional BR grows")
        << QRectF(0, 0, 100, 50) << Handle::bottomRight << false << 10.0 << 3.0 << m << QRectF(0, 0, 110, 55);
    // The corner opposite the handle stays put, here (100, 50), so the origin moves to (-10, -5).
    QTest::newRow("proportional TL grows")
        << QRectF(0, 0, 100, 50) << Handle::topLeft << false << -10.0 << 0.0 << m << QRectF(-10, -5, 110, 55);
    QTest::newRow("proportional TR keeps BL")
        << QRectF(0, 0, 100, 50) << Handle::topRight << false << 10.0 << 0.0 << m << QRectF(0, -5, 110, 55);
    QTest::newRow("proportional BL keeps TR")
        << QRectF(0, 0, 100, 50) << Handle::bottomLeft << false << -10.0 << 0.0 << m << QRectF(-10, 0, 110, 55);
    // The width of 35 would pass, but the height becomes 33 * 35 / 40, about 28.9, and falls below
    // 32. One side under the minimum drops the whole step.
    QTest::newRow("proportional shrink under min")
        << QRectF(0, 0, 40, 33) << Handle::bottomRight << false << -5.0 << 0.0 << m << QRectF();
    // A box already under the minimum may still grow, even if 22 by 11 remains too small;
    // otherwise it could never be enlarged by dragging.
    QTest::newRow("proportional grows from under min")
        << QRectF(0, 0, 20, 10) << Handle::bottomRight << false << 2.0 << 0.0 << m << QRectF(0, 0, 22, 11);
    QTest::newRow("free BL") << QRectF(0, 0, 100, 50) << Handle::bottomLeft << true << 5.0 << 5.0 << m
                             << QRectF(5, 0, 95, 55);
    QTest::newRow("free TL") << QRectF(0, 0, 100, 50) << Handle::topLeft << true << 5.0 << 5.0 << m
                             << QRectF(5, 5, 95, 45);
    // The element's own minimum width is 80, yet 40 is accepted: a free corner is held only to the
    // gesture minimum of 32.
    QTest::newRow("free corner ignores own min") << QRectF(0, 0, 100, 50) << Handle::bottomRight << true << -60.0 << 0.0
                                                 << QSizeF(80, 10) << QRectF(0, 0, 40, 50);
    // 50 - 18 lands exactly on 32 and is dropped, so the size has to stay above the minimum.
    QTest::newRow("free corner stops at gesture min")
        << QRectF(0, 0, 100, 50) << Handle::bottomRight << true << 0.0 << -18.0 << m << QRectF();
    // An edge handle changes one axis: the dy of 9 is ignored, and the height stays at 50 although
    // the resize isn't free.
    QTest::newRow("right edge") << QRectF(0, 0, 100, 50) << Handle::right << false << 7.0 << 9.0 << m
                                << QRectF(0, 0, 107, 50);
    QTest::newRow("left edge") << QRectF(0, 0, 100, 50) << Handle::left << false << 7.0 << 0.0 << m
                               << QRectF(7, 0, 93, 50);
    QTest::newRow("top edge") << QRectF(0, 0, 100, 50) << Handle::top << false << 0.0 << -4.0 << m
                              << QRectF(0, -4, 100, 54);
    QTest::newRow("bottom edge") << QRectF(0, 0, 100, 50) << Handle::bottom << false << 0.0 << 4.0 << m
                                 << QRectF(0, 0, 100, 54);
    QTest::newRow("narrow grows right") << QRectF(0, 0, 20, 50) << Handle::right << false << 3.0 << 0.0 << m
                                        << QRectF(0, 0, 23, 50);
    // Shrinking from 20 to 17 is refused, while the row above lets the same box grow to 23.
    QTest::newRow("narrow does not shrink")
        << QRectF(0, 0, 20, 50) << Handle::right << false << -3.0 << 0.0 << m << QRectF();
    QTest::newRow("landing on the min is dropped")
        << QRectF(0, 0, 40, 50) << Handle::right << false << -8.0 << 0.0 << m << QRectF();
  }
  void resize() {
    QFETCH(QRectF, box);
    QFETCH(Handle, handle);
    QFETCH(bool, free);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(QSizeF, minDrag);
    QFETCH(QRectF, result);
    // The third argument is the element's own minimum, which varies by row; the last is the
    // gesture minimum, fixed at 32 by 32.
    const auto got = applyResizeStep(box, {handle, free, dx, dy}, minDrag, QSizeF(32, 32));
    // A null rectangle stands for a dropped step, so no row can expect a real result of zero size.
    QCOMPARE(got.has_value(), !result.isNull());
    if (got) QCOMPARE(*got, result);
  }
};

ZANTRO_TEST(BoardGeometryTest)
#include "test_board_geometry.moc"
