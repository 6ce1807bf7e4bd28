#include "app/model/model_make_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_boards.h"
#include "app/core/app_colors.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_right_column.h"
#include "app/pages/home/home_top_label_list.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "home/home_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTest>

// The application view's home page at the design size; with
// ZANTRO_GALLERY_DIR set the frames are saved there.
class HomeScreenTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeScreenTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  static void save(const QImage& image, const QString& name) {
    if (!qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) return;
    QVERIFY(image.save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath(name)));
  }

 private slots:
  void signedOutWithTwoBoards() {
    hometest::HomeRecorder rec;
    AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
    MyApp view(&scope, rec.services());
    view.resize(1530, 920);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    QImage frame = view.grab().toImage();
    // Strip, menu gradient, centre grey, column grey, the white user panel.
    QCOMPARE(frame.pixelColor(5, 5), menuStartColor);
    QCOMPARE(frame.pixelColor(600, 20), kTabBarBg);
    QCOMPARE(frame.pixelColor(1530 - 5, 600), kColorGreyF8F8F8);
    const QRect panel(view.home()->rightColumn()->userPanel()->mapTo(&view, QPoint(0, 0)),
                      view.home()->rightColumn()->userPanel()->size());
    QCOMPARE(panel, QRect(1530 - 300 + 15, 45 + 20, 270, 236));
    QCOMPARE(frame.pixelColor(panel.left() + 10, panel.bottom() - 10), QColor(Qt::white));
    save(frame, QStringLiteral("home-signed-out.png"));

    EditGlobalScope& edit = EditGlobalScope::instance();
    for (const char* name : {"Shipping label", "Price tag 40 x 30"}) {
      TemplateModel t = makeTemplateModel(QString::fromLatin1(name));
      t.ribbonData = ribbonDataText({makeBaseTextModel(QStringLiteral("Hello"))});
      edit.boards().addEditorModel(t);
    }
    QCoreApplication::processEvents();
    QTest::mouseClick(view.home()->topLabelList()->tabs().value(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(view.showsEditor());
    save(view.grab().toImage(), QStringLiteral("home-two-boards.png"));
    QTest::mouseClick(view.home()->topLabelList()->logo(), Qt::LeftButton);
    QCoreApplication::processEvents();
    save(view.grab().toImage(), QStringLiteral("home-two-boards-home.png"));
  }
};

ZANTRO_TEST(HomeScreenTest)
#include "test_home_screen.moc"
