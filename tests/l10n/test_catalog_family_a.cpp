// The catalogs of Arabic, Czech, Danish, German, Greek and Spanish as the
// program reads them: the texts that take values, the texts each language
// singles out, the language list, and whether the fonts draw every text.
#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/lang_type.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"
#include "support/test_registry.h"
#include "support/warning_guard.h"

#include <QApplication>
#include <QFont>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

namespace {

using Accessor = QString (Localize::*)() const;

// Maps a key's name to the accessor of the same name. Both come from one macro argument, so they
// cannot drift apart, and a key added to the list appears here without further work. Keys outside
// that list are absent, so callers must test the result of a search.
const QHash<QString, Accessor>& familyAAccessors() {
  static const QHash<QString, Accessor> table = {
#define ZANTRO_L10N_KEY(k) {QStringLiteral(#k), &Localize::k},
#include "app/l10n/localize_keys.inc"
#undef ZANTRO_L10N_KEY
  };
  return table;
}

// The catalogs this test covers once they hold their texts.
const QStringList& familyALanguages() {
  // Supplies the rows of the tests that run once per language. A language left out here is skipped
  // by them without any failure, while the tests with written-out rows are not affected.
  static const QStringList names = {QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("cs"),
                                    QStringLiteral("da"), QStringLiteral("el"), QStringLiteral("ar")};
  return names;
}

// Makes the language current for the whole process and checks that its own catalog answered, not a
// substitute. A failing check returns from this helper alone: the row is marked as failed, but the
// calling test runs on.
void loadFamilyALanguage(const QString& lang) {
  Localize::load(LocaleId::language(lang));
  const l10n::MessageLookup* current = GlobalMessages::instance().currentCatalog();
  QVERIFY(current);
  QCOMPARE(current->localeName(), lang);
}

// Lays the text out as Qt would draw it and looks for glyph index 0, which fonts reserve for the
// missing-glyph box. An empty text has no glyphs and so counts as drawn.
bool hasMissingGlyph(const QString& text) {
  QTextLayout layout(text, QApplication::font());
  layout.beginLayout();
  // The loop needs no body: each call takes the next stretch of text, and an invalid line marks
  // the end. Without lines the layout would have no glyph runs, and every text would pass.
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  // Text drawn by a fallback font comes as a run of its own, and indexes are counted per font.
  // Index 0 means a missing glyph in whichever font the run uses.
  for (const QGlyphRun& run : layout.glyphRuns())
    if (run.glyphIndexes().contains(0)) return true;
  return false;
}

}  // namespace

class CatalogFamilyATest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once after the last row. Each test that loads a language leaves it current in the
  // process, so English is put back for whatever runs next.
  void cleanupTestCase() { Localize::load(LocaleId::language("en")); }

  // The values go in as plain text: no grouping of 1000, no blank added or
  // dropped around them, the offered version first.
  void textsWithValues_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    // Values are listed in placeholder order, as strings: for the page text `11`, `20`, `37` give
    // `11 - 20(37)`. The test converts them where a typed accessor wants numbers.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de Printed") << "de" << "Printed" << QStringList{"3"} << QString::fromUtf8("Gedruckt: 3");
    QTest::newRow("de limit 5") << "de" << "addTemplateLimit" << QStringList{"5"}
                                << QString::fromUtf8("Sie können höchstens 5 Vorlagen hinzufügen");
    QTest::newRow("de limit 1000") << "de" << "addTemplateLimit" << QStringList{"1000"}
                                   << QString::fromUtf8("Sie können höchstens 1000 Vorlagen hinzufügen");
    QTest::newRow("de page") << "de" << "printHistoryPage" << QStringList{"11", "20", "37"} << "11 - 20(37)";
    QTest::newRow("de version") << "de" << "versionDeffrence" << QStringList{"1.2.2", "1.2.1"}
                                << QString::fromUtf8(
                                       "1.2.2 ist jetzt verfügbar, die aktuelle Version ist 1.2.1. "
                                       "Möchten Sie jetzt herunterladen?");
    QTest::newRow("es Printed") << "es" << "Printed" << QStringList{"3"} << "Impreso: 3";
    QTest::newRow("es limit 5") << "es" << "addTemplateLimit" << QStringList{"5"}
                                << QString::fromUtf8("Solo puedes agregar 5 plantillas como máximo");
    QTest::newRow("es limit 1000") << "es" << "addTemplateLimit" << QStringList{"1000"}
                                   << QString::fromUtf8("Solo puedes agregar 1000 plantillas como máximo");
    QTest::newRow("es page") << "es" << "printHistoryPage" << QStringList{"11", "20", "37"} << "11 - 20(37)";
    QTest::newRow("es version") << "es" << "versionDeffrence" << QStringList{"1.2.2", "1.2.1"}
                                << QString::fromUtf8(
                                       "1.2.2 ya está disponible, la versión actual es 1.2.1. "
                                       "¿Quieres descargarlo ahora?");
    QTest::newRow("cs Printed") << "cs" << "Printed" << QStringList{"3"} << QString::fromUtf8("Tištěno: 3");
    QTest::newRow("cs limit 5") << "cs" << "addTemplateLimit" << QStringList{"5"}
                                << QString::fromUtf8("Můžete přidat maximálně 5 šablon");
    QTest::newRow("cs page") << "cs" << "printHistoryPage" << QStringList{"1", "10", "25"} << "1 - 10(25)";
    QTest::newRow("cs version") << "cs" << "versionDeffrence" << QStringList{"1.2.1", "1.2.0"}
                                << QString::fromUtf8(
                                       "1.2.1 je nyní k dispozici, aktuální verze je 1.2.0. "
                                       "Chcete nyní stáhnout?");
    // The Danish text has no blank after the colon, unlike the other languages here, so the value
    // follows it directly.
    QTest::newRow("da Printed") << "da" << "Printed" << QStringList{"3"} << "Allerede printet:3";
    QTest::newRow("da limit 5") << "da" << "addTemplateLimit" << QStringList{"5"}
                                << QString::fromUtf8("Maksimalt 5 skabeloner kan tilføjes");
    QTest::newRow("da limit 1000") << "da" << "addTemplateLimit" << QStringList{"1000"}
                                   << QString::fromUtf8("Maksimalt 1000 skabeloner kan tilføjes");
    QTest::newRow("da page") << "da" << "printHistoryPage" << QStringList{"11", "20", "37"} << "11 - 20(37)";
    QTest::newRow("da version") << "da" << "versionDeffrence" << QStringList{"1.2.2", "1.2.1"}
                                << QString::fromUtf8(
                                       "1.2.2 er nu tilgængelig, nuværende version er 1.2.1. "
                                       "Vil du downloade nu?");
    QTest::newRow("el Printed") << "el" << "Printed" << QStringList{"12"} << QString::fromUtf8("Εκτυπώθηκε: 12");
    QTest::newRow("el limit 5") << "el" << "addTemplateLimit" << QStringList{"5"}
                                << QString::fromUtf8("Μπορείτε να προσθέσετε μόνο 5 πρότυπα το πολύ");
    QTest::newRow("el page") << "el" << "printHistoryPage" << QStringList{"1", "20", "57"} << "1 - 20(57)";
    // The Greek sentence puts an article before the new version, so the first value is not at the
    // start of the text. Code that prepends the version instead of filling the template would fail
    // here.
    QTest::newRow("el version") << "el" << "versionDeffrence" << QStringList{"1.3.0", "1.2.1"}
                                << QString::fromUtf8(
                                       "Το 1.3.0 είναι πλέον διαθέσιμο, η τρέχουσα έκδοση είναι "
                                       "1.2.1. Θέλετε να κάνετε λήψη τώρα;");
    QTest::newRow("ar Printed") << "ar" << "Printed" << QStringList{"3"} << QString::fromUtf8("تمت الطباعة: 3");
    QTest::newRow("ar limit 10") << "ar" << "addTemplateLimit" << QStringList{"10"}
                                 << QString::fromUtf8("يمكنك إضافة 10 قالبًا كحد أقصى");
    // Digits and brackets stay in the same stored order as in the left-to-right languages. How
    // they are arranged on screen is left to the text layout.
    QTest::newRow("ar page") << "ar" << "printHistoryPage" << QStringList{"11", "20", "35"} << "11 - 20(35)";
    QTest::newRow("ar version") << "ar" << "versionDeffrence" << QStringList{"1.3.0", "1.2.1"}
                                << QString::fromUtf8(
                                       "أصبح الآن 1.3.0 متاحًا، الإصدار الحالي هو 1.2.1. "
                                       "هل تريد التحميل الآن؟");
  }
  void textsWithValues() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    loadFamilyALanguage(lang);
    // The marker default makes a miss visible: a missing key or a wrong number of values returns
    // `<default>`, which no expected text equals.
    QCOMPARE(GlobalMessages::instance().lookup(key, values, QStringLiteral("<default>")), expected);
    const Localize& l = Localize::current();
    // The accessor takes integers, so `11` is parsed here and must come out as the same ungrouped
    // digits. The two other keys with values are checked through the process-wide lookup alone.
    if (key == QLatin1String("printHistoryPage"))
      QCOMPARE(l.printHistoryPage(values[0].toLongLong(), values[1].toLongLong(), values[2].toLongLong()), expected);
    if (key == QLatin1String("versionDeffrence")) QCOMPARE(l.versionDeffrence(values[0], values[1]), expected);
  }

  // Texts as stored, through the typed accessor and the lookup of a shown
  // text: inner double blanks, marks and small first letters kept.
  void singledOutTexts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de appName") << "de" << "appName" << "vellumo";
    QTest::newRow("de restore prefix") << "de" << "recove" << "genesen";
    // Adjacent literals join with nothing between them, so each piece carries its own final blank.
    // The one doubled blank is after `von` and has to survive any reflow of these lines.
    QTest::newRow("de two blanks") << "de" << "user_deletedAccountDescribe"
                                   << QString::fromUtf8(
                                          "Nach Bestätigung der Kontoauflösung werden alle Ihre Daten aus dem System "
                                          "gelöscht. Wenn Sie die Dienste von  nach der Abmeldung weiterhin nutzen "
                                          "möchten, müssen Sie ein neues Konto registrieren.");
    // One character, U+2026, with a blank before it. The next row has three plain full stops and
    // no blank, so unifying the two styles would break one of the rows.
    QTest::newRow("de ellipsis character")
        << "de" << "downLoadInstall" << QString::fromUtf8("Updates werden heruntergeladen \u2026");
    QTest::newRow("de three stops") << "de" << "loding" << QString::fromUtf8("lädt...");
    // German quotation marks open low and close high, U+201E and U+201C. The escapes keep them
    // apart from look-alikes that an editor might put in.
    QTest::newRow("de quotation marks")
        << "de" << "noticeFontSizeContent"
        << QString::fromUtf8(
               "Die \u201eSchriftgröße\u201c dieser Vorlage ist nicht mit der Anzeige auf PC-Plattformen "
               "kompatibel. Verwenden Sie zum Bearbeiten bitte ein Mobiltelefon.");
    QTest::newRow("de key names") << "de" << "editor_helpTips9"
                                  << QString::fromUtf8(
                                         "[Strg + Entf] kann alle ausgewählten Steuerelemente schnell löschen");
    QTest::newRow("de small letter") << "de" << "setting_title" << "aufstellen";
    QTest::newRow("de no dots") << "de" << "setting_deleteing" << QString::fromUtf8("Löschen");
    // These German texts equal the English ones. The expected value is read from the English
    // table, so a change to the English text alone makes the row fail until the German one is
    // reconsidered.
    for (const char* key : {"button_import", "editor_SerialSuffix", "eidtor_ribbonExcel", "eidtor_ribbonText",
                            "saveAsPDF", "user_name", "user_userNickname", "Thai"})
      QTest::newRow(qPrintable(QStringLiteral("de as English: %1").arg(key)))
          << "de" << key << Localize::englishText(QString::fromLatin1(key));
    QTest::newRow("es appName") << "es" << "appName" << "vellumo";
    QTest::newRow("es Excel") << "es" << "eidtor_ribbonExcel" << "Excel";
    QTest::newRow("es PDF") << "es" << "saveAsPDF" << "PDF";
    QTest::newRow("es two blanks in tip") << "es" << "editor_helpTips19"
                                          << QString::fromUtf8(
                                                 "Comparta la contraseña para compartir la plantilla con sus amigos e "
                                                 "introdúzcala usando el editor de escritorio de  para obtener "
                                                 "rápidamente la plantilla compartida.");
    QTest::newRow("es two blanks in account")
        << "es" << "user_deletedAccountDescribe"
        << QString::fromUtf8(
               "Después de confirmar la cancelación de su cuenta, todos sus datos "
               "serán eliminados del sistema. Si desea continuar utilizando los "
               "servicios de  después de cerrar la sesión, deberá registrar una "
               "nueva cuenta.");
    QTest::newRow("es Delete key") << "es" << "editor_helpTips9"
                                   << QString::fromUtf8(
                                          "[Ctrl + Supr] puede eliminar rápidamente todos los controles seleccionados");
    QTest::newRow("es opening question mark")
        << "es" << "needSaveTemplate" << QString::fromUtf8("¿La plantilla está guardada?");
    QTest::newRow("es small letter") << "es" << "setting_about" << "acerca de";
    QTest::newRow("es no dots") << "es" << "tips_saving" << "Ahorro";
    QTest::newRow("cs restore prefix") << "cs" << "recove" << "zotavit se";
    // A single letter is the whole text here, not a remnant of a longer one.
    QTest::newRow("cs one letter") << "cs" << "setting_about" << "o";
    // Czech has one blank before the comma at the place where the Spanish text of the same key has
    // two blanks in a row. Tidying the punctuation would change the stored text.
    QTest::newRow("cs blank before comma")
        << "cs" << "editor_helpTips19"
        << QString::fromUtf8(
               "Sdílejte heslo pro sdílení šablony se svými přáteli a zadejte heslo pro sdílení pomocí "
               "desktopového editoru , abyste sdílenou šablonu rychle získali.");
    QTest::newRow("cs no stop between sentences")
        << "cs" << "recover_text"
        << QString::fromUtf8(
               "Obnovení zálohovaných souborů šablon do počítače Funkce obnovení podporuje obnovu napříč "
               "platformami mezi Windows, Mac a Linux.");
    // The range is written with an en dash, U+2013; the escape shows that it is not a hyphen.
    QTest::newRow("cs en dash") << "cs" << "user_hintPleasePassword"
                                << QString::fromUtf8("Zadejte heslo o délce 6\u201320 číslic");
    QTest::newRow("cs three stops") << "cs" << "downLoadInstall" << QString::fromUtf8("Stahování aktualizací...");
    QTest::newRow("cs no dots") << "cs" << "tips_saving" << QString::fromUtf8("Ukládání");
    QTest::newRow("da restore prefix") << "da" << "recove" << "Gendan";
    // Two keys give the same word, so it is one of the texts that textCounts reports as shared.
    // Rewording just one of the keys can change that count.
    QTest::newRow("da redo shares it") << "da" << "eidtor_toolRedo" << "Gendan";
    // A fragment that starts with a small letter because it is shown after a version number.
    QTest::newRow("da after the version")
        << "da" << "isNewstVersion" << QString::fromUtf8("er den nyeste tilgængelige version");
    // Danish turns the angle marks inwards: U+00BB opens and U+00AB closes, the reverse of French
    // use.
    QTest::newRow("da quotation marks")
        << "da" << "noticeFontSizeContent"
        << QString::fromUtf8(
               "Denne skabelons \u00bbskriftstørrelse\u00ab er ikke kompatibel med PC-visning, brug "
               "mobilen til redigering.");
    QTest::newRow("da no dots") << "da" << "setting_deleteing" << "Sletter";
    for (const char* key : {"Thai", "bind", "bindData", "button_ok", "editor_position", "editor_type",
                            "eidtor_printerName", "eidtor_ribbonExcel", "saveAsPDF", "templateCellMenuType_down",
                            "templateCellMenuType_upload", "type", "uploadExcel"})
      QTest::newRow(qPrintable(QStringLiteral("da as English: %1").arg(key)))
          << "da" << key << Localize::englishText(QString::fromLatin1(key));
    // The final blank belongs to the text, so trimming on load or on lookup would fail this row.
    QTest::newRow("el final blank") << "el" << "hasNewVersion" << QString::fromUtf8("Διατίθεται νέα έκδοση ");
    // Greek ends a question with a semicolon, so this is a complete question and not a clause that
    // was cut off.
    QTest::newRow("el semicolon question") << "el"
                                           << "needSaveTemplate" << QString::fromUtf8("Αποθηκεύεται το πρότυπο;");
    QTest::newRow("el four blanks") << "el" << "dataCodeMismatch"
                                    << QString::fromUtf8(
                                           "Τα δεδομένα αυτής της στήλης δεν συμφωνούν με την "
                                           "προδιαγραφή αυτού του    συστήματος κωδικοποίησης");
    QTest::newRow("el small letter") << "el" << "setting_title" << QString::fromUtf8("στήνω");
    QTest::newRow("el key names") << "el" << "editor_helpTips18"
                                  << QString::fromUtf8("[Ctrl + P] μπορεί να εκτυπώσει γρήγορα το τρέχον πρότυπο");
    QTest::newRow("ar two inner blanks") << "ar" << "hasNewVersion" << QString::fromUtf8("إصدار جديد من  متاح الآن");
    // The expected text is in logical order, with the Latin key name stored first. An editor that
    // applies right-to-left display may show it elsewhere, so judge by the stored order when
    // changing it.
    QTest::newRow("ar key name first") << "ar" << "editor_helpTips2"
                                       << QString::fromUtf8("[Ctrl + A] يمكنه تحديد جميع العناصر بسرعة");
    QTest::newRow("ar extension first") << "ar" << "xlsTips" << QString::fromUtf8(".xls يحتاج إلى شبكة");
    QTest::newRow("ar Western digits") << "ar"
                                       << "max2000Rows" << QString::fromUtf8("يعرض فقط أول 2000 سطر من البيانات");
    QTest::newRow("ar appName") << "ar" << "appName" << "vellumo";
  }
  void singledOutTexts() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    loadFamilyALanguage(lang);
    QCOMPARE(lookupMessageKey(key), expected);
    // Not every key needs to have an accessor without parameters. A key that is absent from the
    // table is checked by the lookup alone.
    const auto accessor = familyAAccessors().constFind(key);
    // The member pointer is called on the object that is current after the load above, so accessor
    // and lookup answer from the same language.
    if (accessor != familyAAccessors().cend()) QCOMPARE((Localize::current().*accessor.value())(), expected);
  }

  // The settings dialog's language list looks every entry up: the first entry
  // and English are translated, the other languages keep their own names.
  void languageList_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de system") << "de" << int(LangType::system) << "Systemsprache folgen";
    QTest::newRow("de English") << "de" << int(LangType::en) << "Englisch";
    QTest::newRow("de German") << "de" << int(LangType::de) << "Deutsch";
    QTest::newRow("de Danish") << "de" << int(LangType::da) << "Dansk";
    QTest::newRow("es system") << "es" << int(LangType::system) << "Seguir el idioma del sistema";
    QTest::newRow("es English") << "es" << int(LangType::en) << QString::fromUtf8("inglés");
    QTest::newRow("es Spanish") << "es" << int(LangType::es) << QString::fromUtf8("Español");
    QTest::newRow("cs system") << "cs" << int(LangType::system) << QString::fromUtf8("Řiďte se jazykem systému");
    QTest::newRow("cs Czech") << "cs" << int(LangType::cs) << QString::fromUtf8("Čeština");
    QTest::newRow("da system") << "da" << int(LangType::system) << QString::fromUtf8("Følg systemets sprog");
    QTest::newRow("da English") << "da" << int(LangType::en) << "Engelsk";
    QTest::newRow("da Danish") << "da" << int(LangType::da) << "Dansk";
    QTest::newRow("el system") << "el" << int(LangType::system)
                               << QString::fromUtf8("Ακολουθήστε τη γλώσσα του συστήματος");
    QTest::newRow("el Greek") << "el" << int(LangType::el) << QString::fromUtf8("Ελληνικά");
    QTest::newRow("ar system") << "ar" << int(LangType::system) << QString::fromUtf8("اتبع لغة النظام");
  }
  void languageList() {
    QFETCH(QString, lang);
    QFETCH(int, entry);
    QFETCH(QString, expected);
    loadFamilyALanguage(lang);
    // The display name itself serves as the message key. With German loaded, the system entry's
    // `followerSystemLanguage` becomes `Systemsprache folgen`, while `Dansk` comes back as it is.
    QCOMPARE(lookupMessageKey(langTypeDisplayName(LangType(entry))), expected);
  }

  // A key the catalog does not hold gives the caller's default, here too.
  void unknownKeysFallBack_data() {
    QTest::addColumn<QString>("lang");
    // One row per language; two later tests call this function for their own rows, so a column
    // added here would reach them as well.
    for (const QString& lang : familyALanguages()) QTest::newRow(qPrintable(lang)) << lang;
  }
  void unknownKeysFallBack() {
    // Both misses are deliberate, so the keys are announced before the lookups that fail to find
    // them.
    ztest::allowMissingKey("homeMenuType_contactMe");
    ztest::allowMissingKey("NetworkCode2012");
    QFETCH(QString, lang);
    loadFamilyALanguage(lang);
    QCOMPARE(lookupMessageKey(QStringLiteral("homeMenuType_contactMe")), QStringLiteral("homeMenuType_contactMe"));
    QCOMPARE(lookupMessageKey(QStringLiteral("NetworkCode2012")), QStringLiteral("NetworkCode2012"));
    // This key does exist but needs one value. Called with none, the lookup gives the default
    // rather than a text with an unfilled placeholder.
    QCOMPARE(GlobalMessages::instance().lookup(QStringLiteral("Printed"), {}, QStringLiteral("<default>")),
             QStringLiteral("<default>"));
  }

  // Counts the languages state for their texts as a whole.
  void textCounts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("expected");
    // The two expected numbers are equal but count different things: `shared` counts distinct
    // texts used by more than one key, `latin` counts keys.
    QTest::newRow("da texts serving several keys") << "da" << "shared" << 29;
    QTest::newRow("ar texts with Latin parts") << "ar" << "latin" << 29;
  }
  void textCounts() {
    QFETCH(QString, lang);
    QFETCH(QString, property);
    QFETCH(int, expected);
    // Reads the catalog straight from the registry, so nothing here depends on which language is
    // current.
    const l10n::MessageLookup* catalog = l10n::findExact(lang);
    QVERIFY(catalog);
    const l10n::MessageLookup* en = l10n::findExact(QStringLiteral("en"));
    QHash<QString, int> keysOfText;
    int latin = 0;
    for (const QString& key : catalog->keys()) {
      const l10n::Message* m = catalog->find(key);
      // Texts that take values are left out of both counts.
      if (m->isFormatter()) continue;
      const QString t = m->templateText();
      ++keysOfText[t];
      // A text identical to the English one is Latin throughout and is not a translation with
      // Latin parts, so it is excluded. A key that English lacks never counts as identical.
      const bool asEnglish = en->find(key) && en->find(key)->templateText() == t;
      // ASCII letters alone qualify. The Arabic `.xls` hint counts, while the text whose only
      // Western characters are the digits 2000 and blanks does not.
      if (!asEnglish && std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 128 && c.isLetter(); }))
        ++latin;
    }
    int shared = 0;
    for (int n : std::as_const(keysOfText)) {
      // No text may serve more than three keys. The limit applies to both rows, so a fourth key
      // with the same wording fails even where the number of shared texts is not the value
      // compared.
      QVERIFY(n <= 3);
      // A text is counted once however many keys use it: two keys or three both add one.
      if (n > 1) ++shared;
    }
    QCOMPARE(property == QLatin1String("shared") ? shared : latin, expected);
  }

  // No screen of these languages falls back to English: the catalog answers
  // every typed accessor itself.
  void everyAccessorAnswered_data() { unknownKeysFallBack_data(); }
  void everyAccessorAnswered() {
    QFETCH(QString, lang);
    const l10n::MessageLookup* catalog = l10n::findExact(lang);
    QVERIFY(catalog);
    QStringList lacking;
    // Asks the catalog itself, because an accessor that fell back to English would hide the gap.
    // The missing keys are gathered first, so one failure names them all.
    for (const QString& key : Localize::accessorKeys())
      if (!catalog->find(key)) lacking << key;
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(u' ')));
  }

  // Every text shapes to real glyphs with the application's font and its
  // fallbacks: no missing-glyph box on any screen.
  void everyGlyphDrawn_data() { unknownKeysFallBack_data(); }
  void everyGlyphDrawn() {
    QFETCH(QString, lang);
    // The check itself sees a box: an unassigned code point has no glyph.
    QVERIFY(hasMissingGlyph(QString::fromUcs4(U"a\U0010FFFD")));
    const l10n::MessageLookup* catalog = l10n::findExact(lang);
    QVERIFY(catalog);
    QStringList missing;
    // Templates of texts with values are included, unlike in textCounts, so their braces and
    // placeholder digits must have glyphs too. The values filled in later are not covered.
    for (const QString& key : catalog->keys())
      if (hasMissingGlyph(catalog->find(key)->templateText())) missing << key;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
  }
};

ZANTRO_TEST(CatalogFamilyATest)
#include "test_catalog_family_a.moc"
