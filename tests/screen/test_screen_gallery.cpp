// Every dialog, pop-up and drop-down list of the program on a real screen:
// the xcb platform against a private Xvfb (no window manager, no
// compositing). Each window is opened as the program opens it, and once its
// fade-in is over the screen's own pixels over its area must match what it
// paints. A window painted through a graphics effect, a see-through body or
// a stale picture fails here while a grab of the widget still looks right.
#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/core/key_value_store.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/model/user_model_box.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/auth/account_settings.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/frame_dialog.h"
#include "app/pages/edit/elements/image/image_material_dialog.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/print/first_select_printer.h"
#include "app/pages/setting/setting_dialog.h"
#include "app/pages/setting/version_check.h"
#include "library/new_label_fixture.h"
#include "screen/screen_match.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>

ZANTRO_TEST_ON_XVFB_SCREEN(ScreenGallery)

namespace screengallery {

// The page the windows open over: a pattern, so that a see-through window
// cannot pass for a painted one, and an anchor for the pop-ups.
class GalleryPage : public QWidget {
 public:
  GalleryPage() {
    setWindowFlag(Qt::FramelessWindowHint);
    anchor_ = new QWidget(this);
    anchor_->setGeometry(300, 200, 200, 40);
  }
  QWidget* anchor() const { return anchor_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int y = 0; y < height(); y += 40)
      for (int x = 0; x < width(); x += 40)
        p.fillRect(x, y, 40, 40, ((x + y) / 40) % 2 ? QColor(0x2E, 0x8B, 0x57) : QColor(0xF4, 0xA4, 0x60));
  }

 private:
  QWidget* anchor_;
};

class GalleryBox : public KeyValueStore {
 public:
  QHash<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values[key] = value; }
};

class GalleryUserBox : public UserModelBox {
 public:
  UserModel getUserModel() const override { return UserModel::empty(); }
  void updataUserModel(const UserModel&) override {}
  void deleteUserModel() override {}
};

// What a row's window may need; made once per row, gone after it.
struct GalleryStage {
  GalleryPage* page = nullptr;
  DialogLayer* layer = nullptr;
  libtest_labeldialog::DialogParts parts;  // printer model, library scope, loopback cloud
  GalleryBox box;
  GalleryUserBox userBox;
  FileTool files;
  AppLang lang{&box, [] { return QLocale(QStringLiteral("en_US")); }};
  PackageDataViewModel package{[](std::function<void(std::optional<PackageInfo>)> done) {
    done(PackageInfo{"zantro_desktop", "Zantro_desktop", "1.2.1", "1"});
  }};
  std::unique_ptr<UserInfoViewModel> user;

  GalleryStage() {
    user = std::make_unique<UserInfoViewModel>(parts.net, userBox);
    pictureCatalogAccess() = {.net = &parts.net,
                              .boxes = &parts.boxes.kesto(),
                              .deviceName = [] { return QStringLiteral("P1"); },
                              .isDesigner = {},
                              .hasLogin = [] { return false; },
                              .askSignIn = {}};
  }
  ~GalleryStage() { pictureCatalogAccess() = {}; }

  // The newest entry of the layer: the window just opened.
  QWidget* newest(LayerEntryKind kind) const {
    const QWidgetList open = layer->openContents(kind);
    return open.isEmpty() ? nullptr : open.last();
  }
  QWidget* openSettings() {
    const QString tag = SettingDialog::show(
        {.appLang = &lang, .package = &package, .checkVersion = {}, .makeBackupDialog = {}, .fileTool = &files});
    return layer->openContent(tag);
  }
  // A tap on a child of the newest dialog, once it has settled.
  bool tap(const char* name) {
    QWidget* dialog = newest(LayerEntryKind::dialog);
    QWidget* w = dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    if (!w || !QTest::qWaitFor([this] { return ztest::layerSettled(*layer); }, 10000)) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
  }
};

using GalleryOpen = std::function<QWidget*(GalleryStage&)>;

struct GalleryRow {
  const char* name;
  GalleryOpen open;       // how it is opened; gives the window
  const char* mustShow;   // a child (object or class name) that must be visible in it
  double tolerance = 0.01;  // share of pixels allowed to differ (moving parts)
  bool rightToLeft = false;
};

QList<ArrowListModel> galleryChoices() {
  QList<ArrowListModel> out;
  for (const char* key : {"button_ok", "button_cancel", "tips", "editor_SerialPrefix", "editor_SerialSuffix",
                          "editor_Serial", "home_localTemplate"})
    out << ArrowListModel{1, QString::fromLatin1(key), {}};
  return out;
}

QWidget* galleryConfirm(GalleryStage& s) {
  CustomDialogArgs a;
  a.content = QStringLiteral("tips_nullTemplate");
  a.tag = QStringLiteral("galleryConfirm");
  customDialog(std::move(a));
  return s.layer->openContent(QStringLiteral("galleryConfirm"));
}

// One row per window the program opens: a window added later gets a row
// here (name, how it is opened, a child that must show). Rows marked
// right-to-left run again in Arabic.
const QList<GalleryRow>& galleryRows() {
  static const QList<GalleryRow> rows{
      {"confirm dialog", galleryConfirm, "customDialogOk", 0.01, true},
      {"loading box over a form",
       [](GalleryStage& s) {
         galleryConfirm(s);
         if (!QTest::qWaitFor([&s] { return ztest::layerSettled(*s.layer); }, 10000)) return static_cast<QWidget*>(nullptr);
         showLodingLocalize(QStringLiteral("loding"));
         return s.layer->openContent(QString::fromLatin1(kLoadingTag));
       },
       "", 0.12},
      {"drop-down list over a panel",
       [](GalleryStage& s) {
         const QString tag = dropDownlistDialog({}, s.page->anchor(), galleryChoices(), {});
         return s.layer->openContent(tag);
       },
       "dropDownRows", 0.01, true},
      {"drop-down list over a dialog",
       [](GalleryStage& s) {
         QWidget* dialog = galleryConfirm(s);
         QWidget* anchor = dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(kCustomDialogOkName)) : nullptr;
         if (!anchor || !QTest::qWaitFor([&s] { return ztest::layerSettled(*s.layer); }, 10000)) return static_cast<QWidget*>(nullptr);
         return s.layer->openContent(dropDownlistDialog({}, anchor, galleryChoices(), {}));
       },
       "dropDownRows"},
      {"settings", [](GalleryStage& s) { return s.openSettings(); }, "settingLanguage", 0.01, true},
      {"language list",
       [](GalleryStage& s) {
         s.openSettings();
         return s.tap("settingLanguage") ? s.newest(LayerEntryKind::attach) : nullptr;
       },
       "dropDownRows"},
      {"shortcut list",
       [](GalleryStage& s) {
         s.openSettings();
         return s.tap("settingShortcuts") ? s.newest(LayerEntryKind::dialog) : nullptr;
       },
       "QScrollArea"},
      {"about",
       [](GalleryStage& s) {
         s.openSettings();
         return s.tap("settingAbout") ? s.newest(LayerEntryKind::dialog) : nullptr;
       },
       ""},
      {"new-version dialog",
       [](GalleryStage& s) {
         VersionModel model;
         model.hasNewVersion = true;
         model.version = QStringLiteral("9.9.9");
         model.currentVersion = QStringLiteral("1.2.1");
         model.content = QStringLiteral("Faster printing.\nNew labels.");
         const QString tag = s.layer->showDialog(new VersionCheckDialog(model, {.package = &s.package}),
                                                 {.tag = kVersionDialogTag});
         return s.layer->openContent(tag);
       },
       ""},
      {"other sign-in ways",
       [](GalleryStage& s) {
         showBindDialog(*s.user);
         return s.newest(LayerEntryKind::dialog);
       },
       ""},
      {"first-start model choice",
       [](GalleryStage& s) {
         const QString tag = print::firstSelectPrinterDialog(s.parts.models, s.parts.printer);
         return s.layer->openContent(tag);
       },
       "print::FirstSelectPrinterDialog", 0.01, true},
      {"Create New Template",
       [](GalleryStage& s) {
         showNewSystemLabelDialog(*s.parts.ref);
         return s.newest(LayerEntryKind::dialog);
       },
       "PagedGrid", 0.01, true},
      {"picture picker",
       [](GalleryStage& s) {
         showImageMaterialDialog(QStringLiteral("doc"), {});
         return s.layer->openContent(QString::fromLatin1(kImageMaterialDialogTag));
       },
       "ImageMaterialPage"},
      {"border picker",
       [](GalleryStage& s) {
         showFrameDialog(QStringLiteral("P1"), {});
         return s.layer->openContent(QString::fromLatin1(kFrameDialogTag));
       },
       ""},
  };
  return rows;
}

QWidget* galleryFindShown(QWidget* window, const QString& what) {
  if (what.isEmpty()) return window;
  for (QWidget* w : window->findChildren<QWidget*>())
    if ((w->objectName() == what || w->inherits(qPrintable(what))) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace screengallery

using namespace screengallery;

class ScreenGalleryTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GalleryPage> page_;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(initializeMessages(QStringLiteral("en")));
    QVERIFY(initializeMessages(QStringLiteral("ar")));
  }
  void init() {
    AppTimer::instance().setVirtualClock(false);
    EditGlobalScope::resetForTests();
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    page_ = std::make_unique<GalleryPage>();
    page_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    DialogLayer::install(page_.get());
  }
  void cleanup() {
    page_.reset();
    EditGlobalScope::resetForTests();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    relocalizeViews();
  }

  void windowShowsOnScreen_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("arabic");
    for (int i = 0; i < galleryRows().size(); ++i) {
      const GalleryRow& r = galleryRows()[i];
      QTest::newRow(r.name) << i << false;
      if (r.rightToLeft) QTest::newRow(qPrintable(QStringLiteral("%1, Arabic").arg(QLatin1String(r.name)))) << i << true;
    }
  }
  void windowShowsOnScreen() {
    QFETCH(int, row);
    QFETCH(bool, arabic);
    const GalleryRow& r = galleryRows()[row];
    if (arabic) {
      GlobalMessages::instance().setDefaultLocale(QStringLiteral("ar"));
      QApplication::setLayoutDirection(Qt::RightToLeft);
      relocalizeViews();
    }
    auto stage = std::make_unique<GalleryStage>();
    stage->page = page_.get();
    stage->layer = DialogLayer::instance();
    QWidget* window = r.open(*stage);
    QVERIFY2(window, "the window did not open");
    const QPointer<QWidget> guard(window);
    QVERIFY(QTest::qWaitFor([&] { return ztest::layerSettled(*stage->layer); }, 10000));
    QTest::qWait(250);  // the last repaints reach the screen
    QVERIFY(guard);
    QWidget* shown = galleryFindShown(window, QString::fromLatin1(r.mustShow));
    QVERIFY2(shown, r.mustShow);
    const screentest::ScreenMatch whole = screentest::matchOnScreen(page_.get(), window);
    const screentest::ScreenMatch part = screentest::matchOnScreen(page_.get(), shown);
    const QString dir = qEnvironmentVariable("ZANTRO_SHOT_DIR");
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    if (!dir.isEmpty() || whole.differingShare() > r.tolerance || part.differingShare() > r.tolerance) {
      const QString into = dir.isEmpty() ? QDir::tempPath() : dir;
      whole.shown.save(into + QStringLiteral("/gallery-%1-screen.png").arg(name));
      whole.rendered.save(into + QStringLiteral("/gallery-%1-render.png").arg(name));
    }
    QVERIFY2(whole.differingShare() <= r.tolerance,
             qPrintable(QStringLiteral("%1 of %2 pixels on screen differ from the window's render")
                            .arg(whole.differing)
                            .arg(whole.compared)));
    QVERIFY2(part.differingShare() <= r.tolerance,
             qPrintable(QStringLiteral("%1: %2 of %3 pixels differ").arg(QLatin1String(r.mustShow)).arg(part.differing).arg(part.compared)));
    while (!stage->layer->openTags(LayerEntryKind::dialog).isEmpty() ||
           !stage->layer->openTags(LayerEntryKind::attach).isEmpty())
      stage->layer->dismiss();
    QTRY_COMPARE_WITH_TIMEOUT(stage->layer->shownCount(), 0, 10000);
  }
};

ZANTRO_TEST(ScreenGalleryTest)
#include "test_screen_gallery.moc"
