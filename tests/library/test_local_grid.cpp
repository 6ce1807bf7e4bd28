// The local grid over a list longer than one piece: its cells are built a
// piece per turn after the grid first shows. Once loading ends the grid is
// whole, in the list's order, each cell with its own template's preview; it
// never says "No Templates Available" while the list is on its way; and a
// template changed or removed while the cells are still being built shows
// as it now is.
#include "app/controls/paged_grid.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_grids.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "upload_fixture.h"

#include <QTimer>
#include <functional>
#include <optional>

using namespace libtest;

// Named (not file-local): the tests' lambdas capture it.
namespace libtest_local_grid {

constexpr int kTemplates = 2 * PagedGrid::kCellsPerTurn + 5;

// Template i's preview colour: one of its own.
QColor previewColour(int i) { return QColor::fromHsv((i * 37) % 360, 255, 200); }

struct FillingGrid {
  UploadParts parts{false};
  QList<TemplateModel> stored;
  std::unique_ptr<ztest::LayerWindow> window;
  LocalTemplateListWidget* grid = nullptr;
  QList<PagedGrid::Shown> seen;
  QTimer watch;
  // Run once, at the first turn that finds cells; whether more were to come.
  std::function<void()> atFirstPiece;
  std::optional<bool> stillFilling;

  FillingGrid() {
    for (int i = 0; i < kTemplates; ++i) {
      TemplateModel t = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
      t.name = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
      t.updateTime = QStringLiteral("2024-01-01 00:00:%1").arg(i, 2, 10, QLatin1Char('0'));
      t.localDirectoryName = QStringLiteral("%1").arg(i + 1, 40, 16, QLatin1Char('0'));
      writeFile(parts.folderOf(t) + "/preview.png", pngOf(previewColour(i)));
      parts.boxes.kesto().addTemplateModel(t);
      stored << t;
    }
    TempBoxes::settle();
    parts.ref->local().reloadData();
  }
  // Shows the grid; every turn of the event loop notes what it shows.
  void show() {
    window = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
    grid = localTemplateListWidget(*parts.ref, 1200, window->root.get());
    grid->setFixedHeight(800);
    QObject::connect(&watch, &QTimer::timeout, [this] {
      seen << grid->grid()->shown();
      if (stillFilling || grid->grid()->cellCount() == 0) return;
      stillFilling = grid->grid()->filling();
      if (atFirstPiece) atFirstPiece();
    });
    watch.start(0);
    grid->show();
  }
  bool loaded() {
    return QTest::qWaitFor([&] { return grid->grid()->shown() == PagedGrid::Shown::cells && !grid->grid()->filling(); },
                           30000);
  }
  QStringList names() const {
    QStringList out;
    for (int i = 0; i < grid->grid()->cellCount(); ++i) out << grid->cell(i)->args().name;
    return out;
  }
  // The colour in the middle of the cell's preview once it has arrived.
  QColor previewOf(int index) {
    TemplateCell* cell = grid->cell(index);
    if (!cell || !QTest::qWaitFor([&] { return cell->previewState() != TemplateCell::PreviewState::loading; }, 10000))
      return {};
    return cell->grab().toImage().pixelColor(cell->previewRect().center().toPoint());
  }
};

// Newest first: the order the filter gives with its start value.
QStringList newestFirst(const QList<TemplateModel>& list) {
  QList<TemplateModel> sorted = list;
  std::sort(sorted.begin(), sorted.end(),
            [](const TemplateModel& a, const TemplateModel& b) { return a.updateTime > b.updateTime; });
  QStringList out;
  for (const TemplateModel& t : sorted) out << t.name;
  return out;
}

bool sameColour(const QColor& a, const QColor& b) {
  return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

}  // namespace libtest_local_grid
using namespace libtest_local_grid;

class LocalGridTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  LocalGridTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() { endScope(); }

  void wholeInOrderAfterLoading() {
    FillingGrid g;
    g.show();
    QVERIFY(g.loaded());
    g.watch.stop();
    QCOMPARE(g.names(), newestFirst(g.stored));
    // Built in pieces, never the empty box on the way.
    QVERIFY(g.seen.contains(PagedGrid::Shown::cells));
    QVERIFY(!g.seen.contains(PagedGrid::Shown::empty));
    // Each cell shows its own template's preview, the last ones too.
    for (int index : {0, PagedGrid::kCellsPerTurn, kTemplates - 1}) {
      const int stored = kTemplates - 1 - index;
      QVERIFY2(sameColour(g.previewOf(index), previewColour(stored)), qPrintable(g.names().value(index)));
    }
  }

  // Changes that land while the cells are still being built: a removed
  // template, a new preview and a new name.
  void changedWhileFilling() {
    FillingGrid g;
    const TemplateModel removed = g.stored.takeAt(kTemplates - 2);
    TemplateModel changed = g.stored.last();
    changed.name = QStringLiteral("renamed");
    g.stored.last() = changed;
    g.atFirstPiece = [&] {
      deleteLocalTemplate(g.parts.ref->services(), removed);
      writeFile(g.parts.folderOf(changed) + "/preview.png", pngOf(Qt::black));
      g.parts.boxes.kesto().updateTemplateModel(changed);
      g.parts.ref->local().reloadData();
    };
    g.show();
    QVERIFY(QTest::qWaitFor([&] { return g.stillFilling.has_value(); }, 30000));
    QVERIFY(*g.stillFilling);
    QVERIFY(g.loaded());
    QCOMPARE(g.names(), newestFirst(g.stored));
    QVERIFY(!g.names().contains(removed.name));
    // The newest template is the first cell: its new preview, not the old.
    QCOMPARE(g.names().first(), QStringLiteral("renamed"));
    QVERIFY(sameColour(g.previewOf(0), Qt::black));
  }
};

ZANTRO_TEST(LocalGridTest)
#include "test_local_grid.moc"
