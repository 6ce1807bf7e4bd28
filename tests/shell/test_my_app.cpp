/*
 * Builds the whole application view over a fresh scope and checks what a user would see of it: the
 * start language, the layout direction, the home page, open boards, toasts and the toolkit's
 * windows. A test creates a scope from a key-value store, or from none, and a function giving the
 * system locale, then a MyApp over that scope. The view is declared after the scope, so it is
 * destroyed first. Some tests also touch process-wide state, such as the toast handler, an
 * environment variable and the edit scope, and that state has to be put back for the tests that
 * follow.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/key_value_store.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/net/net_toast.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/elements/text/custom_time_picker.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/bare_home.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_left_menu.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// Keeps the entries in a public hash, so a test can seed a saved language before the scope exists
// and can read back what a language switch stored.
class MyAppTestBox : public KeyValueStore {
 public:
  QHash<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  // An absent key gives a null string, so only hasValue() tells "not stored" from "stored as
  // empty".
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values[key] = value; }
};
}  // namespace

// The application view over its scope: language, layers, toasts, home.
class MyAppTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and each data row, also after a failed one, so a
  // toast handler set in one test is gone before the next starts.
  void cleanup() { setNetToastHandler({}); }

  void startsInTheChosenLanguage_data() {
    QTest::addColumn<QString>("saved");  // null: nothing saved
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QLocale::Script>("script");
    QTest::newRow("system French") << QString() << "fr_FR" << int(LangType::fr) << QLocale::French
                                   << QLocale::LatinScript;
    // Ukrainian has no row of its own to match here, so the expected start is English rather than
    // the system's language.
    QTest::newRow("system Ukrainian") << QString() << "uk_UA" << int(LangType::en) << QLocale::English
                                      << QLocale::LatinScript;
    // The saved language wins over the system's English. The script is compared as well because Qt
    // reports Chinese as the language for both simplified and traditional.
    QTest::newRow("saved zht") << "zht"
                               << "en_US" << int(LangType::zht) << QLocale::Chinese << QLocale::TraditionalHanScript;
    // A saved value that names no language still counts as a choice: the start falls back to
    // English and does not go on to the French system locale.
    QTest::newRow("saved no member") << "xx"
                                     << "fr_FR" << int(LangType::en) << QLocale::English << QLocale::LatinScript;
  }
  void startsInTheChosenLanguage() {
    QFETCH(QString, saved);
    QFETCH(QString, system);
    QFETCH(int, lang);
    QFETCH(QLocale::Language, language);
    QFETCH(QLocale::Script, script);
    MyAppTestBox box;
    // The store is filled before the scope and view are built, since the language is checked right
    // after construction. A null value leaves the store empty, which differs from saving an empty
    // text.
    if (!saved.isNull()) box.values.insert(QStringLiteral("key_select_lang"), saved);
    AppScope scope(&box, [system] { return QLocale(system); });
    // The spy has to be connected before the view is built, because the signal it counts is sent
    // during construction. Connected later, it would count 0 instead of 1.
    QSignalSpy header(&scope.appLang(), &AppLang::languageHeader);
    MyApp view(&scope);
    QCOMPARE(int(view.startLanguage()), lang);
    QCOMPARE(view.locale().language(), language);
    QCOMPARE(view.locale().script(), script);
    QCOMPARE(view.home()->locale(), view.locale());
    // The home page's build tells the cloud client the language.
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.at(0).at(0).toString(), scope.appLang().currentLangCode());
    QCOMPARE(AppScope::instance(), &scope);
  }

  // A French system starts in French, on the home page and on the bare one.
  void frenchStartShowsTheFrenchTexts() {
    // Without a store there is no saved choice, so the system locale alone decides the language.
    AppScope scope(nullptr, [] { return QLocale(QStringLiteral("fr_FR")); });
    {
      // The block destroys the first view before the second one is built over the same scope.
      MyApp view(&scope);
      QCOMPARE(GlobalMessages::instance().currentLocale(), QStringLiteral("fr"));
      QCOMPARE(view.home()->leftMenu()->entry(HomeMenuType::myTemplate)->text()->shownText(),
               QString::fromUtf8("Mes modèles"));
    }
    // The variable is needed only while the view is constructed. It is removed before the checks,
    // because a failing check returns from the function at once and would leave it set for later
    // tests.
    qputenv(MyApp::kBareHomeEnv, "1");
    MyApp view(&scope);
    qunsetenv(MyApp::kBareHomeEnv);
    QVERIFY(!view.home());
    QCOMPARE(view.bareHome()->description()->shownText(),
             QString::fromUtf8("Logiciel de création et d'impression d'étiquettes"));
    QCOMPARE(view.bareHome()->title()->shownText(), QStringLiteral("Zantro"));
  }

  void homeFillsTheViewAndPaints() {
    AppScope scope(nullptr, [] { return QLocale(QStringLiteral("en_US")); });
    MyApp view(&scope);
    view.resize(900, 600);
    view.show();
    // Geometry and pixels are read only once the window is exposed; before that the home page may
    // not have its final size.
    QVERIFY(QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs));
    QCOMPARE(view.home()->geometry(), view.rect());
    const QImage frame = view.grab().toImage();
    // The strip in the menu colour at the top left, the centre frame's
    // light grey, the brand colour somewhere.
    QCOMPARE(frame.pixelColor(5, 5), menuStartColor);
    const QPoint centre = view.home()->centreFrame()->mapTo(&view, view.home()->centreFrame()->rect().center());
    QCOMPARE(frame.pixelColor(centre.x(), centre.y() + 100), kColorGreyF8F8F8);
    bool brand = false;
    // Samples every second pixel in both directions and stops at the first one with green above
    // 150 and red below 80. A 900 by 600 image needs at most 450 times 300, or 135,000, samples.
    for (int y = 0; y < frame.height() && !brand; y += 2)
      for (int x = 0; x < frame.width() && !brand; x += 2)
        brand = frame.pixelColor(x, y).green() > 150 && frame.pixelColor(x, y).red() < 80;
    QVERIFY(brand);
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), view.palette().color(QPalette::Highlight));
  }

  // An opened template shows its board in place of the home page; the
  // home page comes back when asked for or when the last board closes.
  void openBoardsShowInPlaceOfTheHomePage() {
    // The edit scope is shared by the whole process, so boards left by another test would show up
    // here. The view lives in an inner block so that it is gone before the second reset.
    EditGlobalScope::resetForTests();
    AppScope scope(nullptr, [] { return QLocale(QStringLiteral("en_US")); });
    {
      MyApp view(&scope);
      view.resize(1600, 1000);
      view.show();
      QVERIFY(QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs));
      QVERIFY(!view.showsEditor());
      EditGlobalScope& edit = EditGlobalScope::instance();
      QCOMPARE(edit.homeSize().state(), QSizeF(1600, 1000));
      TemplateModel t = makeTemplateModel(QStringLiteral("label"));
      // Two text elements go into the ribbon data, and the canvas must later hold exactly 2, which
      // shows that the template's content reached the board and not just an empty frame.
      t.ribbonData = ribbonDataText({makeBaseTextModel(QStringLiteral("a")), makeBaseTextModel(QStringLiteral("b"))});
      editorBoards(edit).addEditorModel(t);
      edit.homeSwitch().showHome(false);
      QVERIFY(view.showsEditor());
      auto* canvas = view.editorArea()->findChild<board::BoardCanvas*>();
      QVERIFY(canvas);
      QVERIFY(canvas->isVisible());
      QCOMPARE(canvas->scene().elements.size(), qsizetype(2));
      edit.homeSwitch().showHome(true);
      QVERIFY(!view.showsEditor());
      edit.homeSwitch().showHome(false);
      // The home switch was last set to false, so the editor must give way because no board is
      // left, not because the home page was asked for.
      editorBoards(edit).closeBoard(t.localUUID);
      QVERIFY(!view.showsEditor());
      QVERIFY(!view.editorArea()->findChild<board::BoardCanvas*>());
    }
    EditGlobalScope::resetForTests();
  }

  void cloudToastsGoThroughTheLayer() {
    AppScope scope(nullptr, [] { return QLocale(QStringLiteral("en_US")); });
    MyApp view(&scope);
    view.resize(900, 600);
    view.show();
    QCOMPARE(DialogLayer::instance(), view.dialogLayer());
    QCOMPARE(view.dialogLayer()->root(), &view);
    netShowToast(QStringLiteral("NetworkCode0"));
    netShowToast(QStringLiteral("a plain text"));
    // The toasts are listed in the order they were opened: the first was given a message key and
    // shows the text for it, the second has no such message and shows its words unchanged.
    const QWidgetList toasts = view.dialogLayer()->openContents(LayerEntryKind::toast);
    QCOMPARE(toasts.size(), 2);
    auto* first = toasts[0]->findChild<TextLocalize*>();
    QVERIFY(first);
    QCOMPARE(first->shownText(), QStringLiteral("Unknown Error"));
    QCOMPARE(toasts[1]->findChild<TextLocalize*>()->shownText(), QStringLiteral("a plain text"));
  }

  // Arabic and Hebrew lay the views out right to left, at start and after a
  // switch; every other language left to right.
  void layoutFollowsTheLanguage_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("switchTo");
    QTest::addColumn<bool>("rtlAtStart");
    QTest::addColumn<bool>("rtlAfter");
    // In each row the direction after the switch is the opposite of the one at the start, so a
    // view that ignored the switch would fail all of them.
    QTest::newRow("Arabic, then German") << "ar_EG" << int(LangType::de) << true << false;
    QTest::newRow("German, then Arabic") << "de_DE" << int(LangType::ar) << false << true;
    QTest::newRow("English, then Hebrew") << "en_US" << int(LangType::he) << false << true;
    QTest::newRow("Arabic, then Greek") << "ar_SA" << int(LangType::el) << true << false;
  }
  void layoutFollowsTheLanguage() {
    QFETCH(QString, system);
    QFETCH(int, switchTo);
    QFETCH(bool, rtlAtStart);
    QFETCH(bool, rtlAfter);
    MyAppTestBox box;
    AppScope scope(&box, [system] { return QLocale(system); });
    MyApp view(&scope);
    auto direction = [](bool rtl) { return rtl ? Qt::RightToLeft : Qt::LeftToRight; };
    QCOMPARE(view.layoutDirection(), direction(rtlAtStart));
    QCOMPARE(view.home()->layoutDirection(), direction(rtlAtStart));
    scope.appLang().changeLang(LangType(switchTo));
    // Waits for the view, because the new direction may arrive through the event loop. The home
    // page is then compared without waiting, so it has to change together with the view.
    QTRY_COMPARE(view.layoutDirection(), direction(rtlAfter));
    QCOMPARE(view.home()->layoutDirection(), direction(rtlAfter));
  }

  // The toolkit's own windows speak the chosen language after a switch: the
  // file dialog's buttons and labels, the calendar's months and first day of
  // the week, the time field's AM/PM and the pickers' standard buttons; back
  // in English none of the language is left.
  void toolkitTextsFollowTheLanguage_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("january");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QString>("am");
    // The button and label texts come from the toolkit's translations, while the month, first
    // weekday and AM text come from the locale, so a switch that updates only one of the two fails
    // the row.
    QTest::newRow("German") << int(LangType::de) << "Abbrechen" << "Suchen in:" << "Januar" << int(Qt::Monday) << "AM";
    QTest::newRow("Japanese") << int(LangType::ja) << QString::fromUtf8("キャンセル") << QString::fromUtf8("アドレス:")
                              << QString::fromUtf8("1月") << int(Qt::Sunday) << QString::fromUtf8("午前");
    QTest::newRow("Arabic") << int(LangType::ar) << QString::fromUtf8("ألغِ") << QString::fromUtf8("اعثر في:")
                            << QString::fromUtf8("يناير") << int(Qt::Saturday) << QString::fromUtf8("ص");
  }
  void toolkitTextsFollowTheLanguage() {
    QFETCH(int, lang);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);
    QFETCH(QString, january);
    QFETCH(int, firstDay);
    QFETCH(QString, am);
    MyAppTestBox box;
    AppScope scope(&box, [] { return QLocale(QStringLiteral("en_US")); });
    MyApp view(&scope);
    // Creates a new dialog on each call, so the texts are those of the language in force at that
    // moment. The native dialog is turned off because only Qt's own has these child widgets. A
    // missing child yields an empty text, which fails the comparison instead of crashing.
    const auto fileDialogTexts = [&view] {
      QFileDialog dialog(&view);
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      const auto* buttons = dialog.findChild<QDialogButtonBox*>();
      const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
      return QStringList{buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : QString(),
                         label ? label->text() : QString()};
    };
    QCOMPARE(fileDialogTexts(), (QStringList{"Cancel", "Look in:"}));
    scope.appLang().changeLang(LangType(lang));
    QCOMPARE(fileDialogTexts(), (QStringList{cancel, lookIn}));

    // The date and time are picked for the checks below: January is the month the calendar opens
    // on, and 9:30 falls in the morning, so a 12-hour field shows the AM text.
    auto* picker = new CustomTimePicker(QDateTime(QDate(2026, 1, 15), QTime(9, 30)), {}, &view);
    // The view is the picker's parent, but this pointer deletes the picker first, as it is
    // declared after the view. A deleted child leaves its parent's list, so it is not deleted
    // twice.
    const QScopedPointer<CustomTimePicker> owned(picker);
    QCOMPARE(picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), cancel);
    QCOMPARE(picker->calendar()->locale().monthName(1), january);
    QCOMPARE(int(picker->calendar()->firstDayOfWeek()), firstDay);
    const auto* monthButton = picker->calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(monthButton);
    QCOMPARE(monthButton->text(), january);
    // With a 24-hour clock the field has no AM/PM part, so the check applies only to 12-hour
    // systems.
    if (!systemUses24HourClock())
      QVERIFY2(picker->timeEdit()->text().contains(am), qPrintable(picker->timeEdit()->text()));

    scope.appLang().changeLang(LangType::en);
    QCOMPARE(fileDialogTexts(), (QStringList{"Cancel", "Look in:"}));
  }

  void languageSwitchReachesTheViews() {
    MyAppTestBox box;
    AppScope scope(&box, [] { return QLocale(QStringLiteral("en_US")); });
    QSignalSpy header(&scope.appLang(), &AppLang::languageHeader);
    MyApp view(&scope);
    // This first signal comes from the home page's build; the 4 expected below are this one plus
    // three caused by the switch.
    QCOMPARE(header.count(), 1);
    scope.appLang().changeLang(LangType::de);
    // The switch itself, then the home page's rebuilds: when the package
    // information arrives and on the language change.
    QTRY_COMPARE(header.count(), 4);
    QCOMPARE(header.last().at(0).toString(), QStringLiteral("de"));
    // The switch stores the code under the same key that the start reads, so the next start would
    // choose German.
    QCOMPARE(box.values.value(QStringLiteral("key_select_lang")), QStringLiteral("de"));
    QCOMPARE(scope.transformLang().getWord().isEmpty(), false);
  }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after it.
ZANTRO_TEST(MyAppTest)
#include "test_my_app.moc"
