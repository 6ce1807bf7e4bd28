// Shapes and lines in the program's window: a board with every kind and
// style, the shape panel and the line panel beside it when one is
// selected. With ZANTRO_GALLERY_DIR set, the screens are saved there.
#include "app/controls/segmented_control.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "edit_state/edit_state_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTest>

using namespace estest;

namespace {

// Builds one shape element in millimetres. Stroke 0.6 and dash gap 0.8 are the same for every
// shape, so the rows differ only in kind, fill and dash. The position is left for screensLabel to
// set.
EditRibbonBaseModel screensShape(ShapeOption kind, double x, double y, bool filled, bool dotted, double w = 16,
                                 double h = 12) {
  ShapeRibbonModel m = makeShapeModel();
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.shape = value(kind);
  m.isFilled = filled;
  m.isDotted = dotted;
  m.lineThickness = 0.6;
  m.lineGap = 0.8;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

EditRibbonBaseModel screensLine(double x, double y, double w, bool dotted, double thickness, double rotation = 0) {
  LineRibbonModel m = makeLineModel();
  m.x = x;
  m.y = y;
  m.width = w;
  m.lineThickness = thickness;
  // The box height follows the stroke, as the line panel keeps it: a 0.4 mm line gets a box 1.25
  // mm high, a 2.0 mm line one of 2.85 mm.
  m.height = thickness + 0.85;
  m.isDotted = dotted;
  m.rotation = rotation;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

// Four kinds outlined, dashed and filled, and lines of three widths.
TemplateModel screensLabel() {
  using S = ShapeOption;
  QList<EditRibbonBaseModel> w;
  const S kinds[] = {S::circle, S::oval, S::roundedRectangle, S::rectangle};
  for (int i = 0; i < 4; ++i) {
    // Columns start at 4, 26, 48 and 70, so a shape 16 wide leaves a gap of 6 before the next.
    const double x = 4 + i * 22;
    const bool square = kinds[i] == S::circle;
    // Each kind adds three elements in the order outlined, dashed, filled, so kind i takes the
    // indices 3i to 3i + 2. The test's tags rest on this order.
    w << screensShape(kinds[i], x, 4, false, false, square ? 12 : 16, 12)
      << screensShape(kinds[i], x, 20, false, true, square ? 12 : 16, 12)
      << screensShape(kinds[i], x, 36, true, false, square ? 12 : 16, 12);
  }
  // The lines follow the twelve shapes and take the indices 12 to 16; the dashed 1.0 mm one is 14.
  w << screensLine(4, 54, 80, false, 0.4) << screensLine(4, 58, 80, true, 0.4) << screensLine(4, 62, 80, true, 1.0)
    << screensLine(4, 68, 80, false, 2.0) << screensLine(92, 4, 60, true, 0.6, 90);
  // The position is the tag by which select() finds an element, so it must equal the index in the
  // list.
  for (int i = 0; i < w.size(); ++i) w[i].position = i;
  return labelTemplate(w, 100, 76);
}

// The view holds a pointer to the scope, so the scope is declared first and destroyed last.
struct ScreensWindow {
  AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
  MyApp view{&scope};
  ScreensWindow() {
    view.resize(1600, 1000);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs);
    editorBoards().addEditorModel(screensLabel());
    EditGlobalScope::instance().homeSwitch().showHome(false);
    QCoreApplication::processEvents();
  }
  // Needs an open board, which the constructor adds.
  OpenBoard& doc() const { return *editorBoards().currentBoard(); }
  board::BoardPage* page() const { return view.editorArea()->findChild<OpenBoardStack*>()->pageOf(&doc()); }
  // Selects the element with a real press and release on the board.
  RibbonToolHost* select(qint64 tag) {
    board::BoardCanvas* canvas = page()->canvas();
    // The middle of the element's box, turned from board coordinates into the canvas's own, so the
    // click lands at any zoom or offset.
    const QPoint at =
        canvas->toWidget(doc().allRibbon()->getTapRibbon(tag)->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    // The canvas's press decision waits on the virtual clock; advancing it makes the decision due
    // without a real wait.
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    // Panels marked for deletion go now, so that a later findChild cannot return a control of the
    // previous selection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return page()->findChild<RibbonToolHost*>();
  }
  void save(const QString& name) {
    if (!qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) return;
    // A failed check here leaves only save(); the test is marked failed but its body goes on.
    QVERIFY(view.grab().toImage().save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath(name)));
  }
};

}  // namespace

class GraphicScreensTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  GraphicScreensTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    // Widgets still waiting for deletion go before the scope ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  void boardAndPanels() {
    ScreensWindow w;
    // Four kinds in three styles plus five lines: 4 x 3 + 5 = 17.
    QCOMPARE(w.doc().allRibbon()->state().size(), 17);
    w.save(QStringLiteral("board_shapes_lines.png"));

    // The dashed rounded rectangle: the shape panel shows its kind.
    RibbonToolHost* host = w.select(7);
    QVERIFY(host);
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    auto* kind = host->findChild<SlidingSegmentedControl*>(QStringLiteral("shapeKind"));
    QVERIFY(kind);
    QCOMPARE(kind->value(), int(value(ShapeOption::roundedRectangle)));
    auto* style = host->findChild<SlidingSegmentedControl*>(QStringLiteral("lineType"));
    QVERIFY(style);
    QCOMPARE(style->value(), 1);
    QTest::qWait(300);  // the thumbs settle, real time
    w.save(QStringLiteral("shape_panel.png"));

    // The dashed 1.0 mm line: the line panel.
    host = w.select(14);
    // Without the kind control, the shape panel of the first selection is really gone.
    QVERIFY(!host->findChild<SlidingSegmentedControl*>(QStringLiteral("shapeKind")));
    // Looked up afresh, since the earlier pointer belonged to the shape panel.
    style = host->findChild<SlidingSegmentedControl*>(QStringLiteral("lineType"));
    QVERIFY(style);
    QCOMPARE(style->value(), 1);
    QTest::qWait(300);
    w.save(QStringLiteral("line_panel.png"));
  }
};

ZANTRO_TEST(GraphicScreensTest)
#include "test_graphic_screens.moc"
