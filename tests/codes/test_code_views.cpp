// The 2-D code element's view on a real document: PDF417 width from the
// content, its picture, undo, and which changes make pictures anew.
#include "app/model/codes/code_cache.h"
#include "app/pages/edit/elements/codes/code_view_models.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "edit_state/edit_state_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;

namespace {

EditRibbonBaseModel viewsQrWrapper(qint64 type, const QString& content) {
  QrRibbonModel m = makeQrModel();  // 10 x 10 mm at (5, 5)
  m.encodingType = type;
  m.content = content;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 0;
  return w;
}

// The element's width as it is saved, in millimetres.
double viewsSavedWidth(const RibbonElementPtr& e) { return qrRibbonModelFromJson(e->getRibbonModel().data).width; }

// The picture a PDF417 element of that content and size must show.
QByteArray viewsExpected417(const RibbonElementPtr& e, const QString& content) {
  EditQrRibbonViewModel probe(e);
  QrRibbonModel m = probe.getLastState();
  const QrRibbonModel kept = m;
  m.content = content;
  probe.updateModel(m);
  const EditRibbonLocationModel& g = e->location().state();
  probe.make417Image(int(g.width), int(g.height));
  const QByteArray png = probe.png417();
  probe.updateModel(kept);
  return png;
}

}  // namespace

class CodeViewsTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:

  // The width follows the row count at the element's height: 16 units a
  // row, 38 wide and rows x 2 + 6 high; a content too long to be sized
  // keeps the width.
  void pdf417Width_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<double>("widthMm");
    QTest::newRow("new element's ten digits, one row") << "1234567890" << 47.5;
    QTest::newRow("16 units, one row") << QString(16, u'x') << 47.5;
    QTest::newRow("17 units, two rows") << QString(17, u'x') << 38.0;
    QTest::newRow("empty, no row") << "" << 10 * 38.0 / 6;
    QTest::newRow("1441 units, not sized") << QString(1441, u'x') << 10.0;
  }
  void pdf417Width() {
    QFETCH(QString, content);
    QFETCH(double, widthMm);
    DocumentScope doc(labelTemplate({viewsQrWrapper(1, content)}, 80, 40));
    const RibbonElementPtr e = doc.allRibbon()->getTapRibbon(0);
    auto view = qrRibbonView(doc, e);
    view->viewModel().updateType(2);
    view->remake417();
    QVERIFY(qAbs(viewsSavedWidth(e) - widthMm) < 1e-6);
    QCOMPARE(qrRibbonModelFromJson(e->getRibbonModel().data).height, 10.0);
    const EditRibbonLocationModel& g = e->location().state();
    QCOMPARE(view->viewModel().image417().size(), QSize(int(g.width), int(g.height)));
    const QByteArray shown = view->viewModel().png417();
    QCOMPARE(shown, viewsExpected417(e, content));
  }

  // Undo of a content change gives back the content, its picture and the
  // width that belongs to it.
  void pdf417Undo() {
    DocumentScope doc(labelTemplate({viewsQrWrapper(2, "1234567890")}, 80, 40));
    EditAllRibbon& list = *doc.allRibbon();
    const RibbonElementPtr e = list.getTapRibbon(0);
    auto view = qrRibbonView(doc, e);
    editStep(list, [&] { view->remake417(); });
    clock_->advance(10);
    const QByteArray firstPicture = view->viewModel().png417();
    QVERIFY(!firstPicture.isEmpty());

    const QString longer(40, u'7');  // three rows: 38 x 12
    view->viewModel().updateContent(longer);
    editStep(list, [&] { view->remake417(); });
    clock_->advance(10);
    QVERIFY(qAbs(viewsSavedWidth(e) - 10 * 38.0 / 12) < 1e-6);
    QVERIFY(view->viewModel().png417() != firstPicture);

    QVERIFY(list.applyUndo());
    clock_->advance(100);
    const RibbonElementPtr back = list.getTapRibbon(0);
    QCOMPARE(back.get(), e.get());
    QCOMPARE(view->viewModel().getContent(), QStringLiteral("1234567890"));
    QVERIFY(qAbs(viewsSavedWidth(e) - 47.5) < 1e-6);
    QCOMPARE(view->viewModel().png417(), firstPicture);
  }

  // Data Matrix and Aztec pictures: only the last content and kind count,
  // so a content changed back is rendered (and encoded) again; moving,
  // resizing and turning make nothing.
  void picturesFollowTheLastContent_data() {
    QTest::addColumn<qint64>("type");
    QTest::newRow("Data Matrix") << qint64(3);
    QTest::newRow("Aztec") << qint64(4);
  }
  void picturesFollowTheLastContent() {
    QFETCH(qint64, type);
    DocumentScope doc(labelTemplate({viewsQrWrapper(type, "first")}, 80, 40));
    const RibbonElementPtr e = doc.allRibbon()->getTapRibbon(0);
    auto view = qrRibbonView(doc, e);
    QCOMPARE(view->picturesMade(), 1);
    QCOMPARE(view->lastContent(), QStringLiteral("first"));
    QCOMPARE(view->lastType(), type);

    const auto calls = platform::codes::encoderCalls();
    e->location().updateDX(17);
    e->location().updateSize({120, 120});
    e->location().updateRotation(90);
    QCOMPARE(view->picturesMade(), 1);
    QCOMPARE(platform::codes::encoderCalls(), calls);

    view->viewModel().updateContent(QStringLiteral("second"));
    view->viewModel().updateContent(QStringLiteral("first"));
    QCOMPARE(view->picturesMade(), 3);
    QCOMPARE(platform::codes::encoderCalls(), calls + 2);
    // The same content again changes nothing.
    view->viewModel().updateContent(QStringLiteral("first"));
    QCOMPARE(view->picturesMade(), 3);

    // Empty content: no picture, the last one stays.
    const QByteArray last = view->latestPicture();
    view->viewModel().updateContent(QString());
    QCOMPARE(view->picturesMade(), 3);
    QCOMPARE(view->latestPicture(), last);
  }

  // The picture is made for the box the board holds, floor of each side.
  void pictureSize() {
    DocumentScope doc(labelTemplate({viewsQrWrapper(3, "size")}, 80, 40));
    const RibbonElementPtr e = doc.allRibbon()->getTapRibbon(0);
    e->location().updateSize({77.9, 61.2});
    auto view = qrRibbonView(doc, e);
    QImage picture;
    QVERIFY(picture.loadFromData(view->latestPicture(), "PNG"));
    QCOMPARE(picture.size(), QSize(77, 61));
  }
};

ZANTRO_TEST(CodeViewsTest)
#include "test_code_views.moc"
