// Locale names, loading a locale and the lookups that follow from it.
#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"
#include "support/test_registry.h"
#include "support/warning_guard.h"

#include <QTest>

// Slots run in the order they are declared and share the process-wide current locale, so a test
// that reads Localize::current() first loads the language it needs. The build-once test also needs
// its place: the slots before it call only name functions and load no language.
class LocalizeTest : public QObject {
  Q_OBJECT

  static QString currentCatalogName() {
    // The current catalog is null after loading a language that has none, such as "uk", so it is
    // tested before its name is read.
    const l10n::MessageLookup* c = GlobalMessages::instance().currentCatalog();
    return c ? c->localeName() : QString();
  }

 private slots:
  // Names of up to four characters come back as they are, so "en-u" keeps its hyphen. In the
  // longer ones the separator becomes an underscore and a two-letter region goes to upper case,
  // while "Hant" and the case of the language part stay: "PT_br" gives "PT_BR", not "pt_BR".
  void canonicalNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<QString>("shortForm");
    QTest::newRow("C") << "C" << "en_ISO" << "C";
    QTest::newRow("short stays") << "zh" << "zh" << "zh";
    QTest::newRow("4 chars stay") << "en-u" << "en-u" << "en";
    QTest::newRow("script") << "zh-Hant" << "zh_Hant" << "zh";
    QTest::newRow("region upper") << "en-us" << "en_US" << "en";
    QTest::newRow("3-letter language") << "fil_ph" << "fil_PH" << "fil";
    QTest::newRow("script and region") << "zh_Hant_TW" << "zh_Hant_TW" << "zh";
    QTest::newRow("no separator") << "english" << "english" << "english";
    QTest::newRow("short lower-cased") << "PT" << "PT" << "pt";
    // As long as "english" and also without a separator, yet its short form is "in": this word is
    // a case of its own in shortLocale().
    QTest::newRow("invalid") << "invalid" << "invalid" << "in";
    QTest::newRow("upper language part") << "PT_br" << "PT_BR" << "pt";
  }
  void canonicalNames() {
    QFETCH(QString, name);
    QFETCH(QString, canonical);
    QFETCH(QString, shortForm);
    // Both calls take the raw name. The short form is not made from the canonical one, or "C"
    // would give "en" from "en_ISO".
    QCOMPARE(canonicalizedLocale(name), canonical);
    QCOMPARE(shortLocale(name), shortForm);
  }

  // The iw/he and no/nb pairs lead to each other, so an alias is to be taken once: a second step
  // from "iw" would be back at "iw". A name without an alias returns itself.
  void aliases_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alias");
    QTest::newRow("iw") << "iw" << "he";
    QTest::newRow("he") << "he" << "iw";
    QTest::newRow("no") << "no" << "nb";
    QTest::newRow("nb") << "nb" << "no";
    QTest::newRow("fil") << "fil" << "tl";
    QTest::newRow("in") << "in" << "id";
    QTest::newRow("other") << "fr" << "fr";
  }
  void aliases() {
    QFETCH(QString, name);
    QFETCH(QString, alias);
    QCOMPARE(localeAlias(name), alias);
  }

  void loaderNames_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("script");
    // A QVariant because the country has three cases: absent (invalid), present but empty, and a
    // code. A plain string could not tell the first two apart, and they give different names:
    // "zh_Hant" and "zh".
    QTest::addColumn<QVariant>("country");
    QTest::addColumn<QString>("name");
    QTest::newRow("zh Hant") << "zh" << "Hant" << QVariant() << "zh_Hant";
    // loaderName() only joins the parts and does not canonicalize, so the hyphen stays here.
    // Loading turns it into "zh_Hant" later.
    QTest::newRow("one code zh-Hant") << "zh-Hant" << "" << QVariant() << "zh-Hant";
    QTest::newRow("pt BR") << "pt" << "" << QVariant("BR") << "pt_BR";
    QTest::newRow("empty country drops script") << "zh" << "Hant" << QVariant("") << "zh";
  }
  void loaderNames() {
    QFETCH(QString, language);
    QFETCH(QString, script);
    QFETCH(QVariant, country);
    QFETCH(QString, name);
    LocaleId id{language, script, country.isValid() ? std::optional<QString>(country.toString()) : std::nullopt};
    QCOMPARE(id.loaderName(), name);
  }

  // Runs first: no catalog is built before its language is loaded.
  void catalogsAreBuiltOnceWhenFirstLoaded() {
    // Both must still be unbuilt here, so this test fails in a process where either language was
    // loaded earlier.
    QVERIFY(!l10n::isCatalogBuilt("hr"));
    QVERIFY(!l10n::isCatalogBuilt("hu"));
    Localize::load(LocaleId::language("hr"));
    QVERIFY(l10n::isCatalogBuilt("hr"));
    // Loading one language builds that catalog alone; "hu" waits for its own load.
    QVERIFY(!l10n::isCatalogBuilt("hu"));
    const l10n::MessageLookup* first = l10n::findExact("hr");
    Localize::load(LocaleId::language("hu"));
    Localize::load(LocaleId::language("hr"));
    // Compares addresses: after hr, hu and hr again, the lookup must hand out the very object it
    // gave the first time.
    QCOMPARE(l10n::findExact("hr"), first);
    QCOMPARE(first->localeName(), QStringLiteral("hr"));
    QCOMPARE(currentCatalogName(), QStringLiteral("hr"));
  }

  void findExactKnowsOnlyTheCatalogNames() {
    QCOMPARE(l10n::catalogNames().size(), 29);
    // Exact means case and separator too. "pt_BR" is not found here although loading it works,
    // because the fallback to "pt" belongs to initializeMessages().
    for (const char* name : {"EN", "zh-Hant", "zh_hant", "pt_BR", "fallback", ""})
      QVERIFY2(!l10n::findExact(name), qPrintable(name));
    QVERIFY(l10n::findExact("zh_Hant"));
  }

  // The rows follow the forms from nearest to farthest: the name itself, its canonical form, its
  // short form, then an alias. "iw_IL" needs two steps: shortened to "iw", whose alias "he" has a
  // catalog.
  void initializeMessagesPicksANameForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("registered");
    QTest::newRow("exact") << "da" << true << "da";
    QTest::newRow("canonical") << "zh-Hant" << true << "zh_Hant";
    QTest::newRow("short form") << "pt_BR" << true << "pt";
    QTest::newRow("alias of short form") << "iw_IL" << true << "he";
    QTest::newRow("alias") << "no" << true << "nb";
    QTest::newRow("none") << "uk" << false << "";
  }
  void initializeMessagesPicksANameForm() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, registered);
    QCOMPARE(initializeMessages(name), found);
    if (found) QVERIFY(GlobalMessages::instance().isRegistered(registered));
    // Registration goes under the catalog's name, never the requested one: after "pt_BR", "pt" is
    // registered and "pt_BR" is not. The second half lets rows such as "da" pass, where both names
    // are the same.
    QVERIFY(!GlobalMessages::instance().isRegistered(name) || name == registered);
  }

  // The current locale keeps the canonical form of what was asked for, even where the catalog is a
  // shorter one or none: pt with BR stays "pt_BR" while the texts come from "pt".
  void loadingSelectsCatalog_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("catalog");
    QTest::newRow("zh script Hant") << "zh" << "Hant" << "" << "zh_Hant" << "zh_Hant";
    QTest::newRow("one code zh-Hant") << "zh-Hant" << "" << "" << "zh_Hant" << "zh_Hant";
    QTest::newRow("pt BR") << "pt" << "" << "BR" << "pt_BR" << "pt";
    QTest::newRow("zh CN") << "zh" << "" << "CN" << "zh_CN" << "zh";
    QTest::newRow("uk has none") << "uk" << "" << "" << "uk" << "";
    QTest::newRow("en") << "en" << "" << "" << "en" << "en";
  }
  void loadingSelectsCatalog() {
    QFETCH(QString, language);
    QFETCH(QString, script);
    QFETCH(QString, country);
    QFETCH(QString, current);
    QFETCH(QString, catalog);
    // An empty column must become an absent country. Passed on as an empty string it would drop
    // the script, and zh with Hant would load "zh" instead of "zh_Hant".
    Localize::load({language, script, country.isEmpty() ? std::nullopt : std::optional<QString>(country)});
    QCOMPARE(GlobalMessages::instance().currentLocale(), current);
    QCOMPARE(currentCatalogName(), catalog);
  }

  void withoutCatalogEverythingFallsBack() {
    Localize::load(LocaleId::language("uk"));
    const Localize& l = Localize::current();
    // Accessors carry their own English text, so they work without any catalog, also those that
    // take values. A run-time lookup has only the key to give back.
    QCOMPARE(l.homeMenuType_contantMe(), QStringLiteral("Contact Us"));
    QCOMPARE(l.tips(), QStringLiteral("Prompt"));
    QCOMPARE(l.printHistoryPage(1, 2, 3), QStringLiteral("1 - 2(3)"));
    QCOMPARE(lookupMessageKey("bind"), QStringLiteral("bind"));
  }

  // A key the current catalog lacks (the Turkish one has no "loding"): the
  // accessor gives English, a run-time lookup gives the key.
  void catalogLackingAKeyFallsBackPerKey() {
    Localize::load(LocaleId::language("tr"));
    QCOMPARE(currentCatalogName(), QStringLiteral("tr"));
    // Guards the premise: once the Turkish catalog gains this key, the two checks below no longer
    // test a fallback, and another missing key has to be chosen.
    QVERIFY(!l10n::findExact("tr")->find("loding"));
    QCOMPARE(Localize::current().loding(), QStringLiteral("loading..."));
    QCOMPARE(lookupMessageKey("loding"), QStringLiteral("loding"));
    QCOMPARE(Localize::current().printHistoryPage(21, 40, 45), QStringLiteral("21 - 40(45)"));
  }

  // Any text may be passed in, not only keys, so whatever is no exact key returns unchanged.
  // Matching is case-sensitive, and names of languages and files pass through.
  void runTimeLookup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("key") << "homeMenuType_contantMe" << "Contact Us";
    QTest::newRow("misspelt the usual way") << "homeMenuType_contactMe" << "homeMenuType_contactMe";
    QTest::newRow("other case") << "HomeMenuType_contantMe" << "HomeMenuType_contantMe";
    QTest::newRow("language name key") << "English" << "English";
    QTest::newRow("lower-case word") << "english" << "english";
    QTest::newRow("language's own name") << "Dansk" << "Dansk";
    QTest::newRow("file name") << "labels.xlsx" << "labels.xlsx";
    QTest::newRow("printed lower-case") << "printed" << "printed";
    QTest::newRow("empty") << "" << "";
    // This key does exist, but its message needs two values and a plain lookup has none, so the
    // key itself comes back.
    QTest::newRow("formatter key without values") << "versionDeffrence" << "versionDeffrence";
  }
  void runTimeLookup() {
    // Texts that only look like keys: the lookup says so, and that is expected.
    ztest::allowMissingKey("homeMenuType_contactMe");
    ztest::allowMissingKey("HomeMenuType_contantMe");
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Loaded for each row, since earlier tests leave other languages current.
    Localize::load(LocaleId::language("en"));
    QCOMPARE(lookupMessageKey(text), shown);
  }

  void accessorsWithValues() {
    Localize::load(LocaleId::language("en"));
    const Localize& l = Localize::current();
    QCOMPARE(l.printHistoryPage(21, 40, 45), QStringLiteral("21 - 40(45)"));
    QCOMPARE(l.printHistoryPage(1, 20, 37), QStringLiteral("1 - 20(37)"));
    // Numbers go in without digit grouping: 12345, not 12,345.
    QCOMPARE(l.printHistoryPage(1000, 1010, 12345), QStringLiteral("1000 - 1010(12345)"));
    // Values that look like placeholders must come out as typed. Filling the text in by chained
    // replacement would put the second value into the "%1" or "{2}" of the first.
    QCOMPARE(l.versionDeffrence("{2}", "%1"),
             QStringLiteral("{2} is Now Available. Your Current Version is %1. Do You Want to Download It Now?"));
    // Empty values leave the surrounding spaces in place, hence the leading space and the one
    // before the full stop.
    QCOMPARE(l.versionDeffrence("", ""),
             QStringLiteral(" is Now Available. Your Current Version is . Do You Want to Download It Now?"));
    QCOMPARE(l.user_and(), QStringLiteral("and"));
    QCOMPARE(l.loding(), QStringLiteral("loading..."));
  }

  // A supported language stays supported with a script or country that has no catalog of its own,
  // as de with AT. The old code "iw" counts too, although its catalog is named "he".
  void delegateSupport_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("supported");
    QTest::newRow("zh") << "zh" << "" << "" << true;
    QTest::newRow("zh Hant TW") << "zh" << "Hant" << "TW" << true;
    QTest::newRow("zh Hans CN") << "zh" << "Hans" << "CN" << true;
    QTest::newRow("pt BR") << "pt" << "" << "BR" << true;
    QTest::newRow("deprecated iw") << "iw" << "" << "" << true;
    QTest::newRow("uk") << "uk" << "" << "" << false;
    QTest::newRow("de AT") << "de" << "" << "AT" << true;
  }
  void delegateSupport() {
    QFETCH(QString, language);
    QFETCH(QString, script);
    QFETCH(QString, country);
    QFETCH(bool, supported);
    QCOMPARE(AppLocalizationDelegate::isSupported(
                 {language, script, country.isEmpty() ? std::nullopt : std::optional<QString>(country)}),
             supported);
  }

  void delegateLocales() {
    const auto& locales = AppLocalizationDelegate::supportedLocales();
    // The same number as the catalog names above; a new language changes both counts and the fixed
    // positions below, where 27 and the last one, 28, are the two Chinese entries.
    QCOMPARE(locales.size(), 29);
    QCOMPARE(locales.first().toString(), QStringLiteral("en"));
    QCOMPARE(locales[1].toString(), QStringLiteral("ar"));
    QCOMPARE(locales.last().toString(), QStringLiteral("zh_Hant"));
    QCOMPARE(locales[27].toString(), QStringLiteral("zh"));
    QVERIFY(!AppLocalizationDelegate::shouldReload());
  }
};

ZANTRO_TEST(LocalizeTest)
#include "test_localize.moc"
