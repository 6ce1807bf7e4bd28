/*
 * Runs the layer commands on boards of plain text boxes and compares the resulting drawing order
 * and coordinates, first through the free functions and then through toolbar clicks. Two tables
 * drive the order and alignment tests: a row names a command, which a map turns into a function
 * pointer. Boxes are given in board dots from the label's corner; open() turns them into
 * millimetres and numbers them so that index, position and tag agree at the start. Undo steps are
 * recorded after a command returns, so the clock is advanced before they are counted.
 */
#include "app/controls/tool_buttons.h"
#include "app/pages/edit/chrome/layer_tool_widget.h"
#include "app/pages/edit/state/edit_all_ribbon_layer.h"
#include "app/pages/edit/state/element_commands.h"
#include "chrome_fixture.h"
#include "support/test_registry.h"

using namespace estest;
using namespace chtest;

namespace {

// Board boxes of the fixture's elements: tags 0.. in list order.
struct Box {
  // Dots, at 8 to the millimetre: a width of 80 is 10 mm on the label.
  double x, y, w, h;
};

// A printer with a printable area narrower than the label.
struct MarginPrinters final : PrinterModelLookup {
  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& name) const override {
    // Only M1 is known. Rows for P1 get no printer model and so align to the label's own edges.
    if (name != QLatin1String("M1")) return std::nullopt;
    PrinterInfoModel m;
    m.maxWidth = 20;  // narrower than the label: a margin on each side
    m.effectivePrintingHeightUnit = QStringLiteral("mm");
    m.effectivePrintingHeightValue = 4;
    return m;
  }
};

}  // namespace

// Each test builds its board through open(), so tags can be written as plain list indices in the
// tables and calls.
class LayerCommandsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  LayerCommandsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Drawing order: the list is A B C (tags 0 1 2) bottom to top.
  void order_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<qint64>>("tags");
    QTest::addColumn<QList<qint64>>("order");
    // A is already at the bottom and stays, but that does not hold B back: it steps below A,
    // giving B A C. The next row is the same at the top, where C stays and B passes it.
    QTest::newRow("down A B") << "down" << QList<qint64>{0, 1} << QList<qint64>{1, 0, 2};
    QTest::newRow("up B C") << "up" << QList<qint64>{1, 2} << QList<qint64>{0, 2, 1};
    // B and C keep the order they had in the list, so the result is B C A and not C B A, although
    // the tags name C first.
    QTest::newRow("bottom C B (tag order ignored)") << "bottom" << QList<qint64>{2, 1} << QList<qint64>{1, 2, 0};
    QTest::newRow("top A B") << "top" << QList<qint64>{0, 1} << QList<qint64>{2, 0, 1};
    // The last four rows move nothing: already at the edge, no tags, or a tag that no element has.
    // They still expect one undo step.
    QTest::newRow("up the top one") << "up" << QList<qint64>{2} << QList<qint64>{0, 1, 2};
    QTest::newRow("down the bottom one") << "down" << QList<qint64>{0} << QList<qint64>{0, 1, 2};
    QTest::newRow("nothing") << "top" << QList<qint64>{} << QList<qint64>{0, 1, 2};
    QTest::newRow("unknown tag") << "bottom" << QList<qint64>{9} << QList<qint64>{0, 1, 2};
  }
  void order() {
    QFETCH(QString, command);
    QFETCH(QList<qint64>, tags);
    QFETCH(QList<qint64>, order);
    OpenBoard& board = open({{0, 0, 80, 40}, {0, 0, 80, 40}, {0, 0, 80, 40}});
    EditAllRibbon& list = *board.allRibbon();
    // A locked element is reordered like the others.
    list.getTapRibbon(1)->location().setState(list.getTapRibbon(1)->location().state().copyWith({.isLock = true}));
    const int nodes = board.record()->state().size();
    using namespace EditAllRibbonLayer;
    // Reading a missing name from a const QMap gives a null pointer, so a new row's command must
    // be listed here too.
    const QMap<QString, void (*)(EditAllRibbon&, const QList<qint64>&)> commands{
        {"down", &moveLayerDown}, {"up", &moveLayerUp}, {"bottom", &moveLayerBottom}, {"top", &moveLayerTop}};
    commands[command](list, tags);
    clock_->advance(1);
    QCOMPARE(tagsOf(list.state()), order);
    // Positions are renumbered without gaps to equal the list index, while the tags travel with
    // their elements: after B A C the tags read 1 0 2 and the positions 0 1 2.
    for (int i = 0; i < list.state().size(); ++i) QCOMPARE(list.state()[i]->location().state().position, i);
    QCOMPARE(board.record()->state().size(), nodes + 1);  // one step, also when nothing moved
  }

  // Alignment and distribution on a 40 x 30 mm label (board dots), boxes
  // given relative to the label's corner.
  void align_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QList<double>>("boxes");  // x, y, w, h per element
    QTest::addColumn<QList<qint64>>("tags");
    QTest::addColumn<QList<double>>("expected");  // x, y per element after
    // Only the command's own axis changes: x goes from 50 to 0 while y stays 20.
    QTest::newRow("left, one, no printer")
        << "left" << "P1" << QList<double>{50, 20, 40, 10} << QList<qint64>{0} << QList<double>{0, 20};
    // The label's 30 mm are 240 dots; less the height of 10, the element's top comes to 230.
    QTest::newRow("bottom, one, no printer")
        << "bottom" << "P1" << QList<double>{50, 20, 40, 10} << QList<qint64>{0} << QList<double>{50, 230};
    // The centre line runs at 45. The first box is 100 high, so it goes to 45 - 50 = -5, above the
    // label, without being held at the edge; the second, 10 high, stays at 40.
    QTest::newRow("vertical centre of two: midway between top 40 and bottom 50")
        << "vcenter"
        << "P1" << QList<double>{0, 0, 10, 100, 20, 40, 10, 10} << QList<qint64>{0, 1} << QList<double>{0, -5, 20, 40};
    // The common box spans 0 to 100 with its centre at 50, so the 10 wide box goes to 45 and the
    // wide one stays.
    QTest::newRow("horizontal centre of two: their common box")
        << "hcenter"
        << "P1" << QList<double>{0, 0, 100, 10, 40, 20, 10, 10} << QList<qint64>{0, 1} << QList<double>{0, 0, 45, 20};
    // The smallest x is 400, past the label's 40 mm or 320 dots, so both elements stop at 320.
    QTest::newRow("left of several beyond the label's right edge")
        << "left" << "P1" << QList<double>{400, 0, 10, 10, 500, 10, 10, 10} << QList<qint64>{0, 1}
        << QList<double>{320, 0, 320, 10};
    QTest::newRow("left of several: smallest x")
        << "left"
        << "P1" << QList<double>{30, 0, 10, 10, 60, 10, 10, 10} << QList<qint64>{1, 0} << QList<double>{30, 0, 30, 10};
    QTest::newRow("top of several: smallest y")
        << "top"
        << "P1" << QList<double>{0, 30, 10, 10, 20, 70, 10, 10} << QList<qint64>{0, 1} << QList<double>{0, 30, 20, 30};
    // From 0 to 110 the boxes take 30, which leaves 80 for two gaps. The middle one goes to 10 +
    // 40 = 50 and the outer two stay.
    QTest::newRow("distribute: gap 40") << "hdivide"
                                        << "P1" << QList<double>{0, 0, 10, 10, 20, 5, 10, 10, 100, 9, 10, 10}
                                        << QList<qint64>{0, 1, 2} << QList<double>{0, 0, 50, 5, 100, 9};
    // The span of 100 is less than the 120 the boxes need, so the gap is 0 instead of -20. The
    // last box is pushed from 60 to 80, past the old span.
    QTest::newRow("distribute: too tight, edge to edge")
        << "hdivide" << "P1" << QList<double>{0, 0, 40, 10, 30, 0, 40, 10, 60, 0, 40, 10} << QList<qint64>{0, 1, 2}
        << QList<double>{0, 0, 40, 0, 80, 0};
    QTest::newRow("distribute vertically: gap 40") << "vdivide"
                                                   << "P1" << QList<double>{0, 0, 10, 10, 5, 20, 10, 10, 9, 100, 10, 10}
                                                   << QList<qint64>{0, 1, 2} << QList<double>{0, 0, 5, 50, 9, 100};
    QTest::newRow("an unknown tag is skipped")
        << "left" << "P1" << QList<double>{50, 20, 40, 10} << QList<qint64>{7} << QList<double>{50, 20};
  }
  void align() {
    QFETCH(QString, command);
    QFETCH(QString, device);
    QFETCH(QList<double>, boxes);
    QFETCH(QList<qint64>, tags);
    QFETCH(QList<double>, expected);
    MarginPrinters printers;
    EditGlobalScope::instance().setPrinterModels(&printers);
    QList<Box> list;
    for (int i = 0; i + 3 < boxes.size(); i += 4) list.push_back({boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]});
    OpenBoard& board = open(list, device);
    EditAllRibbon& all = *board.allRibbon();
    // The label lies inside a larger canvas, so its corner is taken off each coordinate before
    // comparing with the table.
    const QRectF label = board.templateViewModel()->getLabelBgRect();
    using namespace EditAllRibbonLayer;
    const QMap<QString, void (*)(EditAllRibbon&, const QList<qint64>&)> commands{{"left", &moveToLeft},
                                                                                 {"right", &moveToRight},
                                                                                 {"top", &moveToTop},
                                                                                 {"bottom", &moveToBottom},
                                                                                 {"hcenter", &moveToHorizontalCenter},
                                                                                 {"vcenter", &moveToVerticalCenter},
                                                                                 {"hdivide", &horizontalDivideLayer},
                                                                                 {"vdivide", &verticalDivideLayer}};
    const int nodes = board.record()->state().size();
    commands[command](all, tags);
    clock_->advance(1);
    for (int i = 0; i < list.size(); ++i) {
      const EditRibbonLocationModel g = all.getTapRibbon(i)->location().state();
      QCOMPARE(g.x - label.left(), expected[2 * i]);
      QCOMPARE(g.y - label.top(), expected[2 * i + 1]);
    }
    QCOMPARE(board.record()->state().size(), nodes + 1);
    EditGlobalScope::instance().setPrinterModels(nullptr);
  }

  // One element against a printer with margins: the printable area's edges.
  void oneElementEdgesUsePrintableMargins() {
    MarginPrinters printers;
    EditGlobalScope::instance().setPrinterModels(&printers);
    OpenBoard& board = open({{50, 20, 40, 10}}, "M1");
    const QRectF p = board.templateViewModel()->getEffectivePrintingRect();
    // With zero margins the printable area and the label would share these edges, and the checks
    // below could not tell them apart.
    QVERIFY(p.left() > 0 && p.top() > 0);
    const QRectF label = board.templateViewModel()->getLabelBgRect();
    EditAllRibbon& list = *board.allRibbon();
    EditAllRibbonLayer::moveToLeft(list, {0});
    QCOMPARE(list.getTapRibbon(0)->location().state().x, label.left() + p.left());
    EditAllRibbonLayer::moveToRight(list, {0});
    // The left margin serves for the right side too, the two being equal; 40 is the element's
    // width. Each move starts where the last one left the element.
    QCOMPARE(list.getTapRibbon(0)->location().state().x, label.right() - p.left() - 40);
    EditAllRibbonLayer::moveToTop(list, {0});
    QCOMPARE(list.getTapRibbon(0)->location().state().y, label.top() + p.top());
    EditAllRibbonLayer::moveToBottom(list, {0});
    QCOMPARE(list.getTapRibbon(0)->location().state().y, label.bottom() - p.top() - 10);
    EditGlobalScope::instance().setPrinterModels(nullptr);
  }

  void centreOfOneUsesTheCanvas() {
    OpenBoard& board = open({{10, 10, 40, 20}});
    EditAllRibbonLayer::moveToHorizontalCenter(*board.allRibbon(), {0});
    EditAllRibbonLayer::moveToVerticalCenter(*board.allRibbon(), {0});
    // The canvas is square, so its width serves both axes. The label's corner does not enter,
    // because a lone element is centred on the canvas in the canvas's own coordinates.
    const double side = board.templateViewModel()->getLabelBoardExpansionUISize().width();
    const EditRibbonLocationModel g = board.allRibbon()->getTapRibbon(0)->location().state();
    QCOMPARE(g.x, (side - 40) / 2);
    QCOMPARE(g.y, (side - 20) / 2);
  }

  // A turned element aligns by its turned box.
  void turnedElementAlignsByItsBoardBox() {
    OpenBoard& board = open({{40, 40, 80, 16}});
    EditAllRibbon& list = *board.allRibbon();
    list.rotateRibbon({0}, 90);
    const EditRibbonLocationModel turned = list.getTapRibbon(0)->location().state();
    // After a quarter turn the stored box of 80 by 16 is 16 wide, so aligning right must leave 16
    // dots and not 80.
    QCOMPARE(turned.width, 16.0);
    EditAllRibbonLayer::moveToRight(list, {0});
    const QRectF label = board.templateViewModel()->getLabelBgRect();
    QCOMPARE(list.getTapRibbon(0)->location().state().x, label.right() - 16);
  }

  // Real clicks on the layer toolbar: enabled with 1+ (distribution 3+),
  // grey when not; each button uses the selection of its build.
  void toolbar() {
    OpenBoard& board = open({{0, 0, 10, 10}, {20, 5, 10, 10}, {100, 9, 10, 10}});
    std::unique_ptr<LayerToolWidget> bar(EditorChromeParts::getRibbonLayerToolWidget(board));
    bar->resize(bar->width(), 700);
    bar->show();
    // Looked up again on each call, because a changed selection may have replaced the buttons.
    auto button = [&](const char* key) { return child<LayerBtnWidget>(bar.get(), QStringLiteral("layer:") + key); };
    QCOMPARE(bar->findChildren<LayerBtnWidget*>().size(), 12);
    const int nodes = board.record()->state().size();
    QVERIFY(!button("eidtor_alignLeft")->showsHighlight());
    click(button("eidtor_alignLeft"));
    clock_->advance(1);
    QCOMPARE(board.record()->state().size(), nodes);  // disabled: nothing ran
    selectTags(board, {0, 1});
    QCOMPARE(button("eidtor_alignTop")->tooltipText(), QStringLiteral("Align Top"));
    // With two selected this click must do nothing; the single new step counted below then belongs
    // to Align Top.
    click(button("eidtor_distributeHorizontally"));  // needs three
    click(button("eidtor_alignTop"));
    clock_->advance(1);
    QCOMPARE(board.allRibbon()->getTapRibbon(1)->location().state().y,
             board.allRibbon()->getTapRibbon(0)->location().state().y);
    QCOMPARE(board.record()->state().size(), nodes + 1);
    // A third element enables the button. With x at 0, 20 and 100 the 80 free dots make two gaps
    // of 40, so the middle one goes to 50, as in the table.
    selectTags(board, {0, 1, 2});
    click(button("eidtor_distributeHorizontally"));
    clock_->advance(1);
    const QRectF label = board.templateViewModel()->getLabelBgRect();
    QCOMPARE(board.allRibbon()->getTapRibbon(1)->location().state().x - label.left(), 50.0);
  }

 private:
  OpenBoard& open(const QList<Box>& boxes, const QString& device = "P1") {
    QList<EditRibbonBaseModel> wrappers;
    for (int i = 0; i < boxes.size(); ++i)
      wrappers << textAt(boxes[i].x / 8, boxes[i].y / 8, boxes[i].w / 8, boxes[i].h / 8, i);
    TemplateModel t = labelTemplate(wrappers);
    t.device = device;
    editorBoards().addEditorModel(t);
    OpenBoard* b = editorBoards().currentBoard();
    // Tags follow the list: 0, 1, 2 ...
    for (int i = 0; i < boxes.size(); ++i) Q_ASSERT(b->allRibbon()->getTapRibbon(i));
    return *b;
  }
};

ZANTRO_TEST(LayerCommandsTest)
#include "test_layer_commands.moc"
