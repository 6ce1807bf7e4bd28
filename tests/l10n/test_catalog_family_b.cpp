// The Finnish, French, Hebrew, Croatian, Hungarian, Italian and Japanese
// catalogs read through the lookups the views use: the typed accessors, the
// run-time lookup by key and the process-wide lookup for the two formatters
// that have no accessor.
#include "app/controls/qz_text_style.h"
#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"
#include "support/test_registry.h"

#include <QFile>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

namespace {

// The catalogs of the family translated so far.
const QStringList kFamily{"fi", "fr", "he", "hr", "hu", "it", "ja"};

using Accessor = QString (Localize::*)() const;

const QHash<QString, Accessor>& accessors() {
  static const QHash<QString, Accessor> table{
#define ZANTRO_L10N_KEY(k) {QStringLiteral(#k), &Localize::k},
#include "app/l10n/localize_keys.inc"
#undef ZANTRO_L10N_KEY
  };
  return table;
}

const Localize& use(const QString& lang) { return Localize::load(LocaleId::language(lang)); }

// The family's keys in key-list order.
QStringList familyKeys() {
  QStringList keys;
  QFile f(QStringLiteral(ZANTRO_SOURCE_DIR "/app/l10n/keys.tsv"));
  if (!f.open(QIODevice::ReadOnly)) return keys;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'@')) continue;
    const QStringList cols = line.split(u'\t');
    if (cols.value(1).contains(u'B')) keys << cols[0];
  }
  return keys;
}

QString nbsp() { return QString(QChar(0x00A0)); }

// The characters of `text` that no installed font draws, laid out as the views
// lay out their texts.
int missingGlyphs(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  int missing = 0;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 glyph : run.glyphIndexes()) missing += glyph == 0;
  return missing;
}

}  // namespace

class CatalogFamilyBTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, while no catalog of the family has been built in this process.
  void catalogIsBuiltOnceAndKept() {
    QVERIFY(!l10n::isCatalogBuilt("fi"));
    use("fi");
    QVERIFY(l10n::isCatalogBuilt("fi"));
    const l10n::MessageLookup* first = GlobalMessages::instance().currentCatalog();
    QVERIFY(first);
    use("fi");
    QCOMPARE(GlobalMessages::instance().currentCatalog(), first);
    use("ja");
    QVERIFY(GlobalMessages::instance().currentCatalog() != first);
    use("fi");
    QCOMPARE(GlobalMessages::instance().currentCatalog(), first);
    QCOMPARE(l10n::findExact("fi"), first);
  }

  void structure_data() {
    QTest::addColumn<QString>("lang");
    for (const QString& lang : kFamily) QTest::newRow(qPrintable(lang)) << lang;
  }
  void structure() {
    QFETCH(QString, lang);
    const l10n::MessageLookup* catalog = l10n::findExact(lang);
    QVERIFY(catalog);
    QCOMPARE(catalog->localeName(), lang);
    const QStringList keys = familyKeys();
    QCOMPARE(keys.size(), 472);
    QCOMPARE(catalog->keys(), keys);
    for (const QString& key : keys)
      QVERIFY2(catalog->find(key)->isFormatter() == l10n::isParameterisedKey(key), qPrintable(key));
    QVERIFY(catalog->find("printHistoryPage")->sharesFormatterWith(l10n::MessageLookup::m5()));
  }

  // What every catalog of the family does alike.
  void sharedBehaviour_data() { structure_data(); }
  void sharedBehaviour() {
    QFETCH(QString, lang);
    const Localize& l = use(lang);
    QCOMPARE(l.printHistoryPage(11, 20, 35), QStringLiteral("11 - 20(35)"));
    QCOMPARE(l.appName(), QStringLiteral("vellumo"));
    QCOMPARE(lookupMessageKey("printed"), QStringLiteral("printed"));
    QCOMPARE(lookupMessageKey("labels 2024.xlsx"), QStringLiteral("labels 2024.xlsx"));
    // The values land where the template puts them, in the template's order.
    const l10n::Message* version = l10n::findExact(lang)->find("versionDeffrence");
    const QString templ = version->templateText();
    QString expected = templ;
    expected.replace(QStringLiteral("{1}"), QStringLiteral("2.0.0"))
        .replace(QStringLiteral("{2}"), QStringLiteral("1.9.5"));
    QCOMPARE(l.versionDeffrence("2.0.0", "1.9.5"), expected);
    QCOMPARE(templ.indexOf(QStringLiteral("{1}")) < templ.indexOf(QStringLiteral("{2}")),
             expected.indexOf(QStringLiteral("2.0.0")) < expected.indexOf(QStringLiteral("1.9.5")));
    // A value that looks like a placeholder goes in as it is.
    const QString withBraces = l.versionDeffrence("{2}", "x");
    QVERIFY2(withBraces.contains(QStringLiteral("{2}")), qPrintable(withBraces));
    QCOMPARE(withBraces.count(QStringLiteral("{2}")), 1);
    QCOMPARE(GlobalMessages::instance().lookup("Printed", {"{2}"}, QString()).count(QStringLiteral("{2}")), 1);
  }

  // Every text of the catalog can be drawn in the interface's font, with the
  // fonts the system falls back on.
  void everyGlyphDrawn_data() { structure_data(); }
  void everyGlyphDrawn() {
    QFETCH(QString, lang);
    const l10n::MessageLookup* catalog = l10n::findExact(lang);
    const QFont font = AppTextStyle{}.font();
    QStringList undrawn;
    for (const QString& key : catalog->keys())
      if (missingGlyphs(catalog->find(key)->templateText(), font) > 0) undrawn << key;
    QVERIFY2(undrawn.isEmpty(), qPrintable(undrawn.join(u' ')));
  }

  // Fixed texts the languages single out, through the typed accessor and the
  // run-time lookup by key.
  void fixedTexts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* lang, const char* key, const QString& text) {
      QTest::addRow("%s %s", lang, key) << QString::fromLatin1(lang) << QString::fromLatin1(key) << text;
    };
    // French: marks keep the spaces stored before them, plain or no-break.
    row("fr", "editor_position", QStringLiteral("Emplacement:"));
    row("fr", "editor_templateSize", QString::fromUtf8("Taille du modèle :"));
    row("fr", "barcodeTips",
        QString::fromUtf8(
            "Ce type de code-barres ne prend en charge que les chiffres, les lettres majuscules/minuscules "
            "et certains caractères spéciaux tels que") +
            nbsp() + u':');
    row("fr", "deleteInvalidContent",
        QString::fromUtf8("Le fichier a été supprimé. Voulez-vous supprimer l'enregistrement invalide") + nbsp() +
            u'?');
    row("fr", "isLastVersion", QString::fromUtf8("Vous êtes déjà sur la dernière version !"));
    row("fr", "max2000Rows", QString::fromUtf8("Afficher au maximum les 2 000 premières lignes de données"));
    row("fr", "maxOpen5Template", QString::fromUtf8("Vous ne pouvez ajouter que jusqu'à 5 modèles"));
    row("fr", "noticeFontSizeContent",
        QString::fromUtf8("La « taille de police » de ce modèle n'est pas compatible avec l'affichage sur PC, "
                          "veuillez utiliser un téléphone mobile pour le modifier."));
    row("fr", "editor_helpTips9",
        QString::fromUtf8("[Ctrl + Suppr] peut supprimer rapidement tous les contrôles sélectionnés"));
    row("fr", "type", QStringLiteral("Type"));
    row("fr", "English", QStringLiteral("Anglais"));
    row("fr", "Czech", QString::fromUtf8("tchèque"));
    // Italian: the three system errors alike, the capital conjunction, the
    // extension first.
    row("it", "NetworkCode2002", QStringLiteral("Errore di sistema"));
    row("it", "NetworkCode4004", QStringLiteral("Errore di sistema"));
    row("it", "NetworkCode500", QStringLiteral("Errore di sistema"));
    row("it", "user_and", QStringLiteral("E"));
    row("it", "xlsTips", QStringLiteral(".xls richiede la rete"));
    row("it", "fileLimit300KB", QStringLiteral("limite di file 300KB"));
    row("it", "editor_helpTips9",
        QStringLiteral("[Ctrl + Canc] può eliminare rapidamente tutti i controlli selezionati"));
    // Finnish: the fragment that follows a version number, the shared error.
    row("fi", "isNewstVersion", QString::fromUtf8("on käytettävissä oleva uusin versio"));
    row("fi", "NetworkCode2002", QString::fromUtf8("Järjestelmävirhe"));
    row("fi", "NetworkCode4004", QString::fromUtf8("Järjestelmävirhe"));
    row("fi", "NetworkCode500", QString::fromUtf8("Järjestelmävirhe"));
    row("fi", "xlsTips", QStringLiteral(".xls vaatii verkon"));
    row("fi", "Czech", QString::fromUtf8("Tšekki"));
    row("fi", "imageExceedsSize", QStringLiteral("Valitse alle 10 MB:n kuvatiedosto"));
    // Hungarian: Hungarian quotation marks, the long vowels outside Latin-1.
    row("hu", "NetworkCode2002", QStringLiteral("Rendszerhib"));
    row("hu", "NetworkCode4004", QStringLiteral("Rendszerhib"));
    row("hu", "NetworkCode500", QStringLiteral("Rendszerhib"));
    row("hu", "noticeFontSizeContent",
        QString::fromUtf8("Ennek a sablonnak a \u201ebetűmérete\u201d nem kompatibilis a PC platform megjelenítésével, "
                          "kérjük, használja a mobiltelefont a szerkesztéshez."));
    row("hu", "eidtor_distributeVertically", QString::fromUtf8("Függőleges egyenlő elosztás"));
    row("hu", "fileLimit300KB", QStringLiteral("fájllimit 300KB"));
    // Croatian: fragments in small letters, the degree sign, the last letter Ž.
    row("hr", "isNewstVersion", QStringLiteral("je najnovija dostupna verzija"));
    row("hr", "rotate90", QString::fromUtf8("Rotiraj za 90°"));
    row("hr", "sort_nameAtoz", QString::fromUtf8("Naziv predloška od A do Ž"));
    row("hr", "editor_textFamily", QStringLiteral("Font"));
    row("hr", "NetworkCode2002", QString::fromUtf8("Sustavska pogreška"));
    row("hr", "NetworkCode4004", QString::fromUtf8("Sustavska pogreška"));
    row("hr", "NetworkCode500", QString::fromUtf8("Sustavska pogreška"));
    row("hr", "Czech", QString::fromUtf8("Češki"));
    // Japanese: both widths of question mark and colon, the full stop that
    // ends the barcode hint.
    row("ja", "confirmUnbind", QString::fromUtf8("バインドを解除してもよろしいですか?"));
    row("ja", "user_forgetPassword", QString::fromUtf8("パスワードをお忘れですか\uff1f"));
    row("ja", "editor_position", QString::fromUtf8("位置\uff1a"));
    row("ja", "editor_templateSize", QString::fromUtf8("テンプレートサイズ:"));
    row("ja", "barcodeTips",
        QString::fromUtf8(
            "このバーコード タイプは、数字、大文字/小文字、および一部の特殊文字のみをサポートしています。"));
    row("ja", "NetworkCode2002", QString::fromUtf8("システムエラー"));
    row("ja", "NetworkCode4004", QString::fromUtf8("システムエラー"));
    row("ja", "NetworkCode500", QString::fromUtf8("システムエラー"));
    row("ja", "eidtor_ribbonExcel", QStringLiteral("Excel"));
    row("ja", "saveAsPDF", QStringLiteral("PDF"));
    // Hebrew: logical order, no directional marks; the gershayim of e-mail is
    // the ASCII quotation mark; the alphabet's ends stand for A to Z.
    row("he", "xlsTips", QString::fromUtf8(".xls דורש רשת"));
    row("he", "email", QString::fromUtf8("דוא\"ל"));
    row("he", "sort_nameAtoz", QString::fromUtf8("שם תבנית מאלף עד תו"));
    row("he", "sort_nameZtoa", QString::fromUtf8("שם תבנית מתו עד לאלף"));
    row("he", "Czech", QString::fromUtf8("צ'כית"));
    // end of fixed rows
  }
  void fixedTexts() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const Localize& l = use(lang);
    QVERIFY2(accessors().contains(key), qPrintable(key));
    QCOMPARE((l.*accessors().value(key))(), expected);
    QCOMPARE(lookupMessageKey(key), expected);
  }

  // Texts whose doubled blanks must survive the whole way to the view.
  void doubledBlanksKept_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("around");
    QTest::newRow("fr tips") << "fr" << "editor_helpTips19" << QStringLiteral("bureau  pour");
    QTest::newRow("fr account") << "fr" << "user_deletedAccountDescribe" << QStringLiteral("de  après");
    QTest::newRow("it tips") << "it" << "editor_helpTips19" << QStringLiteral("desktop  per");
    QTest::newRow("it account") << "it" << "user_deletedAccountDescribe" << QStringLiteral("servizi di  dopo");
    QTest::newRow("hu tips") << "hu" << "editor_helpTips19" << QStringLiteral("a  asztali");
    QTest::newRow("hu account") << "hu" << "user_deletedAccountDescribe" << QString::fromUtf8("a  szolgáltatásait");
    QTest::newRow("he tips") << "he" << "editor_helpTips19" << QString::fromUtf8("של  כדי");
    // end of doubled-blank rows
  }
  void doubledBlanksKept() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QString, around);
    use(lang);
    const QString shown = lookupMessageKey(key);
    QVERIFY2(shown.contains(around), qPrintable(shown));
    QCOMPARE(shown.count(QStringLiteral("  ")), 1);
  }

  // The formatters with their literal pieces, spaces and marks.
  void formatters_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* lang, const char* key, const QStringList& values, const QString& text) {
      QTest::addRow("%s %s %s", lang, key, qPrintable(values.join(u',')))
          << QString::fromLatin1(lang) << QString::fromLatin1(key) << values << text;
    };
    row("fr", "Printed", {"3"}, QString::fromUtf8("Imprimé") + nbsp() + QStringLiteral(": 3"));
    row("fr", "addTemplateLimit", {"5"}, QString::fromUtf8("Vous ne pouvez ajouter que 5 modèles au maximum"));
    row("fr", "versionDeffrence", {"2.0.0", "1.9.5"},
        QString::fromUtf8("2.0.0 est maintenant disponible, la version actuelle est 1.9.5. "
                          "Voulez-vous télécharger maintenant ?"));
    row("it", "Printed", {"3"}, QStringLiteral("Stampato: 3"));
    row("it", "addTemplateLimit", {"5"}, QStringLiteral("Puoi aggiungere al massimo 5 modelli"));
    row("it", "versionDeffrence", {"", "1.9.5"},
        QString::fromUtf8(" è ora disponibile, la versione corrente è 1.9.5. Vuoi scaricarlo ora?"));
    row("fi", "Printed", {"3"}, QStringLiteral("Tulostettu: 3"));
    row("fi", "addTemplateLimit", {"5"}, QString::fromUtf8("Voi lisätä enintään 5 mallia"));
    row("fi", "versionDeffrence", {"1.1.0", "1.0.0"},
        QStringLiteral("Uusi versio 1.1.0 on saatavilla, nykyinen versio on 1.0.0. Haluatko ladata sen nyt?"));
    row("hu", "Printed", {"3"}, QStringLiteral("Nyomtatva: 3"));
    row("hu", "addTemplateLimit", {"5"}, QString::fromUtf8("Legfeljebb 5 sablon adható hozzá"));
    row("hu", "versionDeffrence", {"2.1.0", "2.0.9"},
        QString::fromUtf8("A 2.1.0 most elérhető, a jelenlegi verzió 2.0.9. Szeretné most letölteni?"));
    row("hr", "Printed", {"3"}, QStringLiteral("Otisnuto: 3"));
    row("hr", "addTemplateLimit", {"3"}, QString::fromUtf8("Možete dodati najviše 3 predložaka"));
    row("hr", "versionDeffrence", {"2.1.0", "2.0.3"},
        QString::fromUtf8("2.1.0 je sada dostupna, trenutna verzija je 2.0.3. Želite li odmah preuzeti?"));
    row("hr", "printHistoryPage", {"1", "2", "3"}, QStringLiteral("1 - 2(3)"));
    row("ja", "Printed", {"3"}, QString::fromUtf8("印刷済み: 3"));
    row("ja", "addTemplateLimit", {"5"}, QString::fromUtf8("追加できるテンプレートは最大で 5 個です"));
    row("ja", "versionDeffrence", {"", "1.0.0"},
        QString::fromUtf8(" が利用可能になりました。現在のバージョンは 1.0.0 です。今すぐダウンロードしますか?"));
    row("ja", "printHistoryPage", {"1", "10", "25"}, QStringLiteral("1 - 10(25)"));
    row("he", "Printed", {"3"}, QString::fromUtf8("הודפס: 3"));
    row("he", "addTemplateLimit", {"5"}, QString::fromUtf8("ניתן להוסיף עד 5 תבניות"));
    row("he", "versionDeffrence", {"2.0.1", "1.9.0"},
        QString::fromUtf8(" 2.0.1 זמינה כעת, הגרסה הנוכחית היא 1.9.0. האם ברצונך להוריד עכשיו?"));
    row("he", "printHistoryPage", {"1", "10", "25"}, QStringLiteral("1 - 10(25)"));
    // end of formatter rows
  }
  void formatters() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    const Localize& l = use(lang);
    QCOMPARE(GlobalMessages::instance().lookup(key, values, QString()), expected);
    if (key == QLatin1String("versionDeffrence")) QCOMPARE(l.versionDeffrence(values[0], values[1]), expected);
  }

  // Whether the limit formatter for five reads as the fixed five-template text:
  // some languages word the two alike, as English does, others do not.
  void limitFormatterAgainstFixedText_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("same");
    QTest::newRow("fr") << "fr" << false;
    QTest::newRow("it") << "it" << false;
    QTest::newRow("fi") << "fi" << false;
    QTest::newRow("hu") << "hu" << true;
    QTest::newRow("hr") << "hr" << false;
    QTest::newRow("ja") << "ja" << false;
    QTest::newRow("he") << "he" << true;
    // end of limit rows
  }
  void limitFormatterAgainstFixedText() {
    QFETCH(QString, lang);
    QFETCH(bool, same);
    const Localize& l = use(lang);
    QCOMPARE(GlobalMessages::instance().lookup("addTemplateLimit", {"5"}, QString()) == l.maxOpen5Template(), same);
  }
};

ZANTRO_TEST(CatalogFamilyBTest)
#include "test_catalog_family_b.moc"
