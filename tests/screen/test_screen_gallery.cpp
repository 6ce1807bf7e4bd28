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
#include "app/l10n/global_messages.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/auth/account_settings.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/frame_dialog.h"
#include "app/pages/edit/elements/image/image_material_dialog.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/print/first_select_printer.h"
#include "app/pages/setting/setting_dialog.h"
#include "app/pages/setting/version_check.h"
#include "screen/gallery_stage.h"
#include "screen/screen_match.h"
#include "support/cloud_double.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QScreen>
#include <QTest>

// Runs a table of windows through one test: a row's opener puts its window on a fresh stage above
// a page that fills the screen, the test waits for the layer to settle, compares screen and render
// for the window and for one named child, then closes what was opened. Rows come from this table
// and from four others joined to it, and those marked for it run a second time in Arabic. The page
// owns the widgets while the stage owns objects they may point to, so the page has to go first.
ZANTRO_TEST_ON_XVFB_SCREEN(ScreenGallery)

namespace screengallery {

// The entries are message keys, not words, so the same list serves the English and the Arabic run.
QList<ArrowListModel> galleryChoices() {
  QList<ArrowListModel> out;
  for (const char* key : {"button_ok", "button_cancel", "tips", "editor_SerialPrefix", "editor_SerialSuffix",
                          "editor_Serial", "home_localTemplate"})
    out << ArrowListModel{1, QString::fromLatin1(key), {}};
  return out;
}

// The opening call gives back no widget here, so the dialog is found again by its own tag. Other
// rows use it too, as the form under a loading box and as the place a drop-down hangs from.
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
  // A row holds, in order, its name, its opener, the child that must show, the share of pixels
  // allowed to differ and whether it runs in Arabic; what is left out takes the default. An empty
  // child name stands for the window itself. A share of 0.01 lets 1,200 pixels differ in a 400 x
  // 300 window, while 0.12 lets 14,400.
  static const QList<GalleryRow> rows{
      {"confirm dialog", galleryConfirm, "customDialogOk", 0.01, true},
      {"loading box over a form",
       [](GalleryStage& s) {
         galleryConfirm(s);
         // The form must have come to rest before the box goes over it. If it doesn't, null makes
         // the test report that the window did not open. The cast is needed because a lambda's
         // returns must all deduce the same type, and a bare nullptr would not.
         if (!QTest::qWaitFor([&s] { return ztest::layerSettled(*s.layer); }, 10000))
           return static_cast<QWidget*>(nullptr);
         showLoadingLocalize(QStringLiteral("loding"));
         return s.layer->openContent(QString::fromLatin1(kLoadingTag));
       },
       "", 0.12},
      {"toast",
       [](GalleryStage& s) {
         showToastLocalize(QStringLiteral("tips_saveSuccess"));
         // No tag comes back from the toast call, so the newest toast on the layer is taken.
         return s.newest(LayerEntryKind::toast);
       },
       "", 0.01, true},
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
         // The list is placed by its anchor, so the dialog holding that button has to be settled
         // first, or the list would be set against a passing position.
         if (!anchor || !QTest::qWaitFor([&s] { return ztest::layerSettled(*s.layer); }, 10000))
           return static_cast<QWidget*>(nullptr);
         return s.layer->openContent(dropDownlistDialog({}, anchor, galleryChoices(), {}));
       },
       "dropDownRows"},
      {"settings", [](GalleryStage& s) { return s.openSettings(); }, "settingLanguage", 0.01, true},
      {"language list",
       [](GalleryStage& s) {
         s.openSettings();
         // The list opens as an attached entry and not as a dialog, so that is the kind to ask
         // for. A failed tap gives null, which ends the row as not opened.
         return s.tap("settingLanguage") ? s.newest(LayerEntryKind::attach) : nullptr;
       },
       "dropDownRows"},
      {"shortcut list",
       [](GalleryStage& s) {
         s.openSettings();
         // Settings is a dialog as well, so the newest one is taken after the tap to get the
         // window on top of it.
         return s.tap("settingShortcuts") ? s.newest(LayerEntryKind::dialog) : nullptr;
       },
       "QScrollArea"},
      {"about",
       [](GalleryStage& s) {
         s.openSettings();
         return s.tap("settingAbout") ? s.newest(LayerEntryKind::dialog) : nullptr;
       },
       "aboutVersion", 0.01, true},
      {"new-version dialog",
       [](GalleryStage& s) {
         // The model is filled in by hand, so the row doesn't depend on a version reply. The text
         // has a line break so that more than one line is laid out.
         VersionModel model;
         model.hasNewVersion = true;
         model.version = QStringLiteral("9.9.9");
         model.currentVersion = QStringLiteral("1.2.1");
         model.content = QStringLiteral("Faster printing.\nNew labels.");
         // The dialog keeps working with the stage's package object, one of the reasons the stage
         // must outlive the page.
         const QString tag =
             s.layer->showDialog(new VersionCheckDialog(model, {.package = &s.package}), {.tag = kVersionDialogTag});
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
       "catalogCancel", 0.01, true},
  };
  return rows;
}

// Every row of the gallery: the shared windows above, then each area's.
const QList<GalleryRow>& allGalleryRows() {
  // Joined once and never changed afterwards, so an index handed out by the data function names
  // the same row in the test, and references into the list stay valid.
  static const QList<GalleryRow> all =
      galleryRows() + sheetAndPrintGalleryRows() + libraryGalleryRows() + editorGalleryRows() + accountGalleryRows();
  return all;
}

// A child matches by object name or by class, base classes included, which is how "QScrollArea"
// and "PagedGrid" work as names. Hidden matches are passed over and the first visible one is
// returned, or null when there is none.
QWidget* galleryFindShown(QWidget* window, const QString& what) {
  if (what.isEmpty()) return window;
  for (QWidget* w : window->findChildren<QWidget*>())
    if ((w->objectName() == what || w->inherits(qPrintable(what))) && w->isVisible()) return w;
  return nullptr;
}

// The commonest colour of a picture: what its background shows.
QColor galleryGround(const QImage& picture) {
  QHash<QRgb, int> counts;
  // The alpha byte is forced to full, so pixels that differ only in alpha are counted as one
  // colour: 0x80FFFFFF and 0xFFFFFFFF both land on white.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
  QRgb best = 0;
  // Starting at -1 lets the first colour win at once. An empty picture has no counts and gives
  // black; on a tie the hash order decides.
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  return QColor(best);
}

// The stage goes into the caller's pointer before the opener runs, so it is owned and cleaned up
// even when nothing opens. Openers read the page and the layer, which is why both are set first.
QWidget* galleryOpenOnFreshStage(std::unique_ptr<GalleryStage>& stage, GalleryPage* page, const GalleryRow& row) {
  stage = std::make_unique<GalleryStage>();
  stage->page = page;
  stage->layer = DialogLayer::instance();
  return row.open(*stage);
}

// A row's own way of closing goes first, if it has one. Then the layer is dismissed until neither
// dialogs nor attached lists remain, so a list over a dialog is taken down along with the dialog.
bool galleryCloseAll(GalleryStage& stage, const GalleryRow& row, QWidget* window) {
  if (row.close) row.close(window);
  while (!stage.layer->openTags(LayerEntryKind::dialog).isEmpty() ||
         !stage.layer->openTags(LayerEntryKind::attach).isEmpty())
    stage.layer->dismiss();
  // Toasts are not part of the loop above, and closing windows may still be fading, so the count
  // of everything shown is given time to reach zero.
  return QTest::qWaitFor([&stage] { return stage.layer->shownCount() == 0; }, 10000);
}

}  // namespace screengallery

using namespace screengallery;

class ScreenGalleryTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GalleryPage> page_;
  std::unique_ptr<GalleryStage> stage_;  // outlives the page: its windows may use its parts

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
    // Covering the whole screen keeps whatever lies behind the page out of the compared pixels.
    page_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get(), ::ztest::kWaitMs));
    // Each row has a new page, so the layer is installed again; the stage picks it up through
    // DialogLayer::instance().
    DialogLayer::install(page_.get());
  }
  void cleanup() {
    // The order is spelled out because members left to themselves would be destroyed the other way
    // round, stage before page.
    page_.reset();
    stage_.reset();
    EditGlobalScope::resetForTests();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    relocalizeViews();
  }

  void windowShowsOnScreen_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("arabic");
    // Only the index travels through the data table, as a row with its function objects is no type
    // the table knows. "toast" gives two entries, "toast" and "toast, Arabic".
    for (int i = 0; i < allGalleryRows().size(); ++i) {
      const GalleryRow& r = allGalleryRows()[i];
      QTest::newRow(r.name) << i << false;
      if (r.rightToLeft)
        QTest::newRow(qPrintable(QStringLiteral("%1, Arabic").arg(QLatin1String(r.name)))) << i << true;
    }
  }
  void windowShowsOnScreen() {
    QFETCH(int, row);
    QFETCH(bool, arabic);
    const GalleryRow& r = allGalleryRows()[row];
    // The page already exists in English, so it is refreshed here, before the window is opened and
    // laid out.
    if (arabic) {
      GlobalMessages::instance().setDefaultLocale(QStringLiteral("ar"));
      QApplication::setLayoutDirection(Qt::RightToLeft);
      relocalizeViews();
    }
    QWidget* window = galleryOpenOnFreshStage(stage_, page_.get(), r);
    GalleryStage* stage = stage_.get();
    QVERIFY2(window, "the window did not open");
    // A window may close and delete itself during the waits, as a toast does when its time is up.
    // The guard then turns null and the row fails before the stale pointer is used.
    const QPointer<QWidget> guard(window);
    QVERIFY(QTest::qWaitFor([&] { return ztest::layerSettled(*stage->layer); }, 10000));
    QTest::qWait(250);  // the last repaints reach the screen
    QVERIFY(guard);
    QWidget* shown = galleryFindShown(window, QString::fromLatin1(r.mustShow));
    QVERIFY2(shown, r.mustShow);
    // The child is compared by itself because a small one can hide in the whole: at 0.01 a 1000 x
    // 800 window may have 8,000 wrong pixels, more than a 100 x 40 button has in all.
    const screentest::ScreenMatch whole = screentest::matchOnScreen(page_.get(), window);
    const screentest::ScreenMatch part = screentest::matchOnScreen(page_.get(), shown);
    const QString dir = qEnvironmentVariable("ZANTRO_SHOT_DIR");
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    // Written before the checks, which leave the function when they fail. A mismatch is saved even
    // with no directory set, in the temporary folder.
    if (!dir.isEmpty() || whole.differingShare() > r.tolerance || part.differingShare() > r.tolerance) {
      const QString into = dir.isEmpty() ? QDir::tempPath() : dir;
      whole.shown.save(into + QStringLiteral("/gallery-%1-screen.png").arg(name));
      whole.rendered.save(into + QStringLiteral("/gallery-%1-render.png").arg(name));
    }
    QVERIFY2(whole.differingShare() <= r.tolerance,
             qPrintable(QStringLiteral("%1 of %2 pixels on screen differ from the window's render")
                            .arg(whole.differing)
                            .arg(whole.compared)));
    QVERIFY2(part.differingShare() <= r.tolerance, qPrintable(QStringLiteral("%1: %2 of %3 pixels differ")
                                                                  .arg(QLatin1String(r.mustShow))
                                                                  .arg(part.differing)
                                                                  .arg(part.compared)));
    // Screen and render can agree and both be the wrong colour, so a row may also name the
    // background it expects. The three channel differences are summed: against white, 251 in each
    // channel gives 12 and passes, 250 gives 15 and fails.
    if (r.ground.isValid()) {
      const QColor ground = galleryGround(part.shown);
      QVERIFY2(qAbs(ground.red() - r.ground.red()) + qAbs(ground.green() - r.ground.green()) +
                       qAbs(ground.blue() - r.ground.blue()) <=
                   12,
               qPrintable(QStringLiteral("%1 shows %2 where %3 belongs")
                              .arg(QLatin1String(r.mustShow), ground.name(), r.ground.name())));
    }
    // Closing is part of the test: a window that stays on the layer fails its row.
    QVERIFY(galleryCloseAll(*stage, r, window));
  }
};

ZANTRO_TEST(ScreenGalleryTest)
#include "test_screen_gallery.moc"
