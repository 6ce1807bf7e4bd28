/*
 * Grabs the application window at 1530 x 920 and checks chosen pixels, the user panel's rectangle
 * and some widget states, first signed out, then signed in against a cloud double. The signed-out
 * run goes from home to editor and back by clicks on a tab and the logo. The signed-in run
 * registers its pictures and replies before the window is built, then polls until they show. Both
 * add boards through the global edit scope.
 */
#include "app/controls/circular_image_widget.h"
#include "app/core/app_colors.h"
#include "app/model/model_make_tool.h"
#include "app/net/net_service.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_right_column.h"
#include "app/pages/home/home_top_label_list.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "app/store/kesto_shell_boxes.h"
#include "edit_state/edit_state_fixture.h"
#include "home/home_fixture.h"
#include "support/cloud_double.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTest>

using Json = nlohmann::ordered_json;
using ztest::CloudReply;

// The application view's home page at the design size; with
// ZANTRO_GALLERY_DIR set the frames are saved there.
class HomeScreenTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomeScreenTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  static void save(const QImage& image, const QString& name) {
    if (!qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) return;
    // The file suffix picks the image format, and the directory has to exist already. A failed
    // QVERIFY here marks the test as failed but returns only from save(), so the caller carries
    // on.
    QVERIFY(image.save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath(name)));
  }
  // A PNG of one colour with a word on it, as the double serves pictures.
  static QByteArray picture(QSize size, const QColor& colour, const QString& word) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(size.height() / 3);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, word);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from. PNG keeps colours
    // exactly, which the pixel compares in the signed-in test rely on.
    image.save(&buffer, "PNG");
    return bytes;
  }

 private slots:
  void signedOutWithTwoBoards() {
    hometest::HomeRecorder rec;
    AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
    MyApp view(&scope, rec.services());
    view.resize(1530, 920);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs));
    QCoreApplication::processEvents();
    // Pixel positions below are used as widget positions, which holds while the device pixel ratio
    // is 1.
    QImage frame = view.grab().toImage();
    // Strip, menu gradient, centre grey, column grey, the white user panel.
    QCOMPARE(frame.pixelColor(5, 5), menuStartColor);
    QCOMPARE(frame.pixelColor(600, 20), kTabBarBg);
    QCOMPARE(frame.pixelColor(1530 - 5, 600), kColorGreyF8F8F8);
    const QRect panel(view.home()->rightColumn()->userPanel()->mapTo(&view, QPoint(0, 0)),
                      view.home()->rightColumn()->userPanel()->size());
    // The right column is 300 wide and the strip 45 high; insets of 15 and 20 put the panel at x
    // 1530 - 300 + 15 = 1245 and y 65. Its width of 270 ends at 1515, which leaves 15 on the right
    // too.
    QCOMPARE(panel, QRect(1530 - 300 + 15, 45 + 20, 270, 236));
    QCOMPARE(frame.pixelColor(panel.left() + 10, panel.bottom() - 10), QColor(Qt::white));
    save(frame, QStringLiteral("home-signed-out.png"));

    EditGlobalScope& edit = EditGlobalScope::instance();
    for (const char* name : {"Shipping label", "Price tag 40 x 30"}) {
      TemplateModel t = makeTemplateModel(QString::fromLatin1(name));
      t.ribbonData = ribbonDataText({makeBaseTextModel(QStringLiteral("Hello"))});
      editorBoards(edit).addEditorModel(t);
    }
    QCoreApplication::processEvents();
    // Opening boards leaves the home content up, so this click is what brings in the editor. Index
    // 1 is the board opened second.
    QTest::mouseClick(view.home()->topLabelList()->tabs().value(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(view.showsEditor());
    save(view.grab().toImage(), QStringLiteral("home-two-boards.png"));
    QTest::mouseClick(view.home()->topLabelList()->logo(), Qt::LeftButton);
    QCoreApplication::processEvents();
    save(view.grab().toImage(), QStringLiteral("home-two-boards-home.png"));
  }

  // Signed in against the double: the stored user's avatar, nickname and
  // designer mark; the chosen model's three banners; two boards open with
  // the home shown, then the carousel one step on.
  void signedInWithBanners() {
    ztest::CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    estest::TempBoxes boxes;
    KestoUserModelBox userBox(boxes.kesto());
    KestoKeyValueStore keyValues(boxes.kesto());
    UserInfoViewModel user(net, userBox);
    QObject owner;
    PrintServices* printing = installPrintServices(boxes.kesto(), &owner, PrintServiceParts{});
    PrinterInfoModel model;
    model.deviceName = QStringLiteral("ZL-200");
    // With no model chosen the printer picker opens 500 ms after the start, and the 4000 ms step
    // below would bring it up over the carousel.
    printing->selectPrinter().update(model, false);

    const QList<QColor> colours{QColor(0x2E, 0x86, 0xDE), QColor(0xE6, 0x7E, 0x22), QColor(0x27, 0xAE, 0x60)};
    Json banners = Json::array();
    for (int i = 0; i < 3; ++i) {
      const QString path = QStringLiteral("/banner%1.png").arg(i + 1);
      cloud.on(
          "GET", path,
          CloudReply::raw(picture({540, 200}, colours[i], QStringLiteral("Banner %1").arg(i + 1)), 200, "image/png"));
      // For i = 0 this pairs id 1 with /banner1.png and colours[0]. The pixel checks below expect
      // the carousel to keep this order.
      banners.push_back({{"id", i + 1}, {"image", (cloud.baseUrl() + path).toStdString()}});
    }
    cloud.on("POST", QStringLiteral("/api/banner/list"), CloudReply::envelope(200, {}, banners));
    cloud.on("GET", QStringLiteral("/avatar.png"),
             CloudReply::raw(picture({150, 150}, QColor(0x8E, 0x44, 0xAD), "A"), 200, "image/png"));
    // One record serves as the stored user and as the server's reply, so both agree whichever the
    // panel shows. With emailVerification at 1 no reminder dialog comes up over the picture.
    const Json record{{"id", 42},
                      {"nickname", "Ann Example"},
                      {"email", "ann@example.com"},
                      {"emailVerification", 1},
                      {"isDesigner", 1},
                      {"avatar", (cloud.baseUrl() + QStringLiteral("/avatar.png")).toStdString()}};
    cloud.on("GET", QStringLiteral("/api/user/getUserInfo"), CloudReply::envelope(200, {}, record));
    UserModel stored = UserModel::fromJson(record);
    stored.accessToken = QStringLiteral("token");
    user.updateModel(stored);

    AppScope scope{&keyValues, [] { return QLocale(QStringLiteral("en_US")); }};
    scope.setUserInfo(&user);
    HomeServices services =
        makeHomeServices({.printing = printing, .net = &net, .user = &user, .keyValues = &keyValues});
    services.versionCheck = {};  // no update dialog over the picture
    auto view = std::make_unique<MyApp>(&scope, std::move(services));
    view->resize(1530, 920);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get(), ::ztest::kWaitMs));
    EditGlobalScope& edit = EditGlobalScope::instance();
    for (const char* name : {"Shipping label", "Price tag 40 x 30"}) {
      TemplateModel t = makeTemplateModel(QString::fromLatin1(name));
      t.ribbonData = ribbonDataText({makeBaseTextModel(QStringLiteral("Hello"))});
      editorBoards(edit).addEditorModel(t);
    }
    edit.homeSwitch().showHome(true);

    HomeRightColumn* column = view->home()->rightColumn();
    QTRY_COMPARE(column->carousel()->banners().size(), qsizetype(3));
    QCOMPARE(column->userPanel()->avatar()->source(), CircularImageWidget::Source::network);
    QVERIFY(column->userPanel()->designerMark());
    // A point of plain colour at rest, left of the word on each banner: a
    // point on the word's edge matched only a frame grabbed mid-slide, which
    // a loaded machine may never grab.
    const QWidget* c = column->carousel();
    const QPoint plain = c->mapTo(view.get(), QPoint(c->width() / 10, c->height() / 2));
    QTRY_COMPARE(view->grab().toImage().pixelColor(plain), colours[0]);
    const QWidget* avatar = column->userPanel()->avatar();
    // A quarter of the height below the centre misses the letter: at the picture's scale that is
    // about row 112 of 150, while the 50-pixel A is centred near row 75.
    const QPoint face = avatar->mapTo(view.get(), avatar->rect().center() + QPoint(0, avatar->height() / 4));
    QTRY_COMPARE(view->grab().toImage().pixelColor(face), QColor(0x8E, 0x44, 0xAD));
    save(view->grab().toImage(), QStringLiteral("home-signed-in.png"));

    // The carousel steps by the virtual clock, so the test does not wait four real seconds. The
    // first colour was seen before this, so the second one proves a step.
    clock_->advance(4000);
    QTRY_COMPARE(view->grab().toImage().pixelColor(plain), colours[1]);
    save(view->grab().toImage(), QStringLiteral("home-signed-in-banner-2.png"));
    // The window goes first; the wait then lets replies still under way end while the client and
    // the double exist.
    view.reset();
    QTest::qWait(100);
  }
};

ZANTRO_TEST(HomeScreenTest)
#include "test_home_screen.moc"
