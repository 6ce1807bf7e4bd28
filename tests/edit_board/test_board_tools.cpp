// The board's tools without a widget: presses, moves and releases in board
// dots go through the board's table of tools to a fixture document; each row
// checks the geometry, the selection, the band, the undo steps and what the
// tools asked of their host. A toy tool in a table of the test's own shows
// what a new tool takes: one class and one line in a table.
#include "app/core/app_timer.h"
#include "app/core/custom_mouse.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/board/band_tool.h"
#include "app/pages/edit/board/board_gestures.h"
#include "app/pages/edit/board/select_move_tool.h"
#include "board_fixture.h"
#include "support/test_registry.h"

#include <QTest>
#include <algorithm>

using board::BoardGestures;
using board::SelectMoveTool;
using board::ToolPointer;

namespace {

// A host that records what the tools ask of it, as short words.
struct FakeHost : board::ToolHost {
  FixtureDocument doc;
  render::AlignSnap snapper{-7};
  double scale = 1;
  bool pinch = false;
  QStringList calls;
  QList<QRectF> redrawn;

  board::BoardDocument* document() const override { return const_cast<FixtureDocument*>(&doc); }
  render::AlignSnap& snap() override { return snapper; }
  double zoom() const override { return scale; }
  double dragDistance() const override { return 10; }
  bool pinching() const override { return pinch; }
  void tappedSelected(qint64 tag, const QPointF& local) override {
    calls << QStringLiteral("tap:%1@%2,%3").arg(tag).arg(local.x()).arg(local.y());
  }
  void dragEnded(qint64 tag) override { calls << QStringLiteral("end:%1").arg(tag); }
  void moveRefused() override { calls << QStringLiteral("refused"); }
  void redrawArea(const QRectF& area) override { redrawn << area; }
  void snapCleared() override { calls << QStringLiteral("cleared"); }
};

// a (a barcode: it has every handle), b and the locked c, 60 dots square,
// on the 50 x 30 mm label.
const QRectF kA(800, 900, 60, 60), kB(1000, 900, 60, 60), kC(800, 1000, 60, 60);

// A script of pointer events: "p x,y" press, "m" move, "r" release; a
// capital letter holds Ctrl.
void play(BoardGestures& g, const QString& script) {
  for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList xy = step.mid(1).split(QLatin1Char(','));
    const ToolPointer p{QPointF(xy[0].toDouble(), xy[1].toDouble()), step[0].isUpper()};
    switch (step[0].toLower().toLatin1()) {
      case 'p': g.press(p); break;
      case 'm': g.move(p); break;
      default: g.release(p); break;
    }
  }
}

// A toy tool: it claims every press in the board's top-left corner, over
// an element or not, and notes what it hears.
class CornerTool final : public board::BoardTool {
 public:
  explicit CornerTool(board::ToolHost&) {}
  QStringList heard;

  bool claims(const ToolPointer& p, const render::Hit&) const override { return p.at.x() < 100 && p.at.y() < 100; }
  void press(const ToolPointer& p, const render::Hit& hit) override {
    const QString under = hit.kind == render::Hit::Kind::none ? QStringLiteral("the board") : QString::number(hit.tag);
    heard << QStringLiteral("press %1,%2 on %3").arg(p.at.x()).arg(p.at.y()).arg(under);
  }
  void move(const ToolPointer& p) override { heard << QStringLiteral("move %1,%2").arg(p.at.x()).arg(p.at.y()); }
  void release(const ToolPointer& p) override { heard << QStringLiteral("release %1,%2").arg(p.at.x()).arg(p.at.y()); }
  void cancel() override { heard << QStringLiteral("cancel"); }
  const QCursor* cursor(const render::Hit&) const override {
    static const QCursor cross(Qt::CrossCursor);
    return &cross;
  }
};

// A table of the test's own from tool names, in order.
board::BoardToolTable toolTable(const QString& names) {
  board::BoardToolTable table;
  for (const QString& name : names.split(QLatin1Char(' '))) {
    if (name == "corner")
      table.add<CornerTool>();
    else if (name == "select")
      table.add<board::SelectMoveTool>();
    else if (name == "band")
      table.add<board::BandTool>();
    else
      qFatal("no tool %s", qPrintable(name));
  }
  return table;
}

// The centre of a handle of a selected box, at zoom 1.
QString handleAt(const QRectF& box, render::Handle h) {
  const QRectF frame = render::frameBox(box, 1, kBoardPointsize());
  const QPointF c = render::handleRect(h, frame, 1, kBoardPointsize()).center();
  return QStringLiteral("%1,%2").arg(c.x()).arg(c.y());
}

}  // namespace

class BoardToolsTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  void gestures_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QList<qint64>>("selected");  // before; a is 1, b 2, c 3
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QRectF>("a");
    QTest::addColumn<QRectF>("b");
    QTest::addColumn<QRectF>("band");  // before the release; null: none
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("calls");
    const QString right = handleAt(kA, render::Handle::right);
    const QString corner = handleAt(kA, render::Handle::bottomRight);
    const double rx = right.section(',', 0, 0).toDouble(), ry = right.section(',', 1, 1).toDouble();
    const double cx = corner.section(',', 0, 0).toDouble(), cy = corner.section(',', 1, 1).toDouble();
    auto at = [](double x, double y) { return QStringLiteral("%1,%2").arg(x).arg(y); };

    QTest::newRow("a tap selects, no undo step") << 1.0 << QList<qint64>{2} << "p830,930 r830,930" << QList<qint64>{1}
                                                 << kA << kB << QRectF() << 0 << QStringList{};
    QTest::newRow("a tap on the selected one tells its kind")
        << 1.0 << QList<qint64>{1} << "p830,930 r830,930" << QList<qint64>{1} << kA << kB << QRectF() << 0
        << QStringList{QStringLiteral("tap:1@%1,%1").arg(30 + kBoardPointsize() / 2)};
    QTest::newRow("Ctrl tap on the selected one takes it out")
        << 1.0 << QList<qint64>{1, 2} << "P830,930 R830,930" << QList<qint64>{2} << kA << kB << QRectF() << 0
        << QStringList{QStringLiteral("tap:1@%1,%1").arg(30 + kBoardPointsize() / 2)};
    QTest::newRow("a drag moves from its first movement, one step")
        << 1.0 << QList<qint64>{} << "p830,930 m830,950 m845,950 r845,950" << QList<qint64>{1} << kA.translated(15, 20)
        << kB << QRectF() << 1 << QStringList{"end:1", "cleared"};
    QTest::newRow("Ctrl drag adds to the selection and moves both")
        << 1.0 << QList<qint64>{2} << "P830,930 M830,950 M845,950 R845,950" << QList<qint64>{2, 1}
        << kA.translated(15, 20) << kB.translated(15, 20) << QRectF() << 1 << QStringList{"end:1", "cleared"};
    // Zoom does not scale a drag: the tools' points are dots already.
    QTest::newRow("at zoom 2 a drag moves the dots given")
        << 2.0 << QList<qint64>{} << "p830,930 m840,930 r840,930" << QList<qint64>{1} << kA.translated(10, 0) << kB
        << QRectF() << 1 << QStringList{"end:1", "cleared"};
    QTest::newRow("a locked one refuses every step, still one step")
        << 1.0 << QList<qint64>{} << "p830,1030 m850,1030 m860,1030 r860,1030" << QList<qint64>{3} << kA << kB
        << QRectF() << 1 << QStringList{"refused", "refused", "end:3", "cleared"};
    QTest::newRow("the right handle widens and ignores dy")
        << 1.0 << QList<qint64>{1} << QStringLiteral("p%1 m%2 m%3 r%3").arg(right, at(rx + 20, ry), at(rx + 30, ry + 8))
        << QList<qint64>{1} << QRectF(800, 900, 90, 60) << kB << QRectF() << 1 << QStringList{"end:1"};
    QTest::newRow("a corner keeps the aspect ratio")
        << 1.0 << QList<qint64>{1} << QStringLiteral("p%1 m%2 r%2").arg(corner, at(cx + 12, cy + 3)) << QList<qint64>{1}
        << QRectF(800, 900, 72, 72) << kB << QRectF() << 1 << QStringList{"end:1"};
    QTest::newRow("a handle pressed and released in place changes nothing")
        << 1.0 << QList<qint64>{1} << QStringLiteral("p%1 r%1").arg(right) << QList<qint64>{1} << kA << kB << QRectF()
        << 0 << QStringList{};
    QTest::newRow("the band picks what lies inside")
        << 1.0 << QList<qint64>{3} << "p700,850 m720,870 m1100,980 r1100,980" << QList<qint64>{1, 2} << kA << kB
        << QRectF(700, 850, 400, 130) << 0 << QStringList{};
    QTest::newRow("an empty band clears the selection")
        << 1.0 << QList<qint64>{1} << "p100,100 m300,300 r300,300" << QList<qint64>{} << kA << kB
        << QRectF(100, 100, 200, 200) << 0 << QStringList{};
    // The drag distance is 10 screen pixels: 5 dots at zoom 2, 20 at 0.5.
    QTest::newRow("at zoom 2 six dots start the band")
        << 2.0 << QList<qint64>{} << "p100,100 m103,103 r103,103" << QList<qint64>{} << kA << kB
        << QRectF(100, 100, 3, 3) << 0 << QStringList{};
    QTest::newRow("at zoom 0.5 twelve dots are still a tap on the board")
        << 0.5 << QList<qint64>{1} << "p100,100 m106,106 r106,106" << QList<qint64>{} << kA << kB << QRectF() << 0
        << QStringList{};
  }
  void gestures() {
    QFETCH(double, zoom);
    QFETCH(QList<qint64>, selected);
    QFETCH(QString, script);
    QFETCH(QList<qint64>, after);
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    QFETCH(QRectF, band);
    QFETCH(int, records);
    QFETCH(QStringList, calls);
    FakeHost host;
    host.scale = zoom;
    host.snapper.openAlign(false);
    host.doc.add(RibbonType::barcode, kA);
    host.doc.add(RibbonType::shape, kB);
    host.doc.add(RibbonType::shape, kC, true);
    host.doc.selection = selected;
    BoardGestures g(host);
    const int cut = script.lastIndexOf(QLatin1Char(' '));
    play(g, script.left(cut));
    QCOMPARE(g.band().value_or(QRectF()), band);
    play(g, script.mid(cut));
    QVERIFY(!g.band());
    QVERIFY(!g.active());
    AppTimer::instance().advance(SelectMoveTool::kPressDecisionMs);
    QCOMPARE(host.doc.selection, after);
    QCOMPARE(host.doc.item(1).geometry.getRect(), a);
    QCOMPARE(host.doc.item(2).geometry.getRect(), b);
    QCOMPARE(host.doc.item(3).geometry.getRect(), kC);
    QCOMPARE(host.doc.records, records);
    QCOMPARE(host.calls, calls);
    QVERIFY(!host.doc.isEditingInPlace(1));
    // The band asks for its old and new areas to be drawn again.
    if (!band.isNull()) QVERIFY(!host.redrawn.isEmpty() && host.redrawn.last().contains(band));
  }

  // Two presses on one element closer than the decision time edit it in
  // place; the decision falls when that time is over, not a tick before.
  void doublePressOnTheClock_data() {
    QTest::addColumn<qint64>("gap");
    QTest::addColumn<bool>("edits");
    QTest::newRow("100 ms apart") << qint64(100) << true;
    QTest::newRow("199 ms apart") << qint64(199) << true;
    QTest::newRow("200 ms apart are two taps") << qint64(200) << false;
  }
  void doublePressOnTheClock() {
    QFETCH(qint64, gap);
    QFETCH(bool, edits);
    FakeHost host;
    const qint64 a = host.doc.add(RibbonType::text, kA);
    BoardGestures g(host);
    play(g, "p830,930 r830,930");
    AppTimer::instance().advance(gap);
    play(g, "p830,930 r830,930");
    const qint64 rest = board::SelectMoveTool::kPressDecisionMs - 1 - (edits ? gap : 0);
    AppTimer::instance().advance(rest);
    QVERIFY(!host.doc.isEditingInPlace(a));
    QCOMPARE(g.tool<SelectMoveTool>()->pressCount(), edits ? 2 : 1);
    AppTimer::instance().advance(1);
    QCOMPARE(host.doc.isEditingInPlace(a), edits);
    QCOMPARE(host.doc.shortcutsOn, !edits);
    QCOMPARE(g.tool<SelectMoveTool>()->pressCount(), 0);
    QCOMPARE(host.doc.selection, QList<qint64>{a});
    // The second press of a double press told the kind of its selected
    // element once, when the decision fell; two taps tell it at once.
    QCOMPARE(host.calls.size(), 1);
    AppTimer::instance().advance(board::SelectMoveTool::kPressDecisionMs);
    // A press on the empty board ends the editing.
    play(g, "p100,100 r100,100");
    QVERIFY(!host.doc.isEditingInPlace(a));
    QVERIFY(host.doc.selection.isEmpty());
  }

  // The pointer shows what a press would start.
  void cursorSaysWhatAPressDoes_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("cursor");
    QTest::newRow("right handle") << handleAt(kA, render::Handle::right) << "horizontal";
    QTest::newRow("bottom handle") << handleAt(kA, render::Handle::bottom) << "vertical";
    QTest::newRow("top-left handle") << handleAt(kA, render::Handle::topLeft) << "LT";
    QTest::newRow("bottom-right handle") << handleAt(kA, render::Handle::bottomRight) << "RB";
    QTest::newRow("an unselected element") << "1030,930" << "hand";
    QTest::newRow("the empty board") << "300,300" << "none";
  }
  void cursorSaysWhatAPressDoes() {
    QFETCH(QString, where);
    QFETCH(QString, cursor);
    FakeHost host;
    host.doc.add(RibbonType::barcode, kA);
    host.doc.add(RibbonType::shape, kB);
    host.doc.selection = {1};
    BoardGestures g(host);
    const QStringList xy = where.split(QLatin1Char(','));
    const auto got = g.cursorAt(QPointF(xy[0].toDouble(), xy[1].toDouble()));
    const QHash<QString, const QCursor*> icons{{"horizontal", &iconCursorHorizontal()},
                                               {"vertical", &iconCursorVertical()},
                                               {"LT", &iconCursorLT()},
                                               {"RB", &iconCursorRB()}};
    if (cursor == "none") {
      QVERIFY(!got);
    } else if (cursor == "hand") {
      QVERIFY(got);
      QCOMPARE(got->shape(), Qt::PointingHandCursor);
    } else {
      QCOMPARE(got, icons.value(cursor));
    }
  }

  // While a pinch zooms, moves move neither the selection nor the band.
  void pinchHoldsTheGesture() {
    FakeHost host;
    host.snapper.openAlign(false);
    host.doc.add(RibbonType::shape, kA);
    BoardGestures g(host);
    play(g, "p830,930 m840,930");
    host.pinch = true;
    play(g, "m900,990");
    host.pinch = false;
    play(g, "m905,990 r905,990");
    QCOMPARE(host.doc.item(1).geometry.getRect(), kA.translated(15, 0));
    QCOMPARE(host.doc.records, 1);
  }
};

ZANTRO_TEST(BoardToolsTest)

class ToolTableTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  // A press goes to the first tool of the table that claims it; that tool
  // alone hears the gesture, up to its release or the next press.
  void firstClaimTakesTheGesture_data() {
    QTest::addColumn<QString>("tools");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("heard");    // by the corner tool
    QTest::addColumn<QList<qint64>>("after");  // the selection; b (2) was selected
    QTest::addColumn<QPointF>("bAt");
    QTest::addColumn<int>("records");
    QTest::addColumn<QRectF>("band");  // drawn, then drawn away; null: none
    const QPointF b = kB.topLeft();
    QTest::newRow("in the corner, over an element, the toy has it")
        << "corner select band"
        << "p60,60 m70,80 r70,80" << QStringList{"press 60,60 on 1", "move 70,80", "release 70,80"} << QList<qint64>{2}
        << b << 0 << QRectF();
    QTest::newRow("outside the corner the next tool that claims it")
        << "corner select band"
        << "p1030,930 m1040,930 r1040,930" << QStringList{} << QList<qint64>{2} << b + QPointF(10, 0) << 1 << QRectF();
    QTest::newRow("after the element's tool, the toy has only the empty corner")
        << "select corner band"
        << "p60,60 r60,60 p20,20 r20,20" << QStringList{"press 20,20 on the board", "release 20,20"} << QList<qint64>{1}
        << b << 0 << QRectF();
    QTest::newRow("a press no tool claims starts nothing")
        << "corner" << "p300,300 m400,400 r400,400" << QStringList{} << QList<qint64>{2} << b << 0 << QRectF();
    QTest::newRow("a press before the release cancels the toy's gesture")
        << "corner band"
        << "p20,20 m30,30 p300,300 m400,400 r400,400" << QStringList{"press 20,20 on the board", "move 30,30", "cancel"}
        << QList<qint64>{} << b << 0 << QRectF(300, 300, 100, 100);
    // The band's start clears the selection; cut short, it picks nothing.
    QTest::newRow("a band cut short by a press picks nothing")
        << "corner band"
        << "p300,300 m1100,1000 p20,20 r20,20" << QStringList{"press 20,20 on the board", "release 20,20"}
        << QList<qint64>{} << b << 0 << QRectF(300, 300, 800, 700);
    QTest::newRow("a drag cut short by a press keeps its undo step")
        << "corner select band"
        << "p1030,930 m1040,930 p20,20 r20,20" << QStringList{"press 20,20 on the board", "release 20,20"}
        << QList<qint64>{2} << b + QPointF(10, 0) << 1 << QRectF();
  }
  void firstClaimTakesTheGesture() {
    QFETCH(QString, tools);
    QFETCH(QString, script);
    QFETCH(QStringList, heard);
    QFETCH(QList<qint64>, after);
    QFETCH(QPointF, bAt);
    QFETCH(int, records);
    QFETCH(QRectF, band);
    FakeHost host;
    host.snapper.openAlign(false);
    host.doc.add(RibbonType::shape, QRectF(50, 50, 60, 60));
    host.doc.add(RibbonType::shape, kB);
    host.doc.selection = {2};
    const board::BoardToolTable table = toolTable(tools);
    BoardGestures g(host, table);
    play(g, script);
    AppTimer::instance().advance(SelectMoveTool::kPressDecisionMs);
    QVERIFY(!g.active());
    QVERIFY(!g.band());
    QCOMPARE(g.tool<CornerTool>()->heard, heard);
    QCOMPARE(host.doc.selection, after);
    QCOMPARE(host.doc.item(1).geometry.getRect(), QRectF(50, 50, 60, 60));
    QCOMPARE(host.doc.item(2).geometry.getRect().topLeft(), bAt);
    QCOMPARE(host.doc.records, records);
    // A band drawn by one move is drawn again as it ends, however it ends.
    if (!band.isNull()) {
      const auto covers = [&](const QRectF& r) { return r.contains(band); };
      QCOMPARE(std::count_if(host.redrawn.cbegin(), host.redrawn.cend(), covers), 2);
    }
  }

  // The pointer shows the cursor of the tool a press would go to.
  void cursorIsTheClaimingTools() {
    FakeHost host;
    host.doc.add(RibbonType::shape, kB);
    BoardGestures g(host, toolTable("corner select band"));
    QCOMPARE(g.cursorAt({20, 20})->shape(), Qt::CrossCursor);
    QCOMPARE(g.cursorAt({1030, 930})->shape(), Qt::PointingHandCursor);
    QVERIFY(!g.cursorAt({300, 300}));
  }
};

ZANTRO_TEST(ToolTableTest)
#include "test_board_tools.moc"
