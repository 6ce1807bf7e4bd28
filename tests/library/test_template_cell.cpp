/*
 * Puts template cells into a test window and checks what they draw and report, then checks the
 * arithmetic of the grid that holds them. Each cell is built from a TemplateCellArgs by shownCell
 * and shown inside the window's root widget. Input goes through the window or the open menu, and
 * results come back through the onMenuTap callback, the cell's preview getters or a grabbed image.
 * Menus and previews appear with a delay, so the tests wait for a state before they read it.
 */
#include "app/controls/text_localize.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/library/template_cell.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QMenu>
#include <QTemporaryDir>

namespace {

// The cell is a child of the window's root, so its pointer is good only while the window lives and
// its geometry is in root coordinates. Cells are not removed between calls: a later one with the
// same size covers the earlier one and takes the clicks.
TemplateCell* shownCell(ztest::LayerWindow& window, TemplateCellArgs args, QSize size = {240, 300}) {
  auto* cell = new TemplateCell(std::move(args), window.root.get());
  cell->setGeometry(QRect(QPoint(20, 20), size));
  cell->show();
  return cell;
}

}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once for each row.
class TemplateCellTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeLine_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    // Width and height are given in millimetres whatever the unit. 50.8 / 25.4 = 2 and 25.4 / 25.4
    // = 1, and a whole result is written without a decimal point.
    QTest::newRow("inch whole") << 50.8 << 25.4 << int(MeasurementUnitsEnum::inch) << "2 x 1 inch";
    // 40 / 25.4 = 1.57 and 30 / 25.4 = 1.18, so the expected text shows rounding to one decimal.
    QTest::newRow("inch decimal") << 40.0 << 30.0 << int(MeasurementUnitsEnum::inch) << "1.6 x 1.2 inch";
    QTest::newRow("mm") << 40.0 << 30.5 << int(MeasurementUnitsEnum::mm) << "40 x 30.5 mm";
  }
  void sizeLine() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(int, unit);
    QFETCH(QString, text);
    ztest::LayerWindow window;
    TemplateCell* cell = shownCell(window, {.name = "n", .height = h, .width = w, .unit = MeasurementUnitsEnum(unit)});
    QCOMPARE(cell->sizeText(), text);
    // The run's unit is millimetres.
    QCOMPARE(TemplateCell({.name = "n", .height = h, .width = w}).sizeText(),
             templateCellSizeText(w, h, MeasurementUnitsEnum::mm));
  }

  // Right clicks through the window, as the pointer gives them: each entry
  // reaches onMenuTap with its kind, entries in list order and titled in
  // the current language.
  void rightClickMenu() {
    // There is no entry here for makeSystem, so its title, expected below in Chinese, cannot come
    // from these three texts.
    ztest::ScopedCatalog catalog({{"templateCellMenuType_edit", "Edit"},
                                  {"templateCellMenuType_delete", "Delete"},
                                  {"templateCellMenuType_down", "Download"}});
    ztest::LayerWindow window;
    QList<TemplateCellMenuType> tapped;
    const QList<TemplateCellMenuType> entries{TemplateCellMenuType::downAsLocal, TemplateCellMenuType::edit,
                                              TemplateCellMenuType::makeSystem, TemplateCellMenuType::remove};
    TemplateCell* cell = shownCell(window, {.name = "n",
                                            .height = 30,
                                            .width = 40,
                                            .onMenuTap = [&](TemplateCellMenuType t) { tapped << t; },
                                            .rightMenuTitleList = entries});
    for (int i = 0; i < entries.size(); ++i) {
      // The cell starts at (20, 20), so this point lies outside it. A tap reported from here would
      // spoil the final comparison with entries.
      window.click(QPoint(0, 0));  // nothing
      // The click is sent to the native window, not to the cell, so Qt has to find the widget
      // under the point itself. That works with cell->geometry() because the cell is a direct
      // child of the root.
      QTest::mouseClick(window.root->windowHandle(), Qt::RightButton, {}, cell->geometry().center());
      // openMenu() is tested for null before its visibility is asked. Choosing an entry closes the
      // menu, so each round opens it again and fetches the pointer anew.
      QVERIFY(QTest::qWaitFor([&] { return cell->openMenu() && cell->openMenu()->isVisible(); }, ::ztest::kWaitMs));
      QMenu* menu = cell->openMenu();
      const QList<QAction*> actions = menu->actions();
      QCOMPARE(actions.size(), entries.size());
      if (i == 0) {
        QStringList titles;
        for (QAction* a : actions) titles << a->text();
        QCOMPARE(titles, QStringList({"Download", "Edit", "生成系统模板", "Delete"}));
      }
      // actionGeometry() is in the menu's own coordinates, hence the click goes to the menu and
      // not to the window.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[i]).center());
      // One tap per round: after round i the list holds i + 1 kinds, so an entry that reports
      // twice or not at all fails here or in the final comparison.
      QVERIFY(QTest::qWaitFor([&] { return tapped.size() == i + 1; }, ::ztest::kWaitMs));
    }
    QVERIFY(tapped == entries);

    // No entries: an empty menu; no action: nothing is called.
    TemplateCell* bare =
        shownCell(window, {.name = "m", .height = 30, .width = 40, .rightMenuTitleList = {TemplateCellMenuType::edit}});
    // The first cell still lies underneath at the same place. The click reaches the bare one
    // because it was created later.
    QTest::mouseClick(window.root->windowHandle(), Qt::RightButton, {}, bare->geometry().center());
    QVERIFY(QTest::qWaitFor([&] { return bare->openMenu() && bare->openMenu()->isVisible(); }, ::ztest::kWaitMs));
    QTest::mouseClick(bare->openMenu(), Qt::LeftButton, {},
                      bare->openMenu()->actionGeometry(bare->openMenu()->actions()[0]).center());
    // Still the four taps from the loop: choosing an entry in a cell without a callback adds
    // nothing and does not crash.
    QCOMPARE(tapped.size(), entries.size());
  }

  void menuKinds() {
    QStringList texts;
    // Fixes both the order of kTemplateCellMenuTypes and the texts. The enumerator remove is
    // written as "delete", in the text as well as in the title key.
    for (TemplateCellMenuType t : kTemplateCellMenuTypes) texts << toString(t);
    QCOMPARE(texts,
             QStringList({"TemplateCellMenuType.share", "TemplateCellMenuType.upload", "TemplateCellMenuType.delete",
                          "TemplateCellMenuType.copy", "TemplateCellMenuType.rename",
                          "TemplateCellMenuType.uploadMulti", "TemplateCellMenuType.print", "TemplateCellMenuType.edit",
                          "TemplateCellMenuType.downAsLocal", "TemplateCellMenuType.makeSystem"}));
    QCOMPARE(menuTitle(TemplateCellMenuType::downAsLocal), QString("templateCellMenuType_down"));
    QCOMPARE(menuTitle(TemplateCellMenuType::remove), QString("templateCellMenuType_delete"));
  }

  // Which preview a cell shows, and its box: the template's proportions
  // fitted into the upper 71%, a side that is not positive as 100.
  void previewSources() {
    QTemporaryDir dir;
    const QString folder = QString(40, u'a');
    QVERIFY(QDir(dir.path()).mkpath("local/" + folder));
    QImage red(40, 30, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath("local/" + folder + "/preview.png")));
    ztest::LayerWindow window;
    struct Row {
      TemplateCellArgs args;
      TemplateCell::PreviewSource source;
      TemplateCell::PreviewState state;
    };
    // Only local exists on disk. The history row names the same folder yet must fail, which shows
    // that isHistory switches the lookup to historyDir.
    const QString local = dir.filePath("local"), history = dir.filePath("history");
    // Source says where the cell looked, state what came of it. The "outside name" path leads back
    // to the very folder that holds the picture, so its blank result is due to the form of the
    // name. The https row points at port 1 of the local machine, where no server is expected to
    // answer.
    const QList<Row> rows{
        {{.name = "folder", .height = 30, .width = 40, .localDirectoryName = folder, .templateDir = local},
         TemplateCell::PreviewSource::folder,
         TemplateCell::PreviewState::shown},
        {{.name = "history",
          .height = 30,
          .width = 40,
          .isHistory = true,
          .localDirectoryName = folder,
          .templateDir = local,
          .historyDir = history},
         TemplateCell::PreviewSource::folder,
         TemplateCell::PreviewState::failed},
        {{.name = "outside name",
          .height = 30,
          .width = 40,
          .localDirectoryName = "../local/" + folder,
          .templateDir = local},
         TemplateCell::PreviewSource::folder,
         TemplateCell::PreviewState::blank},
        {{.name = "nothing", .height = 30, .width = 40},
         TemplateCell::PreviewSource::blank,
         TemplateCell::PreviewState::blank},
        {{.name = "https", .height = 30, .width = 40, .imageUrl = "https://127.0.0.1:1/p.png"},
         TemplateCell::PreviewSource::web,
         TemplateCell::PreviewState::failed},
    };
    // Keyed by the row's name, so names must be unique; "history", "https" and "nothing" are
    // looked up again after the loop.
    QHash<QString, std::pair<QImage, QRect>> drawnAs;
    for (const Row& row : rows) {
      TemplateCell* cell = shownCell(window, row.args);
      // The web row is answered asynchronously, so the state is read only once it has left
      // loading, within ten seconds.
      QVERIFY2(QTest::qWaitFor([&] { return cell->previewState() != TemplateCell::PreviewState::loading; }, 10000),
               qPrintable(row.args.name));
      QVERIFY2(cell->previewSource() == row.source, qPrintable(row.args.name));
      QVERIFY2(cell->previewState() == row.state, qPrintable(row.args.name));
      drawnAs[row.args.name] = {cell->grab().toImage(), cell->previewRect().toRect()};
    }
    // The placeholder stands in for a preview that cannot be read: the
    // failed cell's preview area differs from the blank cell's.
    for (const QString& failed : {QStringLiteral("history"), QStringLiteral("https")}) {
      // The rows compared share one cell size and the proportions 40:30, so their preview areas
      // coincide and can be compared pixel by pixel.
      const auto& [drawn, area] = drawnAs[failed];
      const QImage& blank = drawnAs[QStringLiteral("nothing")].first;
      QCOMPARE(drawn.size(), blank.size());
      int differing = 0;
      // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
      // loops.
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) differing += drawn.pixel(x, y) != blank.pixel(x, y);
      QVERIFY2(differing > 20, qPrintable(failed));
    }

    TemplateCell* cell = shownCell(window, {.name = "zero width", .height = 30, .width = 0}, {240, 300});
    const QRectF box = cell->previewRect();
    // The width 0 counts as 100, giving 100:30. At most 240 wide, the box is at most 72 high, far
    // below the limit of 0.71 * 300 = 213.
    QVERIFY(qAbs(box.width() / box.height() - 100.0 / 30.0) < 1e-6);
    QVERIFY(box.bottom() <= 0.71 * 300 + 1e-6);
    QVERIFY(qAbs(box.center().x() - 120) < 1e-6);
    const QImage shot = cell->grab().toImage();
    QCOMPARE(shot.pixelColor(box.center().toPoint()), QColor(Qt::white));
  }

  void gridLayout_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("one") << 200.0 << 1;
    // Cells are at most 240 wide with gaps of 20: 4 * 240 + 3 * 20 = 1020 just fits. One unit more
    // needs a fifth column, and each cell shrinks to (1021 - 80) / 5 = 188.2.
    QTest::newRow("four of exactly 240") << 1020.0 << 4;
    QTest::newRow("a bit more") << 1021.0 << 5;
  }
  void gridLayout() {
    QFETCH(double, width);
    QFETCH(int, columns);
    const TemplateGridLayout& g = sliverGridDelegateWithMaxCrossAxisExtent();
    // The table's widths are in design units; uiRatio(1) converts them to the scale the layout
    // works in.
    const double unit = uiRatio(1);
    QCOMPARE(g.columns(width * unit), columns);
    const QSizeF cell = g.cellSize(width * unit);
    QVERIFY(cell.width() <= 240 * unit + 1e-6);
    // Cells and gaps together must fill the width exactly, with no remainder at the edge.
    QVERIFY(qAbs(cell.width() * columns + 20 * unit * (columns - 1) - width * unit) < 1e-6);
    QVERIFY(qAbs(cell.width() / cell.height() - 0.8) < 1e-9);
  }
};

ZANTRO_TEST(TemplateCellTest)
#include "test_template_cell.moc"
