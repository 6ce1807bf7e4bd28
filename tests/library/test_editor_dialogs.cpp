// The library's dialogs as the editor's top bar opens them, in the program
// window with real clicks: the template settings with a paper change
// resize the open board, and save-as stores a new template under the name
// typed into the name dialog.
#include "app/controls/input_num_widget.h"
#include "app/controls/qty_number.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_input_fields.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/library/custom_label_dialog.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/library/new_label_services.h"
#include "app/pages/library/save_name_dialog.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "new_label_fixture.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace libtest;
using libtest_labeldialog::clickCard;
using libtest_labeldialog::DialogParts;

// Named (not file-local): the tests' lambdas capture it.
namespace libtest_editor {

// The program's view with the library's editor dialogs installed and one
// template open on a board.
struct EditorWindow {
  DialogParts parts;
  AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
  MyApp view{&scope};
  LibraryEditorDialogs dialogs{*parts.ref};
  EditGlobalScope& global = EditGlobalScope::instance();

  explicit EditorWindow(const TemplateModel& t) {
    editorServices().setLibrary(&dialogs);
    view.resize(1530, 920);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs);
    editorBoards(global).addEditorModel(t);
    global.homeSwitch().showHome(false);
    QCoreApplication::processEvents();
  }
  ~EditorWindow() { editorServices().setLibrary(nullptr); }
  OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  DialogLayer* layer() const { return DialogLayer::instance(); }
  TopToolWidget* top() const {
    const QList<TopToolWidget*> bars = view.editorArea()->findChildren<TopToolWidget*>();
    for (TopToolWidget* b : bars)
      if (b->isVisible()) return b;
    return nullptr;
  }
  template <class T>
  T* openDialog(const char* tag) const {
    QWidget* frame = nullptr;
    if (!QTest::qWaitFor([&] { return (frame = layer()->openContent(QString::fromLatin1(tag))) != nullptr; }, 5000))
      return nullptr;
    return frame->findChild<T*>();
  }
  bool settled() const {
    return QTest::qWaitFor([&] { return ztest::layerSettled(*layer()); }, 10000);
  }
};

int darkPixels(const QPixmap& p) {
  const QImage image = p.toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixelColor(x, y).alpha() > 128 && image.pixelColor(x, y).lightness() < 80;
  return n;
}

}  // namespace libtest_editor
using libtest_editor::darkPixels;
using libtest_editor::EditorWindow;

class EditorDialogsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  EditorDialogsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void init() { startScope(); }
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Template settings of a 40 x 30 custom-size board: the width typed as
  // 60, then the paper changed to the catalogue's "Coded" label, which
  // brings its own 50 x 25 and paper code (the dialog turns to the
  // fixed-size form with one arrow); Save resizes the board to 50 x 25,
  // keeps its name, gap and elements and takes no undo step.
  void settingsWithPaperChangeResizeTheBoard() {
    TemplateModel t = estest::labelTemplate({estest::textAt(10, 5, 10, 3, 0)}, 40, 30);
    t.name = QStringLiteral("Shelf");
    t.paperCode = QStringLiteral("Customize");
    EditorWindow w(t);
    OpenBoard& board = w.board();
    const TemplateModel before = board.getLastState();
    const int steps = board.record()->state().size();
    QVERIFY(w.top());
    QWidget* settings = w.top()->findChild<QWidget*>("top:eidtor_toolLabeSet");
    QVERIFY(settings);
    QTest::mouseClick(settings, Qt::LeftButton);
    auto* dialog = w.openDialog<NewCustomLabelDialog>(kTemplateSettingsTag);
    QVERIFY(dialog);
    QCOMPARE(dialog->titleKey(), QStringLiteral("editor_templateSetting"));
    QVERIFY(!dialog->isFixedSize());
    QVERIFY(w.settled());
    QDir().mkpath("/work/shots/lib2");
    w.layer()->openContent(kTemplateSettingsTag)->grab().save("/work/shots/lib2/custom_label_settings.png");

    QLineEdit* width = dialog->widthInput()->qty()->field();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("60"));
    QCOMPARE(dialog->workingCopy().width, 60.0);
    QCOMPARE(board.getLastState().width, 40.0);  // nothing reaches the board before Save

    QTest::mouseClick(dialog->findChild<QWidget*>("customLabelChangePaper"), Qt::LeftButton);
    auto* chooser = w.openDialog<SystemLabel>(kPaperCodeSelectTag);
    QVERIFY(chooser);
    QVERIFY(advanceUntil([&] { return chooser->grid()->cellCount() == 3; }));
    clickCard(chooser->grid(), 2);
    QVERIFY(advanceUntil([&] { return !w.layer()->isOpen(kPaperCodeSelectTag); }));
    QCOMPARE(dialog->workingCopy().paperCode, QStringLiteral("K8"));
    QCOMPARE(dialog->workingCopy().width, 50.0);
    QCOMPARE(dialog->workingCopy().height, 25.0);
    QCOMPARE(dialog->workingCopy().name, QStringLiteral("Shelf"));
    QVERIFY(dialog->isFixedSize());
    QVERIFY(!dialog->widthInput());
    auto* arrow = dialog->findChild<QLabel*>("customLabelArrow");
    QVERIFY(arrow);
    QVERIFY(darkPixels(arrow->pixmap()) > 15);
    QCOMPARE(arrow->pixmap().deviceIndependentSize().toSize(), QSize(qRound(uiRatio(20)), qRound(uiRatio(20))));
    QVERIFY(w.settled());
    w.layer()->openContent(kTemplateSettingsTag)->grab().save("/work/shots/lib2/custom_label_settings_fixed.png");

    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(advanceUntil([&] { return !w.layer()->isOpen(kTemplateSettingsTag); }));
    const TemplateModel after = board.getLastState();
    QCOMPARE(after.width, 50.0);
    QCOMPARE(after.height, 25.0);
    QCOMPARE(after.paperCode, QStringLiteral("K8"));
    QCOMPARE(after.name, QStringLiteral("Shelf"));
    QCOMPARE(after.gap, before.gap);
    QCOMPARE(after.localUUID, before.localUUID);
    QCOMPARE(boardWrappers(board).size(), qsizetype(1));
    const QRectF label = board.templateViewModel()->getLabelBgRect();
    QCOMPARE(label.width() / label.height(), 2.0);
    QVERIFY(board.record()->isDirty());
    clock_->advance(1);
    QCOMPARE(board.record()->state().size(), steps);
  }

  // Save as from the hover menu: the name dialog shows the template's
  // name; the typed name is stored as a second template, which the board
  // now shows.
  void saveAsStoresTheTypedName() {
    EditorWindow w(estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)}));
    OpenBoard& board = w.board();
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    const QString oldId = board.id();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.top()->findChild<QWidget*>("saveAsMenuArea"), &enter);
    QVERIFY(w.top()->saveAsMenu() && w.top()->saveAsMenu()->isVisible());
    QAction* entry = w.top()->saveAsMenu()->findChild<QAction*>("saveAsNewTemplate");
    QVERIFY(entry);
    QTest::mouseClick(w.top()->saveAsMenu(), Qt::LeftButton, {}, w.top()->saveAsMenu()->actionGeometry(entry).center());
    auto* name = w.openDialog<SaveNewNameDialog>(kSaveNewNameTag);
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("label"));
    QLineEdit* input = name->field()->input();
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("Shelf copy"));
    QTest::mouseClick(name->findChild<AppButton*>(kSaveNewNameOkName), Qt::LeftButton);
    QVERIFY(advanceUntil([&] { return !w.layer()->isOpen(kSaveNewNameTag); }));
    TempBoxes::settle();
    QStringList names;
    for (const TemplateModel& s : w.parts.boxes.kesto().getAllTemplateModel()) names << s.name;
    names.sort();
    QCOMPARE(names, (QStringList{"Shelf copy", "label"}));
    OpenBoard* current = editorBoards(w.global).currentBoard();
    QVERIFY(current && current->id() != oldId);
    QCOMPARE(current->getLastState().name, QStringLiteral("Shelf copy"));
  }
};

ZANTRO_TEST(EditorDialogsTest)
#include "test_editor_dialogs.moc"
