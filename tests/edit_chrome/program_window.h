#pragma once
// The program's own root view with one template open, for tests that drive
// the editor through real input events on the real window.
#include "app/core/app_timer.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "edit_state/edit_state_fixture.h"

#include <QTest>

namespace areatest {

// The root view at the size of a small desktop window, one template open.
struct ProgramWindow {
  AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
  MyApp view{&scope};
  EditGlobalScope& global = EditGlobalScope::instance();

  explicit ProgramWindow(const TemplateModel& t) {
    view.resize(1530, 920);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs);
    editorBoards(global).addEditorModel(t);
    global.homeSwitch().showHome(false);
    QCoreApplication::processEvents();
  }
  ::OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  EditAllRibbon& list() const { return *board().allRibbon(); }
  OpenBoardStack* stack() const { return view.editorArea()->findChild<OpenBoardStack*>(); }
  board::BoardPage* page() const { return stack()->pageOf(&board()); }
  board::BoardCanvas* canvas() const { return page()->canvas(); }
  template <class T>
  T* only() const {
    const QList<T*> found = page()->findChildren<T*>();
    return found.size() == 1 ? found.first() : nullptr;
  }
  // A real click on the element's centre, then the board's press decision.
  void clickElement(qint64 tag) const {
    const QPoint at = canvas()->toWidget(list().getTapRibbon(tag)->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at);
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) const { QTest::keyClick(view.editorArea(), k, m); }
  // Board dots from the label's top-left corner.
  QPointF offset(qint64 tag) const {
    return list().getTapRibbon(tag)->location().state().getRect().topLeft() -
           board().templateViewModel()->getLabelBgRect().topLeft();
  }
};

}  // namespace areatest
