#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/l10n/lang_type.h"
#include "app/model/model_make_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_left_menu.h"
#include "app/pages/home/home_right_column.h"
#include "app/pages/home/home_top_label_list.h"
#include "app/pages/home/package_data_provider.h"
#include "home/home_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QTest>

using hometest::HomeRecorder;
using hometest::ScreenRatio;

// The menu's members and rows as data.
class HomeMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void members_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    auto row = [](HomeMenuType m, qint64 v, const char* key, const char* icon, const char* text) {
      QTest::newRow(text) << int(m) << v << QString::fromLatin1(key) << QString::fromLatin1(icon)
                          << QString::fromLatin1(text);
    };
    row(HomeMenuType::newTemplate, 0, "homeMenuType_newTemplate", "assets/icons/home_menu_new_template@2x.png",
        "HomeMenuType.newTemplate");
    row(HomeMenuType::lastOpen, 1, "homeMenuType_lastOpen", "assets/icons/home_menu_last_open@2x.png",
        "HomeMenuType.lastOpen");
    row(HomeMenuType::myTemplate, 2, "homeMenuType_myTemplate", "assets/icons/home_menu_my_template@2x.png",
        "HomeMenuType.myTemplate");
    row(HomeMenuType::shareTemplate, 3, "homeMenuType_shareTemplate", "assets/icons/home_menu_share@2x.png",
        "HomeMenuType.shareTemplate");
    row(HomeMenuType::printHistory, 4, "homeMenuType_printHistory", "assets/icons/home_menu_history_print@2x.png",
        "HomeMenuType.printHistory");
    row(HomeMenuType::contactMe, 5, "homeMenuType_contantMe", "", "HomeMenuType.contantMe");
  }
  void members() {
    QFETCH(int, member);
    QFETCH(qint64, value);
    QFETCH(QString, key);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    const auto m = HomeMenuType(member);
    QCOMPARE(::value(m), value);
    QCOMPARE(qint64(member), value);  // declaration order is the value
    QCOMPARE(textKey(m), key);
    QCOMPARE(iconPath(m), icon);
    QCOMPARE(enumText(m), text);
  }

  // Four pages, a divider, the print logs; no contact row.
  void sixRows() {
    const QList<MenuModel> rows = homeMenuEntries();
    QList<std::optional<HomeMenuType>> types;
    for (const MenuModel& m : rows) types << m.menuType;
    const QList<std::optional<HomeMenuType>> expected{
        HomeMenuType::newTemplate,   HomeMenuType::lastOpen, HomeMenuType::myTemplate,
        HomeMenuType::shareTemplate, std::nullopt,           HomeMenuType::printHistory};
    QCOMPARE(types, expected);
    QVERIFY(rows[4].isDivider() && rows[4].iconPath.isEmpty());
    for (int i : {0, 1, 2, 3, 5}) QVERIFY(!rows[i].isDivider());
    HomeMenuSwitchViewModel menu;
    QCOMPARE(menu.state(), HomeMenuType::myTemplate);
  }
};

// The page on its own: layers, geometry, the centre page, the menu's
// clicks, the builds' checks and the resize trace.
class HomePageTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomePageTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  static QPoint centreOf(QWidget* w) { return w->rect().center(); }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, centreOf(w));
    QCoreApplication::processEvents();
  }
  static TemplateModel boardTemplate(const QString& name) {
    TemplateModel t = makeTemplateModel(name);
    t.ribbonData = ribbonDataText({makeBaseTextModel(QStringLiteral("a"))});
    return t;
  }

 private slots:
  void geometryAtRatio_data() {
    QTest::addColumn<double>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
  }
  void geometryAtRatio() {
    QFETCH(double, ratio);
    ScreenRatio screen(ratio);
    HomeRecorder rec;
    Home home({.services = rec.services()});
    home.setEditorArea(new QWidget);
    const QSize page(qRound(1530 * ratio), qRound(920 * ratio));
    home.resize(page);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home, ::ztest::kWaitMs));
    QCOMPARE(home.topLabelList()->height(), qRound(45 * ratio));
    QCOMPARE(home.topLabelList()->width(), page.width());
    QCOMPARE(home.leftMenu()->width(), qRound(270 * ratio));
    QCOMPARE(home.rightColumn()->width(), qRound(300 * ratio));
    QCOMPARE(home.homeContent()->size(), QSize(page.width(), page.height() - qRound(45 * ratio)));
    // The centre: what the two columns leave, below the strip; made once,
    // at the first layout, with that size.
    const QSize centre(page.width() - qRound(270 * ratio) - qRound(300 * ratio), page.height() - qRound(45 * ratio));
    QCOMPARE(home.centreFrame()->size(), centre);
    QCOMPARE(rec.pages.size(), 1);
    QCOMPARE(rec.pages[0].type, HomeMenuType::myTemplate);
    QCOMPARE(rec.pages[0].size.toSize(), centre);
    // The page inside the frame's 30 / 15 of space.
    QCOMPARE(home.centrePage()->size(), centre - QSize(2 * qRound(30 * ratio), 2 * qRound(15 * ratio)));
    QVERIFY(qAbs(homeTabWidth() - 239.4 * ratio) < 1e-9);
    // The editor layer: alive and sized, not shown.
    QCOMPARE(home.editorArea()->geometry(), home.homeContent()->geometry());
    QVERIFY(!home.editorArea()->isVisible());
    // A resize resizes the page; it is not made again while the window is
    // being resized (see resizeTrace for the settled size).
    home.resize(page + QSize(100, 50));
    QCoreApplication::processEvents();
    QCOMPARE(rec.pages.size(), 1);
    QCOMPARE(home.centrePage()->size(),
             centre + QSize(100, 50) - QSize(2 * qRound(30 * ratio), 2 * qRound(15 * ratio)));
  }

  // Real clicks: "Create New Template" opens the dialog and keeps the
  // highlight; a page entry moves it and makes its page; the contact
  // kind has no row.
  void menuClicks() {
    HomeRecorder rec;
    Home home({.services = rec.services()});
    home.resize(1530, 920);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home, ::ztest::kWaitMs));
    HomeLeftMenu* menu = home.leftMenu();
    QCOMPARE(menu->entries().size(), 5);
    QVERIFY(!menu->entry(HomeMenuType::contactMe));
    auto highlighted = [menu] {
      QList<HomeMenuType> on;
      for (HomeMenuEntry* e : menu->entries())
        if (e->isHighlighted()) on << e->type();
      return on;
    };
    QCOMPARE(highlighted(), QList<HomeMenuType>{HomeMenuType::myTemplate});
    click(menu->entry(HomeMenuType::newTemplate));
    click(menu->entry(HomeMenuType::newTemplate));
    QCOMPARE(rec.newLabelDialogs, 2);
    QCOMPARE(highlighted(), QList<HomeMenuType>{HomeMenuType::myTemplate});
    QCOMPARE(rec.pages.size(), 1);

    struct Step {
      HomeMenuType tap;
      int pagesAfter;
    };
    // The chosen entry again changes nothing.
    const Step steps[] = {{HomeMenuType::lastOpen, 2},
                          {HomeMenuType::lastOpen, 2},
                          {HomeMenuType::shareTemplate, 3},
                          {HomeMenuType::printHistory, 4},
                          {HomeMenuType::myTemplate, 5}};
    for (const Step& step : steps) {
      click(menu->entry(step.tap));
      QCOMPARE(highlighted(), QList<HomeMenuType>{step.tap});
      QCOMPARE(rec.pages.size(), step.pagesAfter);
      QCOMPARE(rec.pages.last().type, step.tap);
      QCOMPARE(home.centrePage(), rec.pages.last().widget.data());
      QCOMPARE(rec.pages.last().size.toSize(), home.centreFrame()->size());
      // The page before is gone.
      if (rec.pages.size() > 1 && step.pagesAfter > 1)
        QTRY_VERIFY(rec.pages[rec.pages.size() - 2].widget.isNull() ||
                    step.tap == rec.pages[rec.pages.size() - 2].type);
    }
    QCOMPARE(rec.contactDialogs, 0);
  }

  // Chinese rows are one centred line; German ones wrap and end after the
  // second line.
  void rowsFollowTheLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("zh") << "zh" << true;
    QTest::newRow("zh_Hant") << "zh_Hant" << true;
    QTest::newRow("de") << "de" << false;
    QTest::newRow("en") << "en" << false;
  }
  void rowsFollowTheLanguage() {
    QFETCH(QString, lang);
    QFETCH(bool, oneLine);
    QVERIFY(initializeMessages(lang));
    GlobalMessages::instance().setDefaultLocale(lang);
    HomeMenuSwitchViewModel vm;
    HomeLeftMenu menu(vm, {});
    menu.resize(qRound(uiRatio(270)), 800);
    menu.show();
    QCoreApplication::processEvents();
    for (HomeMenuEntry* e : menu.entries()) {
      QCOMPARE(e->isOneLine(), oneLine);
      QCOMPARE(e->text()->args().maxLines, std::optional<int>(2));
      const QRect text = e->text()->geometry();
      const QRectF box = e->hoverBox();
      QVERIFY(box.contains(QRectF(text)));
      if (oneLine) {
        // The icon and the text as one group in the middle of the box.
        const double group = uiRatio(35 + 20) + text.width();
        QVERIFY(qAbs((text.right() + 1 - group / 2) - box.center().x()) <= 1.5);
      } else {
        QCOMPARE(text.left(), qRound(box.left() + uiRatio(65)));
        QCOMPARE(text.width(), qRound(uiRatio(160)));
      }
    }
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }

  // Opening a board and coming back keeps the centre page and the choice.
  void centrePageSurvivesTheEditor() {
    HomeRecorder rec;
    EditGlobalScope& edit = EditGlobalScope::instance();
    Home home({.services = rec.services()});
    auto* editor = new QWidget;
    home.setEditorArea(editor);
    home.resize(1530, 920);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home, ::ztest::kWaitMs));
    click(home.leftMenu()->entry(HomeMenuType::shareTemplate));
    QWidget* page = home.centrePage();
    editorBoards(edit).addEditorModel(boardTemplate(QStringLiteral("one")));
    edit.homeSwitch().showHome(false);
    QVERIFY(home.showsEditor());
    QVERIFY(editor->isVisible());
    QVERIFY(!home.homeContent()->isVisible());
    QCOMPARE(home.homeContent()->size(), editor->size());
    edit.homeSwitch().showHome(true);
    QVERIFY(!home.showsEditor());
    QCOMPARE(home.centrePage(), page);
    QCOMPARE(home.menu().state(), HomeMenuType::shareTemplate);
    QCOMPARE(rec.pages.size(), 2);
  }

  // The builds: the first runs the three checks; later ones (language,
  // package information) repeat none, except the printer check while a
  // model was chosen.
  void buildsRunTheChecksOnce_data() {
    QTest::addColumn<bool>("modelAtStart");
    QTest::newRow("no model") << false;
    QTest::newRow("a model at start, then cleared") << true;
  }
  void buildsRunTheChecksOnce() {
    QFETCH(bool, modelAtStart);
    HomeRecorder rec;
    rec.noModelChosen = !modelAtStart;
    std::function<void(std::optional<PackageInfo>)> arrive;
    PackageDataViewModel package([&arrive](auto done) { arrive = std::move(done); });
    const qint64 t0 = AppTimer::instance().virtualNow();
    Home home({.package = &package, .services = rec.services()});
    QCOMPARE(home.buildCount(), 1);
    QCOMPARE(rec.printerChecks.size(), 1);
    QCOMPARE(rec.reminders, QList<qint64>{t0});
    clock_->advance(999);
    QVERIFY(rec.versionChecks.isEmpty());
    clock_->advance(1);
    QCOMPARE(rec.versionChecks, QList<qint64>{t0 + 1000});
    QCOMPARE(rec.versionIgnoreLists, QList<bool>{true});

    // The model is cleared; the package information arrives (a build).
    rec.noModelChosen = true;
    QVERIFY(arrive);
    PackageInfo info;
    info.version = QStringLiteral("1.2.1");
    arrive(info);
    QCOMPARE(home.buildCount(), 2);
    QCOMPARE(package.version(), QStringLiteral("1.2.1"));
    // A language change is another build.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&home, &change);
    QCOMPARE(home.buildCount(), 3);
    clock_->advance(5000);
    QCOMPARE(rec.printerChecks.size(), modelAtStart ? 2 : 1);
    QCOMPARE(rec.versionChecks.size(), 1);
    QCOMPARE(rec.reminders.size(), 1);
  }

  // The default window in English and in Arabic: the menu, the strip and
  // the right column keep their texts whole and apart from the centre
  // (in Arabic the menu is on the right and must not cover the centre).
  void textsFit_data() { ztest::addTextFitRows(); }
  void textsFit() {
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    HomeRecorder rec;
    Home home({.services = rec.services()});
    home.setLayoutDirection(QApplication::layoutDirection());
    home.resize(1530, 920);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home, ::ztest::kWaitMs));
    const QStringList bad = ztest::textsThatDoNotFit(&home);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    const QRect centre(home.centreFrame()->mapTo(&home, QPoint()), home.centreFrame()->size());
    for (QWidget* side : {static_cast<QWidget*>(home.leftMenu()), static_cast<QWidget*>(home.rightColumn())}) {
      const QRect at(side->mapTo(&home, QPoint()), side->size());
      QVERIFY2(!at.intersects(centre),
               qPrintable(QStringLiteral("%1 over the centre").arg(side->metaObject()->className())));
    }
    const bool rtl = language.locale() == "ar";
    QCOMPARE(home.leftMenu()->mapTo(&home, QPoint()).x() > centre.x(), rtl);
  }

  // The right column's tool captions show whole in every language: one a
  // little too long for its button (Japanese writes Help Center as one
  // word) is drawn a little smaller, never cut.
  void toolCaptionsShowWhole_data() {
    QTest::addColumn<QString>("locale");
    for (LangType lang : getAllLang())
      QTest::newRow(qPrintable(langTypeCode(lang))) << canonicalizedLocale(langTypeLocale(lang).loaderName());
  }
  void toolCaptionsShowWhole() {
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    HomeRecorder rec;
    Home home({.services = rec.services()});
    home.resize(1530, 920);
    const QList<TopMenuToolBtn*> tools = home.rightColumn()->findChildren<TopMenuToolBtn*>();
    QCOMPARE(tools.size(), 2);
    for (const TopMenuToolBtn* tool : tools) {
      const QString whole =
          controlsMessage(tool->objectName() == QLatin1String("homeHelp") ? QStringLiteral("home_help")
                                                                          : QStringLiteral("setting_title"));
      QCOMPARE(tool->shownCaption(), whole);
      QVERIFY(QFontMetricsF(tool->captionFont()).horizontalAdvance(whole) <= tool->width());
    }
  }

  // The logo of the strip stands over the side menu in every direction, the
  // strip's add button follows it towards the centre, and a menu entry's
  // text keeps its distance from the entry's leading edge.
  void headerSitsOverTheSideMenu_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Arabic") << QStringLiteral("ar");
    QTest::newRow("Hebrew") << QStringLiteral("he");
  }
  void headerSitsOverTheSideMenu() {
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    const bool rtl = QLocale(language.locale()).textDirection() == Qt::RightToLeft;
    HomeRecorder rec;
    Home home({.services = rec.services()});
    home.setLayoutDirection(QApplication::layoutDirection());
    home.resize(1530, 920);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    const auto placed = [&home](const QWidget* w) { return QRect(w->mapTo(&home, QPoint()), w->size()); };
    const QRect logo = placed(home.topLabelList()->logo());
    const QRect menu = placed(home.leftMenu());
    QCOMPARE(logo.left(), menu.left());
    QCOMPARE(logo.right(), menu.right());
    QCOMPARE(menu.left() > home.width() / 2, rtl);
    const QRect add = placed(home.topLabelList()->addButton());
    QVERIFY2(rtl ? add.right() < logo.left() : add.left() > logo.right(),
             "the add button beside the logo, towards the centre");
    const HomeMenuEntry* entry = home.leftMenu()->entry(HomeMenuType::myTemplate);
    const QRect text = entry->text()->geometry();
    const int fromLeading = rtl ? entry->width() - (text.x() + text.width()) : text.x();
    QCOMPARE(fromLeading, qRound(uiRatio(4 + 15 + 35 + 15)));
  }

  // One trace 300 ms after the last size change; the same size again
  // prints nothing.
  void resizeTrace() {
    HomeRecorder rec;
    Home home({.services = rec.services()});
    home.resize(1200, 800);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home, ::ztest::kWaitMs));
    clock_->advance(300);
    rec.lines.clear();
    const qsizetype made = rec.pages.size();
    for (int w : {1300, 1400, 1600}) {
      home.resize(w, 1000);
      clock_->advance(299);
    }
    QVERIFY(rec.lines.isEmpty());
    QCOMPARE(rec.pages.size(), made);
    clock_->advance(1);
    QCOMPARE(rec.lines, QStringList{QStringLiteral("窗口缩放结束，当前窗口大小: 1600.0 x 1000.0")});
    // Settled: the centre page is made once more, for the new centre size.
    QCOMPARE(rec.pages.size(), made + 1);
    const QSize centre(1600 - home.leftMenu()->width() - home.rightColumn()->width(),
                       1000 - home.topLabelList()->height());
    QCOMPARE(rec.pages.last().size.toSize(), centre);
    QCOMPARE(home.centreFrame()->size(), centre);
    QResizeEvent same(QSize(1600, 1000), QSize(1600, 1000));
    QCoreApplication::sendEvent(&home, &same);
    clock_->advance(1000);
    QCOMPARE(rec.lines.size(), 1);
    QCOMPARE(rec.pages.size(), made + 1);
    // The editor's boards are made for the page's size.
    QCOMPARE(EditGlobalScope::instance().homeSize().state(), QSizeF(1600, 1000));
  }

  // Every call runs the focus step and publishes the state, equal or not.
  void showHomeEveryCall() {
    EditGlobalScope& edit = EditGlobalScope::instance();
    HomeEditorBoardSwitchViewModel& sw = edit.homeSwitch();
    KeyboardInEditorBoardFocus& focus = edit.keyboardFocus();
    QSignalSpy published(&sw, &HomeEditorBoardSwitchViewModel::changed);
    struct Step {
      bool show;
      bool listening;
    };
    const Step steps[] = {{true, false}, {false, true}, {false, true}, {true, false}, {true, false}};
    for (const Step& step : steps) {
      const int node = focus.node();
      sw.showHome(step.show);
      QCOMPARE(sw.state(), step.show);
      QCOMPARE(focus.isOn(), step.listening);
      QCOMPARE(focus.node(), node + 1);
      QCOMPARE(published.last().at(0).toBool(), step.show);
    }
    QCOMPARE(published.size(), 5);
  }
};

ZANTRO_TEST(HomeMenuTest)
ZANTRO_TEST(HomePageTest)
#include "test_home_page.moc"
