// The shape and line panels with real clicks and keys over a real
// document: kinds, fill, line style, stroke width and dash interval, their
// undo steps and what they do to the element's box.
#include "app/controls/input_num_widget.h"
#include "app/controls/segmented_control.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/line/line_kind.h"
#include "app/pages/edit/elements/shape/shape_kind.h"
#include "edit_state/edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>

using namespace estest;

namespace {

// A 10 x 20 mm shape (tag 0) and a new line (tag 1).
TemplateModel graphicsLabel(ShapeOption kind) {
  ShapeRibbonModel shape = makeShapeModel();
  shape.width = 10;
  shape.height = 20;
  shape.shape = value(kind);
  EditRibbonBaseModel s = ribbonTransformTool().getRibbonBaseModel(shape);
  s.position = 0;
  EditRibbonBaseModel l = ribbonTransformTool().getRibbonBaseModel(makeLineModel());
  l.position = 1;
  return labelTemplate({s, l}, 60, 40);
}

// The panel of one of them in a shown window, a field elsewhere to take the
// focus away.
struct GraphicsBench {
  GraphicsBench(RibbonType shown, ShapeOption kind = ShapeOption::circle) : doc(graphicsLabel(kind)) {
    context.allRibbon = doc.allRibbon();
    context.global = &EditGlobalScope::instance();
    context.ribbon = doc.allRibbon()->getTapRibbon(shown == RibbonType::shape ? 0 : 1);
    panel = (shown == RibbonType::shape ? editShapeToolWidget : editLineToolWidget)(context);
    panel->setParent(win.root.get());
    panel->setGeometry(20, 20, qRound(uiRatio(340)), 700);
    elsewhere = new QLineEdit(win.root.get());
    elsewhere->setGeometry(700, 20, 200, 30);
    panel->show();
    elsewhere->show();
    win.root->activateWindow();
    (void)QTest::qWaitForWindowActive(win.root.get(), ::ztest::kWaitMs);
  }
  EditAllRibbon& list() { return *doc.allRibbon(); }
  int steps() { return int(list().recordProvider().state().size()); }
  ShapeRibbonModel shape() { return shapeRibbonModelFromJson(list().getTapRibbon(0)->getRibbonModel().data); }
  LineRibbonModel line() { return lineRibbonModelFromJson(list().getTapRibbon(1)->getRibbonModel().data); }
  EditRibbonLocationModel box(qint64 tag) { return list().getTapRibbon(tag)->location().state(); }
  void clickSegment(const QString& control, int index) {
    auto* c = panel->findChild<SlidingSegmentedControl*>(control);
    QVERIFY2(c, qPrintable(control));
    QTest::mouseClick(c, Qt::LeftButton, {}, c->segmentRect(index).center().toPoint());
  }
  // Types into a number field and presses Enter.
  void enter(const QString& field, const QString& text) {
    auto* number = panel->findChild<InputNumWidget*>(field);
    QVERIFY2(number, qPrintable(field));
    auto* edit = number->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Runs what is due on the virtual clock (steps recorded "at once" too).
  void settle() {
    AppTimer::instance().advance(0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ztest::LayerWindow win;
  DocumentScope doc;
  RibbonPanelContext context;
  QWidget* panel = nullptr;
  QLineEdit* elsewhere = nullptr;
};

}  // namespace

class GraphicPanelsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  GraphicPanelsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Choosing a kind: the circle makes the box square (its smaller side),
  // the others leave it; one undo step at once, and the frame learns the
  // kind (its handles depend on it).
  void shapeKind_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");  // board dots
    using S = ShapeOption;
    QTest::newRow("circle on 10 x 20 mm") << int(S::rectangle) << 0 << int(S::circle) << QSizeF(80, 80);
    QTest::newRow("oval") << int(S::circle) << 1 << int(S::oval) << QSizeF(80, 160);
    QTest::newRow("rounded rectangle") << int(S::circle) << 2 << int(S::roundedRectangle) << QSizeF(80, 160);
    QTest::newRow("rectangle") << int(S::circle) << 3 << int(S::rectangle) << QSizeF(80, 160);
  }
  void shapeKind() {
    QFETCH(int, from);
    QFETCH(int, segment);
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    GraphicsBench b(RibbonType::shape, ShapeOption(from));
    b.settle();
    const int before = b.steps();
    b.clickSegment(QStringLiteral("shapeKind"), segment);
    b.settle();
    QCOMPARE(b.shape().shape, qint64(kind));
    QCOMPARE(QSizeF(b.box(0).width, b.box(0).height), size);
    QCOMPARE(b.steps(), before + 1);
    QCOMPARE(b.list().getTapRibbon(0)->combined().state().shape_type, std::optional<qint64>(kind));
  }

  // The fill switch and the line style of both panels: each change one
  // undo step at once.
  void switches_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("shape fill") << int(RibbonType::shape) << "fill";
    QTest::newRow("shape dashed") << int(RibbonType::shape) << "dashed";
    QTest::newRow("line dashed") << int(RibbonType::line) << "dashed";
  }
  void switches() {
    QFETCH(int, kind);
    QFETCH(QString, what);
    GraphicsBench b{RibbonType(kind)};
    b.settle();
    const int before = b.steps();
    if (what == QLatin1String("fill")) {
      auto* fill = b.panel->findChild<SwitchButton*>(QStringLiteral("shapeFill"));
      QVERIFY(fill);
      QTest::mouseClick(fill, Qt::LeftButton);
      QVERIFY(b.shape().isFilled);
    } else {
      b.clickSegment(QStringLiteral("lineType"), 1);
      QVERIFY(kind == int(RibbonType::shape) ? b.shape().isDotted : b.line().isDotted);
    }
    b.settle();
    QCOMPARE(b.steps(), before + 1);
  }

  // Stroke width and dash interval, typed and entered: the current width
  // again changes nothing and records nothing, the current interval again
  // records a step; a line's box becomes the width and 0.85 mm high.
  void strokeFields_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("newSteps");
    QTest::addColumn<double>("lineHeight");  // dots; 0: not a line or unchanged
    const int shape = int(RibbonType::shape), line = int(RibbonType::line);
    QTest::newRow("shape width again") << shape << "lineWidth" << "0.3" << 0.3 << 0 << 0.0;
    QTest::newRow("shape width 1.5") << shape << "lineWidth" << "1.5" << 1.5 << 1 << 0.0;
    QTest::newRow("shape width past 3.0") << shape << "lineWidth" << "7" << 3.0 << 1 << 0.0;
    QTest::newRow("shape gap again") << shape << "lineGap" << "0.4" << 0.4 << 1 << 0.0;
    QTest::newRow("shape gap 4.5") << shape << "lineGap" << "4.5" << 4.5 << 1 << 0.0;
    QTest::newRow("line width again") << line << "lineWidth" << "0.4" << 0.4 << 0 << 0.0;
    QTest::newRow("line width 1.0") << line << "lineWidth" << "1.0" << 1.0 << 1 << 14.785433070866144;
    QTest::newRow("line width 3.0") << line << "lineWidth" << "3.0" << 3.0 << 1 << 30.76968503937008;
    QTest::newRow("line gap again") << line << "lineGap" << "0.4" << 0.4 << 1 << 0.0;
  }
  void strokeFields() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    QFETCH(int, newSteps);
    QFETCH(double, lineHeight);
    GraphicsBench b{RibbonType(kind)};
    b.settle();
    const int before = b.steps();
    const double height = b.box(1).height;
    b.enter(field, typed);
    b.settle();
    const bool isShape = kind == int(RibbonType::shape);
    const bool width = field == QLatin1String("lineWidth");
    const double got = isShape ? (width ? b.shape().lineThickness : b.shape().lineGap)
                               : (width ? b.line().lineThickness : b.line().lineGap);
    QCOMPARE(got, expected);
    QCOMPARE(b.steps(), before + newSteps);
    QCOMPARE(b.box(1).height, lineHeight > 0 ? lineHeight : height);
  }

  // Both panels stand in the registry; another kind's element gets an
  // empty box.
  void registry() {
    QVERIFY(RibbonPanelRegistry::instance().find(RibbonType::shape));
    QVERIFY(RibbonPanelRegistry::instance().find(RibbonType::line));
    GraphicsBench b{RibbonType::shape};
    RibbonPanelContext wrong = b.context;
    wrong.ribbon = b.list().getTapRibbon(1);
    std::unique_ptr<QWidget> empty(editShapeToolWidget(wrong));
    QCOMPARE(empty->objectName(), QStringLiteral("emptyElementPanel"));
    wrong.ribbon = b.list().getTapRibbon(0);
    std::unique_ptr<QWidget> emptyLine(editLineToolWidget(wrong));
    QCOMPARE(emptyLine->objectName(), QStringLiteral("emptyElementPanel"));
    QCOMPARE(b.panel->objectName(), b.list().getTapRibbon(0)->ribbonUUID());
  }

  // Saving writes the geometry from the board and every other field from
  // the model, lock included.
  void writeBack() {
    GraphicsBench b{RibbonType::line};
    const RibbonElementPtr line = b.list().getTapRibbon(1);
    EditLineRibbonViewModel vm(line);
    vm.updatelineGap(1.2);
    const LineRibbonModel back =
        lineRibbonModelFromJson(vm.jsonModel({.x = 1, .y = 2, .height = 3, .width = 4, .isLock = true}));
    QCOMPARE(back.lineGap, 1.2);
    QCOMPARE(QRectF(back.x, back.y, back.width, back.height), QRectF(1, 2, 4, 3));
    QVERIFY(back.isLock);
    QCOMPARE(back.shape, qint64(6));
  }
};

ZANTRO_TEST(GraphicPanelsTest)
#include "test_graphic_panels.moc"
