#include "app/model/model_make_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_top_label_list.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "edit_state/edit_state_fixture.h"
#include "home/home_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using hometest::HomeRecorder;

namespace hometabs {
// The application view on stored boxes, at the design page's size.
struct TabWindow {
  estest::TempBoxes boxes;
  HomeRecorder rec;
  AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
  MyApp view{&scope, rec.services()};
  EditGlobalScope& edit = EditGlobalScope::instance();

  TabWindow() {
    view.resize(1530, 920);
    view.show();
    view.activateWindow();
    (void)QTest::qWaitForWindowActive(&view, ::ztest::kWaitMs);
  }
  HomeTopLabelListWidget* strip() const { return view.home()->topLabelList(); }
  QList<HomeLabelTab*> tabs() const {
    QCoreApplication::processEvents();
    return strip()->tabs();
  }
  QString open(const QString& name) {
    TemplateModel t = makeTemplateModel(name);
    t.ribbonData = ribbonDataText({makeBaseTextModel(QStringLiteral("a"))});
    editorBoards(edit).addEditorModel(t);
    QCoreApplication::processEvents();
    return editorBoards(edit).state();
  }
  static void click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    QCoreApplication::processEvents();
  }
  // Which tabs are white and which separators show.
  QString looks() const {
    QString out;
    for (HomeLabelTab* tab : tabs())
      out += QString(tab->bodyColor() == QColor(Qt::white) ? u'W' : u'g') +
             QString(tab->separatorColor().alpha() == 0 ? u'-' : u'|');
    return out;
  }
};
}  // namespace hometabs

using hometabs::TabWindow;

// The strip with real clicks and keys on the offscreen screen.
class HomeTabStripTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeTabStripTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void emptyStripShowsLogoAndAdd() {
    TabWindow w;
    QVERIFY(w.tabs().isEmpty());
    QCOMPARE(w.strip()->logo()->geometry(), QRect(0, 0, 270, 45));
    QCOMPARE(w.strip()->addButton()->geometry(), QRect(270, 0, 45, 45));
    TabWindow::click(w.strip()->addButton());
    QCOMPARE(w.rec.newLabelDialogs, 1);
  }

  void tabsFollowTheBoards() {
    TabWindow w;
    const QString first = w.open(QStringLiteral("first"));
    const QString second = w.open(QStringLiteral("second"));
    QList<HomeLabelTab*> tabs = w.tabs();
    QCOMPARE(tabs.size(), 2);
    // Opening order; each tab 239.4 wide from the logo's edge.
    QCOMPARE(tabs[0]->localUUID(), first);
    QCOMPARE(tabs[1]->localUUID(), second);
    QCOMPARE(tabs[0]->geometry(), QRect(270, 0, 239, 45));
    QCOMPARE(tabs[1]->x(), qRound(270 + 239.4));
    QCOMPARE(w.strip()->addButton()->x(), qRound(270 + 2 * 239.4));
    // Home content shown: no tab white, every separator grey.
    QVERIFY(!w.view.showsEditor());
    QCOMPARE(w.looks(), QStringLiteral("g|g|"));

    // A click on the first tab shows its board, which takes the keys.
    TabWindow::click(tabs[0]);
    QVERIFY(w.view.showsEditor());
    QCOMPARE(editorBoards(w.edit).state(), first);
    QCOMPARE(w.looks(), QStringLiteral("W-g|"));
    OpenBoard* board = editorBoards(w.edit).currentBoard();
    QCOMPARE(board->id(), first);
    QSignalSpy saved(board, &OpenBoard::saveFinished);
    QTRY_VERIFY(QApplication::focusWidget());
    QVERIFY(w.view.editorArea()->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == static_cast<QWidget*>(w.view.editorArea()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(estest::advanceUntil([&] { return saved.count() == 1; }));
    QCOMPARE(saved[0][0].toBool(), true);

    // The logo brings the home content back, the boards kept.
    TabWindow::click(w.strip()->logo());
    QVERIFY(!w.view.showsEditor());
    QCOMPARE(editorBoards(w.edit).openBoards().size(), 2);
    QCOMPARE(w.looks(), QStringLiteral("g|g|"));
  }

  // Closing a tab that is not on screen leaves the shown board there; the
  // close button does not choose its tab.
  void closingAnotherTabKeepsTheBoard() {
    TabWindow w;
    const QString first = w.open(QStringLiteral("first"));
    const QString second = w.open(QStringLiteral("second"));
    const QString third = w.open(QStringLiteral("third"));
    TabWindow::click(w.tabs()[0]);
    QCOMPARE(editorBoards(w.edit).state(), first);
    TabWindow::click(w.tabs()[1]->closeButton());
    clock_->advance(1000);
    QList<HomeLabelTab*> tabs = w.tabs();
    QCOMPARE(tabs.size(), 2);
    QCOMPARE(tabs[0]->localUUID(), first);
    QCOMPARE(tabs[1]->localUUID(), third);
    QCOMPARE(editorBoards(w.edit).state(), first);
    QVERIFY(w.view.showsEditor());
    QCOMPARE(w.looks(), QStringLiteral("W-g|"));
    // Closing the last two brings the home content back.
    TabWindow::click(w.tabs()[1]->closeButton());
    clock_->advance(1000);
    TabWindow::click(w.tabs()[0]->closeButton());
    clock_->advance(1000);
    QVERIFY(w.tabs().isEmpty());
    QVERIFY(!w.view.showsEditor());
    Q_UNUSED(second);
  }

  // A long name ends in an ellipsis; the tooltip has it whole.
  void longNameIsCut() {
    TabWindow w;
    const QString name = QStringLiteral("A label name much longer than any tab could ever hold");
    w.open(name);
    HomeLabelTab* tab = w.tabs().value(0);
    QVERIFY(tab);
    QVERIFY(tab->shownName().endsWith(QChar(0x2026)));
    QVERIFY(tab->shownName().size() < name.size());
    QCOMPARE(tab->toolTip(), name);
    QCOMPARE(tab->nameRect().width(), 0.6 * tab->width());
  }
};

ZANTRO_TEST(HomeTabStripTest)
#include "test_home_tabs.moc"
