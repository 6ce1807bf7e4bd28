// The settings dialog and the small dialogs it opens, driven by real clicks
// offscreen with the English catalog and a virtual clock.
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/core/key_value_store.h"
#include "app/core/screen_manage.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/localize.h"
#include "app/pages/contact_me/contact_me_dialog.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/setting/about_me_dialog.h"
#include "app/pages/setting/setting_build_values.h"
#include "app/pages/setting/setting_data_provider.h"
#include "app/pages/setting/setting_dialog.h"
#include "app/pages/setting/setting_widgets.h"
#include "app/pages/setting/short_cut_keys_dialog.h"
#include "app/pages/setting/store_links.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "support/text_fit.h"
#include "support/url_catcher.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// In memory.
class SdBox : public KeyValueStore {
 public:
  // Public, so a test can read a stored key directly and empty the box without going through the
  // store's own calls.
  QHash<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  // A key that was never stored reads as a null QString; hasValue tells it from a stored empty
  // text.
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values[key] = value; }
};

namespace {

// The reader calls done before it returns, so the information needs no event loop to arrive. Tests
// of a pending read pass a reader of their own that keeps done and call it later.
PackageDataViewModel::Reader sdPackage(std::optional<PackageInfo> info) {
  return [info](std::function<void(std::optional<PackageInfo>)> done) { done(info); };
}

PackageInfo sdInfo() { return {"zantro_desktop", "Zantro_desktop", "1.2.1", "1"}; }

// Joins the texts of the labels below w with a bar; a single label gives just its text, which can
// be compared directly. isHidden looks at the label's own state, so one under a parent that is not
// on screen still counts.
QString sdShown(QWidget* w) {
  QStringList parts;
  for (TextLocalize* t : w->findChildren<TextLocalize*>())
    if (!t->isHidden()) parts << t->shownText();
  return parts.join(u'|');
}

QString sdValue(QWidget* row) {
  TextLocalize* v = row->findChild<TextLocalize*>(QStringLiteral("settingValue"));
  return v ? v->shownText() : QStringLiteral("<none>");
}

// Screenshots go where ZANTRO_GALLERY_DIR says, else to the temp folder.
QString sdShot(const QString& name) {
  const QString dir =
      qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR") ? qEnvironmentVariable("ZANTRO_GALLERY_DIR") : QDir::tempPath();
  return dir + u'/' + name;
}

// Without a point the click lands in the centre. QPoint(0, 0) also counts as null, so the exact
// top left corner cannot be asked for here.
void sdClick(QWidget* w, QPoint at = {}) {
  QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

// Files under the cache folder adding up to `bytes`.
void sdFillCache(const QString& folder, qint64 bytes) {
  // One file lies in a subfolder, so the size has to be summed through the whole tree, and
  // cleaning has to remove folders as well as files.
  QDir().mkpath(folder + "/sub");
  QFile a(folder + "/a.bin"), b(folder + "/sub/b.bin");
  QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
  a.write(QByteArray(bytes / 2, 'a'));
  // The second file takes the rest, so an odd total stays exact: 1,234,567 bytes become 617,283
  // and 617,284. Both files are closed when the function returns, so their sizes are final before
  // a dialog reads them.
  b.write(QByteArray(bytes - bytes / 2, 'b'));
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each row of a data-driven
// one, so each run gets a new window, store, language and package. The dialog is given raw
// pointers to these members; they must stay alive as long as it is open.
class SettingDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ztest::LayerWindow> window;
  // Read when the test object is made, before init sets another name, so that cleanup can put the
  // program's own name back.
  QString appName = QCoreApplication::applicationName();
  std::unique_ptr<FileTool> tool;
  std::unique_ptr<SdBox> box;
  std::unique_ptr<AppLang> lang;
  std::unique_ptr<PackageDataViewModel> package;

  // Shows the dialog, finds it again by the tag that show returns and waits for the layer to
  // settle before a test clicks. Gives null when the content under the tag is no SettingDialog.
  SettingDialog* openDialog(std::function<void()> checkVersion = {}) {
    const QString tag = SettingDialog::show({.appLang = lang.get(),
                                             .package = package.get(),
                                             .checkVersion = std::move(checkVersion),
                                             .makeBackupDialog = {},
                                             .fileTool = tool.get()});
    auto* dialog = qobject_cast<SettingDialog*>(window->layer->openContent(tag));
    if (dialog) (void)window->waitSettled();
    return dialog;
  }
  // Rows are found by object name rather than by title, so the lookup does not depend on the
  // language shown.
  static QWidget* row(SettingDialog* d, const char* name) { return d->findChild<QWidget*>(QString::fromLatin1(name)); }

 private slots:
  void init() {
    AppTimer::instance().setVirtualClock(false);
    window = std::make_unique<ztest::LayerWindow>(QSize(1600, 1000));
    // Folders of its own under the test-mode locations.
    QCoreApplication::setApplicationName("zantro_setting_dialog_test");
    // The standard locations contain the application name, so the name has to be set before these
    // two calls, or the folders of another name would be emptied. Leftovers of an earlier run
    // would also add to the cache size that the tests compare.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    tool = std::make_unique<FileTool>();
    QVERIFY(tool->configDirectory());
    box = std::make_unique<SdBox>();
    lang = std::make_unique<AppLang>(box.get(), [] { return QLocale("en_US"); });
    lang->changeLang(LangType::en);
    // Drops whatever the switch to English stored, so a value found later was put there by the
    // test itself.
    box->values.clear();
    // Connected after the first switch, so that one rebuilds no views. The connection belongs to
    // this AppLang: a test that replaces lang must connect again.
    connect(lang.get(), &AppLang::changed, [] { relocalizeViews(); });
    package = std::make_unique<PackageDataViewModel>(sdPackage(sdInfo()));
    (void)package->status();
  }
  void cleanup() {
    StoreFlags::overrideForTest({}, {});
    // The window goes first, because a dialog still open in it was given pointers to lang and
    // package.
    window.reset();
    lang.reset();
    package.reset();
    AppTimer::instance().setVirtualClock(false);
    QCoreApplication::setApplicationName(appName);
  }

  // The rows fix the rule: bytes divided by 1,000,000, rounded to two decimals, then "M" and two
  // spaces. So 4,999 is 0.004999 and shows 0.00, 5,000 is 0.005 and shows 0.01, and 1,048,576
  // shows 1.05, where a division by 1024 * 1024 would show 1.00.
  void cacheSizeText_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << qint64(0) << "0.00M  ";
    QTest::newRow("4,999") << qint64(4999) << "0.00M  ";
    QTest::newRow("5,000") << qint64(5000) << "0.01M  ";
    QTest::newRow("999,999") << qint64(999999) << "1.00M  ";
    QTest::newRow("1,048,576") << qint64(1048576) << "1.05M  ";
    QTest::newRow("1,234,567") << qint64(1234567) << "1.23M  ";
  }
  void cacheSizeText() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // The leading :: picks the free function; without it the name would mean this slot, which
    // takes no arguments.
    QCOMPARE(::cacheSizeText(bytes), text);
  }

  void rowsInOrderWithTheirValues() {
    sdFillCache(tool->cacheDirectoryPath(), 1234567);
    SettingDialog* d = openDialog();
    QVERIFY(d);
    QCOMPARE(d->size(), uiRatio(QSizeF(700, 700)).toSize());
    QStringList titles;
    for (QWidget* r : d->rows())
      titles << static_cast<TextLocalize*>(static_cast<TileWidget*>(r)->captionView())->shownText();
    QCOMPARE(titles,
             (QStringList{"About", "Language", "Shortcuts", "Clear Cache", "Backup & Restore", "Check Version"}));
    QCOMPARE(sdValue(row(d, "settingLanguage")), "English  ");
    QCOMPARE(sdValue(row(d, "settingVersion")), "1.2.1  ");
    // The size may arrive after the dialog is on screen, so this comparison is repeated while
    // events run; the values above are expected at once.
    QTRY_COMPARE(sdValue(row(d, "settingCache")), "1.23M  ");
    QVERIFY(row(d, "settingVersion")->findChild<AssetPicture*>());
    QCOMPARE(row(d, "settingVersion")->findChild<AssetPicture*>()->path(), "assets/icons/reload_icon@2x.png");
    QVERIFY(row(d, "settingVersion")->findChild<AssetPicture*>()->loaded());
    QVERIFY(row(d, "settingCache")->findChild<AssetPicture*>()->loaded());
    window->shot().save(sdShot("setting-dialog.png"));
  }

  // Every row's title and value fit, apart, in English and in Arabic
  // (where the row is mirrored: the value on the left, the title on the
  // right).
  void textsFit_data() { ztest::addTextFitRows(); }
  void textsFit() {
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    // The window was built in init, before the row's language was chosen, so its root takes over
    // the direction here, before the dialog is built under it.
    window->root->setLayoutDirection(QApplication::layoutDirection());
    SettingDialog* d = openDialog();
    QVERIFY(d);
    const QStringList bad = ztest::textsThatDoNotFit(d);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    for (QWidget* r : d->rows()) {
      QWidget* caption = static_cast<TileWidget*>(r)->captionView();
      // geometry() is relative to the parent, so just the direct children share the title's
      // coordinates and can be compared with it.
      for (QWidget* part : r->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part == caption || !part->isVisible()) continue;
        // Overlap is checked first, then the side. QRect::right() is the last column inside the
        // rectangle, so with a title starting at column 100 an Arabic value may end at 99 at the
        // latest.
        QVERIFY2(!part->geometry().intersects(caption->geometry()), qPrintable(r->objectName()));
        // The value and icons sit after the title in reading order.
        if (language.locale() == "ar")
          QVERIFY2(part->geometry().right() < caption->geometry().left(), qPrintable(r->objectName()));
        else
          QVERIFY2(part->geometry().left() > caption->geometry().right(), qPrintable(r->objectName()));
      }
    }
    window->shot().save(sdShot("setting-dialog-" + language.locale() + ".png"));
  }

  // entry counts from 0 in the list, where 0 follows the system language. What is stored is the
  // resulting language and not a mark for following: French gives "fr", and Indonesian, which
  // falls back to English, gives "en".
  void languageListSwitchesAndStores_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Dansk") << 26 << "en_US" << "da" << "Dansk  ";
    QTest::newRow("follow a French system") << 0 << "fr_FR" << "fr" << QString::fromUtf8("Français  ");
    QTest::newRow("follow an Indonesian system") << 0 << "id_ID" << "en" << "English  ";
  }
  void languageListSwitchesAndStores() {
    QFETCH(int, entry);
    QFETCH(QString, system);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // The source of the system language is passed in when AppLang is made, so init's object is
    // replaced by one that reports this row's system. This has to happen before the dialog opens
    // and takes the pointer.
    lang = std::make_unique<AppLang>(box.get(), [system] { return QLocale(system); });
    lang->changeLang(LangType::en);
    // Needed for the Indonesian row: with the store empty, the "en" expected below can come only
    // from the click.
    box->values.clear();
    connect(lang.get(), &AppLang::changed, [] { relocalizeViews(); });
    SettingDialog* d = openDialog();
    QVERIFY(d);
    sdClick(row(d, "settingLanguage"));
    QVERIFY(window->waitSettled());
    QWidgetList lists = window->layer->openContents(LayerEntryKind::attach);
    QCOMPARE(lists.size(), 1);
    QWidget* list = lists.first();
    // Inside the panel's shadow margins.
    QCOMPARE(list->contentsRect().size(), uiRatio(QSizeF(300, 470)).toSize());
    // The entries by their shown texts, in order: the first is a key.
    QList<TextLocalize*> texts = list->findChildren<TextLocalize*>();
    // There is one text per entry, so the index of a text is also the index of its entry; the use
    // of texts[entry] below depends on it.
    QCOMPARE(texts.size(), 30);
    QCOMPARE(texts[0]->shownText(), "Follow System Language");
    QCOMPARE(texts[1]->shownText(), "English");
    QCOMPARE(texts[26]->shownText(), "Dansk");
    auto* scroll = list->findChild<QScrollArea*>();
    QVERIFY(scroll);
    scroll->ensureWidgetVisible(texts[entry]);
    QApplication::processEvents();
    QWidget* target = texts[entry]->parentWidget();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    // Storing, closing the list and updating the row may each finish later than the click, so each
    // is awaited by itself.
    QTRY_COMPARE(box->values.value("key_select_lang"), stored);
    QTRY_VERIFY(window->layer->openContents(LayerEntryKind::attach).isEmpty());
    QTRY_COMPARE(sdValue(row(d, "settingLanguage")), shown);
  }

  void cleaningTheCache() {
    sdFillCache(tool->cacheDirectoryPath(), 1234567);
    SettingDialog* d = openDialog();
    QTRY_COMPARE(sdValue(row(d, "settingCache")), "1.23M  ");
    // Turned on after the dialog has settled and shown its size; from here on the timers move just
    // through advance.
    AppTimer::instance().setVirtualClock(true);
    sdClick(row(d, "settingCache"));
    QVERIFY(window->layer->isOpen("LOGINDTAG"));
    QCOMPARE(sdShown(window->layer->openContent("LOGINDTAG")), "Deleting...");
    // Deleting finishes while the virtual clock stands still, so it is awaited before the clock
    // moves. The folder itself must remain, with nothing in it.
    QTRY_VERIFY(QDir(tool->cacheDirectoryPath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    QVERIFY(QDir(tool->cacheDirectoryPath()).exists());
    // The box stays for 2,000 ms: after 1,999 it is still open, and one more millisecond closes
    // it, although the files were gone earlier.
    AppTimer::instance().advance(1999);
    QVERIFY(window->layer->isOpen("LOGINDTAG"));
    AppTimer::instance().advance(1);
    QVERIFY(!window->layer->isOpen("LOGINDTAG"));
    QTRY_COMPARE(sdValue(row(d, "settingCache")), "0.00M  ");
    QVERIFY(window->layer->openContents(LayerEntryKind::dialog).contains(d));
  }

  void versionRowByBuild_data() {
    QTest::addColumn<bool>("appStore");
    QTest::newRow("default build") << false;
    QTest::newRow("store build") << true;
  }
  void versionRowByBuild() {
    QFETCH(bool, appStore);
    // Set before the dialog opens, because the row is built from the flag: a store build has no
    // reload picture and opens the store page instead of calling checkVersion.
    StoreFlags::overrideForTest(appStore, false);
    ztest::UrlCatcher urls({"macappstore"});
    int checks = 0;
    SettingDialog* d = openDialog([&checks] { ++checks; });
    QWidget* version = row(d, "settingVersion");
    QCOMPARE(bool(version->findChild<AssetPicture*>()), !appStore);
    sdClick(version);
    QCOMPARE(checks, appStore ? 0 : 1);
    QCOMPARE(urls.opened.size(), appStore ? 1 : 0);
    if (appStore) QCOMPARE(urls.opened.first().toString(), "macappstore://apps.apple.com/app/id1000000002");
    QVERIFY(window->layer->openContents(LayerEntryKind::dialog).contains(d));
  }

  void versionBeforeThePackageInformation() {
    // Keeps the done callback of the read, so that the test decides when the information arrives.
    std::function<void(std::optional<PackageInfo>)> later;
    package = std::make_unique<PackageDataViewModel>(
        [&later](std::function<void(std::optional<PackageInfo>)> done) { later = std::move(done); });
    (void)package->status();  // the home page starts it
    QCOMPARE(package->version(), QString());
    SettingDialog* d = openDialog();
    QCOMPARE(sdValue(row(d, "settingVersion")), "  ");
    later(sdInfo());
    QCOMPARE(package->version(), "1.2.1");
    // The body does not watch the package information; the next build shows it.
    QCOMPARE(sdValue(row(d, "settingVersion")), "  ");
    // The language change runs relocalizeViews, which builds the row again and so picks up the
    // version that has arrived meanwhile.
    lang->changeLang(LangType::de);
    QTRY_COMPARE(sdValue(row(d, "settingVersion")), "1.2.1  ");
    QCOMPARE(sdValue(row(d, "settingLanguage")), "Deutsch  ");
  }

  void shortcutList() {
    const QList<ShortCK> rows = getRowData();
    QCOMPARE(rows.size(), 24);
    QCOMPARE(rows[3].titleKey, "ShortCutKeyCope");
    QCOMPARE(rows[3].imagePath, "assets/images/ShortCutKey_cope@2x.png");
    SettingDialog* d = openDialog();
    sdClick(row(d, "settingShortcuts"));
    QVERIFY(window->waitSettled());
    QWidgetList dialogs = window->layer->openContents(LayerEntryKind::dialog);
    // The settings dialog stays open below the list, hence two; the list is the last because it
    // was opened later.
    QCOMPARE(dialogs.size(), 2);
    QWidget* list = dialogs.last();
    QCOMPARE(list->size(), QSizeF(uiRatio(550), kPrintDialogH()).toSize());
    QList<TileWidget*> tiles = list->findChildren<TileWidget*>();
    QCOMPARE(tiles.size(), 24);
    for (int i = 0; i < 24; ++i) {
      auto* picture = tiles[i]->findChild<AssetPicture*>();
      QVERIFY2(picture && picture->loaded(), qPrintable(rows[i].imagePath));
      QCOMPARE(picture->path(), rows[i].imagePath);
      // Row 17 has a picture 240 wide, rows 18 to 23 have 60 and rows 0 to 16 have 120, before
      // scaling; the height is 35 throughout.
      const double width = i == 17 ? 240 : i >= 18 ? 60 : 120;
      QCOMPARE(picture->size(), uiRatio(QSizeF(width, 35)).toSize());
    }
    QCOMPARE(tiles[15]->findChild<TextLocalize*>()->shownText(), "Step Back");
    QCOMPARE(tiles[23]->findChild<TextLocalize*>()->shownText(),
             "Move Element Right (Press and Hold to Move Continuously)");
    // The list scrolls under a fixed title bar.
    QVERIFY(list->findChild<QScrollArea*>()->verticalScrollBar()->maximum() > 0);
    window->shot().save(sdShot("shortcut-list.png"));
    sdClick(tiles[0]);
    QVERIFY(window->waitSettled());
    QCOMPARE(window->layer->openContents(LayerEntryKind::dialog).size(), 2);
    // Its cross closes it alone.
    auto* frame = list->findChild<PublicDialogWidget*>() ? list->findChild<PublicDialogWidget*>()
                                                         : qobject_cast<PublicDialogWidget*>(list);
    QVERIFY(frame);
    sdClick(frame->closeButton());
    QVERIFY(window->waitSettled());
    QCOMPARE(window->layer->openContents(LayerEntryKind::dialog), QWidgetList{d});
  }

  void aboutDialogVersionLine_data() {
    QTest::addColumn<int>("outcome");  // 0 loading, 1 arrived, 2 failed
    QTest::addColumn<QString>("line");
    QTest::newRow("loading") << 0 << "loading";
    QTest::newRow("arrived") << 1 << "V1.2.1";
    QTest::newRow("failed") << 2 << "error";
  }
  void aboutDialogVersionLine() {
    QFETCH(int, outcome);
    QFETCH(QString, line);
    std::function<void(std::optional<PackageInfo>)> later;
    package = std::make_unique<PackageDataViewModel>(
        [&later](std::function<void(std::optional<PackageInfo>)> done) { later = std::move(done); });
    (void)package->status();
    SettingDialog* d = openDialog();
    sdClick(row(d, "settingAbout"));
    QVERIFY(window->waitSettled());
    auto* about = window->root->findChild<AboutMeDialog*>();
    QVERIFY(about);
    QCOMPARE(about->size(), uiRatio(QSizeF(500, 540)).toSize());
    // The read is still held back at this point, so each row starts from "loading", whatever its
    // outcome.
    QCOMPARE(about->findChild<TextLocalize*>("aboutVersion")->shownText(), "loading");
    if (outcome == 1) later(sdInfo());
    if (outcome == 2) later(std::nullopt);
    // Read straight after the callback, with no rebuild in between: unlike the version row of the
    // settings dialog, this line follows the package information while it is open.
    QCOMPARE(about->findChild<TextLocalize*>("aboutVersion")->shownText(), line);
    QCOMPARE(about->findChild<AssetPicture*>()->path(), brandLogoPath());
    QVERIFY(about->findChild<AssetPicture*>()->loaded());
    QVERIFY(sdShown(about).contains("Label Editing and Printing Software"));
    if (outcome == 1) about->grab().save(sdShot("about.png"));
    // A click outside closes it and leaves the settings dialog.
    window->click(QPoint(5, 5));
    QVERIFY(window->waitSettled());
    QCOMPARE(window->layer->openContents(LayerEntryKind::dialog), QWidgetList{d});
  }

  void contactDialog_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("phoneRow");
    QTest::newRow("English") << "en" << "Phone" + QString::fromUtf8("\uFF1A ") + supportPhone();
    QTest::newRow("Arabic") << "ar" << QString::fromUtf8("الهاتف\uFF1A ") + supportPhone();
  }
  void contactDialog() {
    QFETCH(QString, language);
    QFETCH(QString, phoneRow);
    if (language != "en") lang->changeLang(langTypeFromValue(language));
    ztest::UrlCatcher urls({"https"});
    const QString tag = window->layer->showDialog(new ContactMeDialog);
    QVERIFY(window->waitSettled());
    auto* dialog = window->layer->openContent(tag);
    QCOMPARE(dialog->size(), uiRatio(QSizeF(800, 500)).toSize());
    QWidget* phone = dialog->findChild<QWidget*>("contactPhone");
    QCOMPARE(sdShown(phone), phoneRow);
    QCOMPARE(sdShown(dialog->findChild<QWidget*>("contactEmail")),
             Localize::current().email() + QString::fromUtf8("\uFF1A ") + supportEmail());
    // The phone row is no link. This is checked before the web link is clicked, while the list of
    // opened links must still be empty.
    sdClick(phone);
    QVERIFY(urls.opened.isEmpty());
    QWidget* link = dialog->findChild<QWidget*>("contactWebLink");
    QVERIFY(link);
    QCOMPARE(sdShown(link), supportWebAddress());
    // Found the way pointer input finds it.
    const QPoint at = link->mapTo(window->root.get(), link->rect().center());
    window->click(at);
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(supportWebAddress())});
    QVERIFY(window->layer->isOpen(tag));
    if (language == "en") dialog->grab().save(sdShot("contact.png"));
    // The current texts are shared by the whole process, so the Arabic row switches back before it
    // ends.
    if (language != "en") lang->changeLang(LangType::en);
  }
};

ZANTRO_TEST(SettingDialogTest)
#include "test_setting_dialog.moc"
