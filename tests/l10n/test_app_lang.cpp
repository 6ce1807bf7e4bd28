// The interface language: start-up choice, switching, the saved code and the
// header value for the cloud service.
#include "app/core/key_value_store.h"
#include "app/core/llog.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// In memory, recording every write in order.
class AppLangTestBox : public KeyValueStore {
 public:
  QHash<QString, QString> values;
  // Keeps repeats that the map hides: two writes under one key leave one entry in `values` but two
  // here. Tests seed `values` directly, so whatever lands in this list was written by the object
  // under test.
  QList<std::pair<QString, QString>> writes;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override {
    values[key] = value;
    writes.append({key, value});
  }
};

// Gives a null string when no catalog is current, so a comparison fails instead of following a
// null pointer. The current catalog is shared by the whole process, so the answer reflects the
// latest load, whoever made it.
QString appLangTestCatalog() {
  const l10n::MessageLookup* c = GlobalMessages::instance().currentCatalog();
  return c ? c->localeName() : QString();
}
}  // namespace

// Tests that build an AppLang give it a fresh box, so no saved code passes from one to the next.
// The current catalog does pass on, and has to be loaded before a test relies on it.
class AppLangTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpLanguage_data() {
    QTest::addColumn<QString>("saved");  // null: nothing saved
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expected");
    QTest::newRow("system fr") << QString() << "fr_FR" << "fr";
    QTest::newRow("system pt") << QString() << "pt_BR" << "pt";
    QTest::newRow("system zh") << QString() << "zh" << "zh";
    QTest::newRow("system zh CN") << QString() << "zh_CN" << "zh";
    // Script and territory do not count at start-up: Taiwan and Hong Kong end at `zh` like
    // `zh_CN`. The `zht` member is reached through a saved code or an explicit switch.
    QTest::newRow("system zh TW") << QString() << "zh_TW" << "zh";
    QTest::newRow("system zh Hant HK") << QString() << "zh_Hant_HK" << "zh";
    QTest::newRow("system nb NO") << QString() << "nb_NO" << "nb";
    QTest::newRow("system old no") << QString() << "no" << "nb";
    QTest::newRow("system old iw") << QString() << "iw" << "he";
    QTest::newRow("system uk") << QString() << "uk_UA" << "en";
    QTest::newRow("system C") << QString() << "C" << "en";
    QTest::newRow("saved fr beats system") << "fr" << "de_DE" << "fr";
    QTest::newRow("saved zht") << "zht" << "en_US" << "zht";
    // A saved code that matches no member gives English, not the system language; falling through
    // to the system would give `de` here. The match is exact, so `FR` in the next row fares the
    // same.
    QTest::newRow("saved no member") << "klingon" << "de_DE" << "en";
    QTest::newRow("saved other case") << "FR" << "de_DE" << "en";
    QTest::newRow("saved system code") << "system" << "de_DE" << "de";
    // An empty string is not a null one, so this row does save a value. It counts as an unknown
    // code and gives `en`, where a missing value would give `de`.
    QTest::newRow("saved empty") << "" << "de_DE" << "en";
  }
  void startUpLanguage() {
    QFETCH(QString, saved);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    AppLangTestBox box;
    // Testing for null rather than for empty lets the "saved empty" row reach the box. Writing to
    // `values` directly keeps the seed out of `writes`, which must still be empty at the end.
    if (!saved.isNull()) box.values[AppLang::kSelectLangKey] = saved;
    AppLang lang(&box, [system] { return QLocale(system); });
    QCOMPARE(langTypeCode(lang.state()), expected);
    QVERIFY(box.writes.isEmpty());
  }

  void startUpWithoutChoiceLogsSystemLanguage() {
    QStringList lines;
    LLog::setSink([&lines](LogLevel, const QString& m) { lines << m; });
    AppLangTestBox box;
    AppLang lang(&box, [] { return QLocale("fr_FR"); });
    // The sink refers to the local `lines`, so it is removed before the comparison: a failing
    // QCOMPARE returns at once and would leave the sink pointing at a dead list.
    LLog::setSink({});
    QCOMPARE(lines, QStringList{LLog::tagged(" 初始化  系统语言 systemLanguage :  fr", {})});
  }

  void changeLang_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("catalog");
    // One choice has three spellings: `zht` is saved, `zh-Hant` goes into the header and `zh_Hant`
    // names the catalog.
    QTest::newRow("zht") << int(LangType::zht) << "en_US" << "zht" << "zht" << "zh-Hant" << "zh_Hant";
    QTest::newRow("zh") << int(LangType::zh) << "en_US" << "zh" << "zh" << "zh-Hans" << "zh";
    QTest::newRow("ja") << int(LangType::ja) << "en_US" << "ja" << "ja" << "ja" << "ja";
    // Choosing the system entry saves the language it resolves to, `de` and not `system`. Later
    // starts therefore stay on German even if the system language changes.
    QTest::newRow("system on German") << int(LangType::system) << "de_DE" << "de" << "de" << "de" << "de";
    QTest::newRow("system on Ukrainian") << int(LangType::system) << "uk_UA" << "en" << "en" << "en" << "en";
    QTest::newRow("system on Taiwan") << int(LangType::system) << "zh_TW" << "zh" << "zh" << "zh-Hans" << "zh";
    QTest::newRow("en") << int(LangType::en) << "fr_FR" << "en" << "en" << "en" << "en";
  }
  void changeLang() {
    QFETCH(int, choice);
    QFETCH(QString, system);
    QFETCH(QString, state);
    QFETCH(QString, stored);
    QFETCH(QString, header);
    QFETCH(QString, catalog);
    AppLangTestBox box;
    AppLang lang(&box, [system] { return QLocale(system); });
    // The spies are attached after construction, so the single signal expected from each comes
    // from changeLang alone.
    QSignalSpy headers(&lang, &AppLang::languageHeader);
    QSignalSpy changes(&lang, &AppLang::changed);
    lang.changeLang(LangType(choice));
    QCOMPARE(langTypeCode(lang.state()), state);
    // The size is compared first because a failing QCOMPARE leaves the function, which keeps the
    // index accesses below within the list.
    QCOMPARE(box.writes.size(), 1);
    QCOMPARE(box.writes[0].first, QStringLiteral("key_select_lang"));
    QCOMPARE(box.writes[0].second, stored);
    QCOMPARE(lang.currentLangCode(), header);
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers[0][0].toString(), header);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(appLangTestCatalog(), catalog);

    // The next start takes the saved code, whatever the system says.
    AppLang next(&box, [] { return QLocale("ko_KR"); });
    QCOMPARE(langTypeCode(next.state()), state);
  }

  void initLangPublishesHeader() {
    AppLangTestBox box;
    box.values[AppLang::kSelectLangKey] = "zh";
    AppLang lang(&box, [] { return QLocale("en_US"); });
    QSignalSpy headers(&lang, &AppLang::languageHeader);
    lang.initLang();
    // A repeated call publishes again although nothing changed, hence two signals. Neither call
    // saves anything.
    lang.initLang();
    QCOMPARE(headers.size(), 2);
    QCOMPARE(headers[1][0].toString(), QStringLiteral("zh-Hans"));
    QVERIFY(box.writes.isEmpty());
  }

  // The cloud client takes the header value the way start-up wires it.
  void headerReachesTheCloudClient() {
    NetService net(QStringLiteral("http://127.0.0.1:9"), API::defHeaders(QStringLiteral("1")));
    AppLangTestBox box;
    AppLang lang(&box, [] { return QLocale("en_US"); });
    // `net` is the context object, so the connection ends with either side. It is made before
    // initLang, which sends the first header value; nothing would repeat that value for a late
    // listener.
    connect(&lang, &AppLang::languageHeader, &net, [&net](const QString& v) { net.updateHeaders({}, v); });
    lang.initLang();
    QCOMPARE(net.headerLang(), QStringLiteral("en"));
    lang.changeLang(LangType::zht);
    QCOMPARE(net.headerLang(), QStringLiteral("zh-Hant"));
    lang.changeLang(LangType::zh);
    QCOMPARE(net.headerLang(), QStringLiteral("zh-Hans"));
  }

  void lastSwitchWins() {
    AppLangTestBox box;
    AppLang lang(&box, [] { return QLocale("en_US"); });
    lang.changeLang(LangType::de);
    lang.changeLang(LangType::ko);
    QCOMPARE(box.values.value("key_select_lang"), QStringLiteral("ko"));
    QCOMPARE(box.writes.size(), 2);
    QCOMPARE(appLangTestCatalog(), QStringLiteral("ko"));
    QVERIFY(lang.isZRH());
    lang.changeLang(LangType::en);
    QVERIFY(!lang.isZRH());
  }

  void langTypeTable() {
    const QList<LangType> all = getAllLang();
    // This list is one entry shorter than allLangTypes, 29 against 30. First and last member pin
    // its order, so a new language changes these numbers.
    QCOMPARE(all.size(), 29);
    QCOMPARE(all.first(), LangType::en);
    QCOMPARE(all.last(), LangType::hr);
    QCOMPARE(allLangTypes().size(), 30);
    // The system entry has a message key for a display name, which is translated by a lookup
    // before it is shown.
    QCOMPARE(langTypeDisplayName(LangType::system), QStringLiteral("followerSystemLanguage"));
    QCOMPARE(langTypeUploadName(LangType::system), QString());
    QCOMPARE(langTypeDisplayName(LangType::nb), QStringLiteral("Norsk Bokmål"));
    QCOMPARE(langTypeUploadName(LangType::it), QStringLiteral("意大利"));
    QCOMPARE(langTypeDisplayName(LangType::he), QString::fromUtf8("עִבְרִית"));
    QCOMPARE(langTypeLocale(LangType::zht).toString(), QStringLiteral("zh_Hant"));
    QCOMPARE(langTypeLocale(LangType::system).toString(), QStringLiteral("en"));
    QCOMPARE(langTypeLocale(LangType::fi).toString(), QStringLiteral("fi"));
    // Each code must lead back to its own member. Two members sharing a code would fail here,
    // since one code can yield just one of them.
    for (LangType t : allLangTypes()) QCOMPARE(langTypeFromValue(langTypeCode(t)), t);
  }

  void transformLangWord() {
    TransformLang t;
    QCOMPARE(t.getWord(), QString());
    t.setCallback([](const QString& key) { return key.toUpper(); });
    QCOMPARE(t.getWord(), QStringLiteral("COLUMN"));
    // English is loaded explicitly because earlier tests may have left another catalog current.
    // useCurrentCatalog then takes the place of the callback, so the word is no longer
    // upper-cased.
    Localize::load(LocaleId::language("en"));
    t.useCurrentCatalog();
    QCOMPARE(t.getWord(), QStringLiteral("Column"));
  }
};

ZANTRO_TEST(AppLangTest)
#include "test_app_lang.moc"
