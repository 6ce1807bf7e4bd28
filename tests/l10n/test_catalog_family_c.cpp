// The Korean, Burmese, Norwegian Bokmål, Dutch, Polish, Portuguese and Russian
// catalogs through the real lookups: the typed accessors, the run-time lookup
// by key and the library lookup with values.
#include "app/core/key_value_store.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Supplies the rows for the key check and the shared text rows, in this order.
// catalogsAreBuiltOnceOnFirstLoad and languageListEntries spell out the languages themselves, so a
// language added here has to be added there as well.
const QStringList kFamilyC{"ko", "my", "nb", "nl", "pl", "pt", "ru"};

using FamilyCAccessor = QString (Localize::*)() const;

// Builds the table from the key list by macro: each ZANTRO_L10N_KEY(k) entry becomes a pair of the
// key's text and the accessor of the same name, for example "appName" with &Localize::appName. The
// name is written once, so text and accessor cannot drift apart. The table is filled on the first
// call and shared afterwards. Only accessors without arguments fit the pointer type, so keys with
// values need another route in texts().
const QHash<QString, FamilyCAccessor>& familyCAccessors() {
  static const QHash<QString, FamilyCAccessor> all{
#define ZANTRO_L10N_KEY(k) {QStringLiteral(#k), &Localize::k},
#include "app/l10n/localize_keys.inc"
#undef ZANTRO_L10N_KEY
  };
  return all;
}

// Nothing saved: the start-up language follows the system.
class FamilyCEmptyBox : public KeyValueStore {
 public:
  // Stays false even after a write, because addKeyValue drops what it is given. A language chosen
  // through AppLang therefore cannot come back as a saved one.
  bool hasValue(const QString&) const override { return false; }
  QString getValue(const QString&) const override { return {}; }
  void addKeyValue(const QString&, const QString&) override {}
};

// Does two jobs: it returns the accessors and makes the language the current one for the whole
// process. Some callers use only the second effect and ignore the returned reference.
const Localize& familyCLoad(const QString& code) { return Localize::load(LocaleId::language(code)); }

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its _data partner. The current catalog and the set of built catalogs live outside this class and
// carry over from slot to slot. Slots that depend on the language therefore load it themselves,
// and the check for unbuilt catalogs has to stay first. A failed check leaves only the current
// slot call, so later rows still run.
class CatalogFamilyCTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: no catalog of the family is built before its language loads,
  // and a switch back reuses the catalog built the first time.
  void catalogsAreBuiltOnceOnFirstLoad() {
    // This holds only if nothing earlier in the same process has loaded one of the seven. The
    // second argument puts the language code into the failure message.
    for (const char* code : {"ko", "my", "nb", "nl", "pl", "pt", "ru"}) QVERIFY2(!l10n::isCatalogBuilt(code), code);
    // Keeps the text by value, so it can be compared after the language has moved to Russian and
    // back.
    const QString korean = familyCLoad("ko").eidtor_ribbonText();
    QVERIFY(l10n::isCatalogBuilt("ko"));
    // Loading one language must not build the others; Russian is the sample because it is loaded
    // next.
    QVERIFY(!l10n::isCatalogBuilt("ru"));
    // The address is kept as well as the name, since the reuse check further down compares objects
    // and not texts.
    const l10n::MessageLookup* ko = GlobalMessages::instance().currentCatalog();
    QVERIFY(ko && ko->localeName() == QLatin1String("ko"));
    familyCLoad("ru");
    QVERIFY(l10n::isCatalogBuilt("ru"));
    QCOMPARE(GlobalMessages::instance().currentCatalog()->localeName(), QStringLiteral("ru"));
    QCOMPARE(familyCLoad("ko").eidtor_ribbonText(), korean);
    // Compares pointers. A second Korean catalog with the same texts would pass the text
    // comparison above but fail here.
    QCOMPARE(GlobalMessages::instance().currentCatalog(), ko);
    // The registry must hand out the very object that is current, not an equal copy.
    QCOMPARE(l10n::findExact("ko"), ko);
  }

  // Each catalog holds every key of the family: no accessor falls back to
  // English because a key is missing.
  void everyKeyHasItsOwnEntry_data() {
    QTest::addColumn<QString>("code");
    for (const QString& code : kFamilyC) QTest::newRow(qPrintable(code)) << code;
  }
  void everyKeyHasItsOwnEntry() {
    QFETCH(QString, code);
    // Asks the catalog itself instead of an accessor, because an accessor that falls back to
    // English would still return a text and hide the missing entry.
    const l10n::MessageLookup* catalog = l10n::findExact(code);
    QVERIFY(catalog);
    // The loop below proves only that the listed keys are present; the exact size also catches
    // surplus entries. Adding or removing a catalog key means changing this number for all seven
    // languages together.
    QCOMPARE(catalog->size(), 472);
    for (const QString& key : Localize::accessorKeys()) QVERIFY2(catalog->find(key), qPrintable(key));
  }

  // The rows each language singles out, and the rows every catalog of the
  // family shares. Keys with values go through their accessor or the library
  // lookup; fixed texts through the accessor and the run-time lookup by key.
  void texts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    // Fixes the order of the cells to match the columns above: code, key, values, expected. The
    // tag is a QByteArray so that the prefixed tags can be joined from parts; newRow takes its own
    // copy, so a temporary is enough.
    auto row = [](const QByteArray& tag, const QString& code, const QString& key, const QStringList& values,
                  const QString& expected) { QTest::newRow(tag.constData()) << code << key << values << expected; };
    for (const QString& code : kFamilyC) {
      const QByteArray prefix = code.toLatin1() + ": ";
      // Values are held as text so that one column serves every key; texts() turns these three
      // back into numbers. 21, 40 and 45 must come out as "21 - 40(45)", the same in all seven
      // languages.
      row(prefix + "page range", code, "printHistoryPage", {"21", "40", "45"}, "21 - 40(45)");
      // An empty list marks a fixed text, which texts() reads through both the accessor and the
      // lookup by key.
      row(prefix + "appName", code, "appName", {}, "vellumo");
    }

    // Korean
    row("ko: limit of five equals the fixed text", "ko", "addTemplateLimit", {"5"},
        QString::fromUtf8("최대 5개의 템플릿만 추가할 수 있습니다."));
    // Expects the same sentence as the row above, but from a separate key with no value to fill
    // in. Changing the wording of one entry means changing the other.
    row("ko: fixed limit text", "ko", "maxOpen5Template", {},
        QString::fromUtf8("최대 5개의 템플릿만 추가할 수 있습니다."));
    // A list holding one empty string is not an empty list: the value is still filled in, and the
    // label keeps its colon and trailing blank.
    row("ko: Printed, empty value", "ko", "Printed", {""}, QString::fromUtf8("인쇄됨: "));
    row("ko: versions", "ko", "versionDeffrence", {"1.2.0", "1.1.9"},
        QString::fromUtf8("1.2.0을 지금 사용할 수 있습니다. 현재 버전은 1.1.9입니다. 지금 다운로드 하시겠습니까?"));
    // The particles belong to the fixed text around the values, so with both values empty the
    // sentence starts with the object particle and the rest stays unchanged.
    row("ko: empty versions keep the particles", "ko", "versionDeffrence", {"", ""},
        QString::fromUtf8("을 지금 사용할 수 있습니다. 현재 버전은 입니다. 지금 다운로드 하시겠습니까?"));
    row("ko: product name", "ko", "eidtor_ribbonExcel", {}, "Excel");
    row("ko: format name", "ko", "saveAsPDF", {}, "PDF");
    row("ko: key name kept", "ko", "editor_helpTips18", {},
        QString::fromUtf8("[Ctrl + P]를 누르면 현재 템플릿을 빠르게 인쇄할 수 있습니다."));
    row("ko: barcode tip ends its sentence", "ko", "barcodeTips", {},
        QString::fromUtf8("이 바코드 유형은 숫자, 대문자/소문자 및 다음과 같은 일부 특수 문자만 지원합니다."));
    row("ko: straight double quotes", "ko", "noticeFontSizeContent", {},
        QString::fromUtf8(
            "이 템플릿의 \"글꼴 크기\"는 PC 플랫폼 디스플레이와 호환되지 않습니다. 모바일을 사용하여 편집하세요."));

    // Burmese: the expected texts spell out their code points, marks in stored order.
    row("my: Printed, empty value", "my", "Printed", {""},
        QString::fromUtf8(
            "\u1015\u101B\u1004\u1037\u103A\u1011\u102F\u1010\u103A\u1015\u103C\u102E\u1038\u1015\u103C\u102E: "));
    // The text has a blank on each side of the count. Filling in nothing leaves both, and they
    // must not be merged into one.
    row("my: limit, empty count leaves two blanks", "my", "addTemplateLimit", {""},
        QString::fromUtf8("\u1010\u1019\u103A\u1038\u1015\u101C\u102D\u1010\u103A  "
                          "\u1001\u102F\u1011\u1000\u103A\u1015\u102D\u102F\u104D "
                          "\u1019\u1011\u100A\u1037\u103A\u1014\u102D\u102F\u1004\u103A\u1015\u102B\u104B"));
    row("my: limit of three", "my", "addTemplateLimit", {"3"},
        QString::fromUtf8("\u1010\u1019\u103A\u1038\u1015\u101C\u102D\u1010\u103A 3 "
                          "\u1001\u102F\u1011\u1000\u103A\u1015\u102D\u102F\u104D "
                          "\u1019\u1011\u100A\u1037\u103A\u1014\u102D\u102F\u1004\u103A\u1015\u102B\u104B"));
    // Only the first value is empty, so the blank that follows it opens the sentence while 1.0.4
    // still lands in its own place.
    row("my: empty new version, leading blank", "my", "versionDeffrence", {"", "1.0.4"},
        QString::fromUtf8(
            " \u1000\u102D\u102F "
            "\u101A\u1001\u102F\u101B\u101B\u103E\u102D\u1014\u102D\u102F\u1004\u103A\u1015\u102B\u1015\u103C\u102E"
            "\u104A "
            "\u101C\u1000\u103A\u101B\u103E\u102D\u1017\u102C\u1038\u101B\u103E\u1004\u103A\u1038\u1019\u103E\u102C "
            "1.0.4 \u1016\u103C\u1005\u103A\u101E\u100A\u103A\u104B "
            "\u1001\u103B\u1000\u103A\u1001\u103B\u1004\u103A\u1038\u1012\u1031\u102B\u1004\u103A\u1038\u101C\u102F"
            "\u1015\u103A\u1006\u103D\u1032\u101C\u102D\u102F\u1015\u102B\u101E\u101C\u102C\u1038\u104B"));
    // Here U+103A comes before U+1037, while the print history row below stores them the other way
    // round. Both orders can look alike on screen, but QString compares code units without
    // normalising. Running the catalog or these texts through Unicode normalisation would break
    // the rows that keep this order.
    row("my: asat before dot below", "my", "homeMenuType_lastOpen", {},
        QString::fromUtf8(
            "\u101C\u1010\u103A\u1010\u101C\u1031\u102C\u1016\u103D\u1004\u103A\u1037\u1011\u102C\u1038"));
    // The number is written with U+1049 and U+1040, the Myanmar digits nine and zero, so a text
    // with ASCII "90" would not match.
    row("my: asat before dot below, Myanmar digits", "my", "rotate90", {},
        QString::fromUtf8("\u1049\u1040 \u1012\u102E\u1002\u101B\u102E\u101C\u103E\u100A\u103A\u1037"));
    row("my: dot below before asat", "my", "homeMenuType_printHistory", {},
        QString::fromUtf8(
            "\u1015\u101B\u1004\u1037\u103A\u1011\u102F\u1010\u103A\u1019\u103E\u1010\u103A\u1010\u1019\u103A\u1038"));
    row("my: kinzi", "my", "English", {}, QString::fromUtf8("\u1021\u1004\u103A\u1039\u1002\u101C\u102D\u1015\u103A"));
    row("my: product name", "my", "eidtor_ribbonExcel", {}, QString::fromUtf8("Excel"));
    row("my: format name", "my", "saveAsPDF", {}, QString::fromUtf8("PDF"));
    // Differs from the next row only in its last character: a question mark here, U+104B there.
    // The two keys cannot share one entry.
    row("my: ASCII question mark", "my", "forgotPassword", {},
        QString::fromUtf8("\u1005\u1000\u102C\u1038\u101D\u103E\u1000\u103A "
                          "\u1019\u1031\u1037\u101E\u103D\u102C\u1038\u1015\u102B\u101E\u101C\u102C\u1038?"));
    row("my: section mark", "my", "user_forgetPassword", {},
        QString::fromUtf8("\u1005\u1000\u102C\u1038\u101D\u103E\u1000\u103A "
                          "\u1019\u1031\u1037\u101E\u103D\u102C\u1038\u1015\u102B\u101E\u101C\u102C\u1038\u104B"));
    row("my: curly single quotes", "my", "noticeFontSizeContent", {},
        QString::fromUtf8(
            "\u1024\u1010\u1019\u103A\u1038\u1015\u101C\u102D\u1010\u103A\u104F "
            "\u2018\u1005\u102C\u101C\u102F\u1036\u1038\u1021\u101B\u103D\u101A\u103A\u2019 \u101E\u100A\u103A PC "
            "\u1015\u101C\u1015\u103A\u1016\u1031\u102C\u1004\u103A\u1038\u1015\u103C\u101E\u1001\u103C\u1004\u103A"
            "\u1038\u1014\u103E\u1004\u1037\u103A \u1019\u1000\u102D\u102F\u1000\u103A\u100A\u102E\u1015\u102B\u104B "
            "\u1000\u103B\u1031\u1038\u1007\u1030\u1038\u1015\u103C\u102F\u104D "
            "\u1016\u102F\u1014\u103A\u1038\u1000\u102D\u102F\u1021\u101E\u102F\u1036\u1038\u1015\u103C\u102F\u104D "
            "\u1010\u100A\u103A\u1038\u1016\u103C\u1010\u103A\u1015\u102B\u104B"));

    // Norwegian Bokmål
    row("nb: Printed, empty value", "nb", "Printed", {""}, "Utskrevet: ");
    // The value is put into one fixed sentence with no choice of plural form, so 1 gets the same
    // noun as any other count.
    row("nb: limit of one stays plural", "nb", "addTemplateLimit", {"1"}, "Kan bare legge til 1 maler");
    row("nb: versions", "nb", "versionDeffrence", {"3.0.0", "2.9.1"},
        QString::fromUtf8("3.0.0 er tilgjengelig, nåværende versjon er 2.9.1. Vil du laste den ned nå?"));
    row("nb: latest version follows a number", "nb", "isNewstVersion", {}, "er den nyeste tilgjengelige versjonen");
    // This row and the four after it cover one prompt, whose title, question and three buttons
    // come from five separate keys.
    row("nb: save prompt title", "nb", "tips", {}, "Tips");
    row("nb: save prompt question", "nb", "needSaveTemplate", {}, "Lagre malen?");
    row("nb: save prompt cancel", "nb", "button_cancel", {}, "Avbryt");
    row("nb: save prompt do not save", "nb", "button_noSave", {}, "Ikke lagre");
    row("nb: save prompt save", "nb", "button_save", {}, "Lagre");
    row("nb: key name kept", "nb", "editor_helpTips9", {}, "[Ctrl + Delete] kan raskt slette alle valgte elementer");
    // The Norwegian alphabet ends with Å, so the text differs from the Z in the key name.
    row("nb: name sort ends with the last letter", "nb", "sort_nameAtoz", {}, QString::fromUtf8("Malnavn A til Å"));
    row("nb: typographic quotes", "nb", "noticeFontSizeContent", {},
        QString::fromUtf8(
            "Denne malens \u2018skriftstørrelse\u2019 er ikke kompatibel med PC-visning. Bruk mobil for redigering."));

    // Dutch
    row("nl: Printed, empty value", "nl", "Printed", {""}, "Afgedrukt: ");
    row("nl: limit of one stays plural", "nl", "addTemplateLimit", {"1"}, "Maximaal 1 sjablonen toevoegen");
    row("nl: versions", "nl", "versionDeffrence", {"2.1.0", "2.0.3"},
        "2.1.0 is nu beschikbaar, de huidige versie is 2.0.3. Wilt u deze nu downloaden?");
    row("nl: empty versions", "nl", "versionDeffrence", {"", ""},
        " is nu beschikbaar, de huidige versie is . Wilt u deze nu downloaden?");
    row("nl: redo", "nl", "eidtor_toolRedo", {}, "Herstellen");
    // Shares its text with the redo row above. Entries are found by key, not by text, so equal
    // texts remain separate entries, as with the three delete rows that follow.
    row("nl: restore", "nl", "recove", {}, "Herstellen");
    row("nl: delete", "nl", "eidtor_toolDelete", {}, "Verwijderen");
    row("nl: card delete", "nl", "templateCellMenuType_delete", {}, "Verwijderen");
    row("nl: deleting", "nl", "setting_deleteing", {}, "Verwijderen");
    row("nl: name A to Z", "nl", "sort_nameAtoz", {}, QString::fromUtf8("Template A\u2192Z"));
    row("nl: name Z to A", "nl", "sort_nameZtoa", {}, QString::fromUtf8("Template Z\u2192A"));
    row("nl: newest first", "nl", "sort_timeDown", {}, QString::fromUtf8("Bijwerking \u2193"));
    row("nl: oldest first", "nl", "sort_timeUp", {}, QString::fromUtf8("Bijwerking \u2191"));
    // The same range, 6 to 20, is written with U+2013 here and with a plain hyphen in the next
    // row. Making the dashes uniform would fail one of the two.
    row("nl: en dash", "nl", "user_passwordNotice", {}, QString::fromUtf8("Voer 6\u201320 tekens in"));
    row("nl: hyphen-minus", "nl", "user_hintPleasePassword", {}, "Voer wachtwoord in (6-20 tekens)");
    row("nl: single quotes", "nl", "noticeFontSizeContent", {},
        "De 'tekengrootte' van dit sjabloon is niet compatibel met PC-weergave. Gebruik mobiel om te bewerken.");

    // Polish
    row("pl: limit of one", "pl", "addTemplateLimit", {"1"}, QString::fromUtf8("Możesz dodać maksymalnie 1 szablonów"));
    // Four gives the same noun form as one in the row above, which shows that the count does not
    // select a wording.
    row("pl: limit of four", "pl", "addTemplateLimit", {"4"},
        QString::fromUtf8("Możesz dodać maksymalnie 4 szablonów"));
    row("pl: versions", "pl", "versionDeffrence", {"2.1", "2.0"},
        QString::fromUtf8("2.1 jest już dostępny, bieżąca wersja to 2.0. Czy chcesz pobrać teraz?"));
    row("pl: empty versions", "pl", "versionDeffrence", {"", ""},
        QString::fromUtf8(" jest już dostępny, bieżąca wersja to . Czy chcesz pobrać teraz?"));
    row("pl: clear", "pl", "button_clean", {}, "Jasne");
    row("pl: ok", "pl", "button_ok", {}, "Jasne");
    // The four rotation texts are not one pattern with a changing number: 0 and 270 start with a
    // noun, 90 and 180 with a verb form. Each has its own row for that reason.
    row("pl: rotate 0", "pl", "rotate0", {}, QString::fromUtf8("Obrót o 0 stopni"));
    row("pl: rotate 90", "pl", "rotate90", {}, QString::fromUtf8("Obróć o 90 stopni"));
    row("pl: rotate 180", "pl", "rotate180", {}, QString::fromUtf8("Obróć o 180 stopni"));
    row("pl: rotate 270", "pl", "rotate270", {}, QString::fromUtf8("Obrót o 270 stopni"));
    row("pl: and, capital", "pl", "user_and", {}, "I");
    row("pl: I agree, small and", "pl", "user_iAgreeText", {}, QString::fromUtf8("Przeczytałem i zgadzam się"));
    row("pl: key name first", "pl", "editor_helpTips2", {},
        QString::fromUtf8("[Ctrl + A] umożliwia szybkie zaznaczenie wszystkich elementów"));
    row("pl: dot first", "pl", "xlsTips", {}, ".xls wymaga sieci");
    row("pl: low quotation mark first", "pl", "noticeFontSizeContent", {},
        QString::fromUtf8("\u201eRozmiar czcionki\u201d tego szablonu nie jest zgodny z wyświetlaniem na platformie "
                          "PC. Do edycji użyj telefonu komórkowego."));
    row("pl: small start kept", "pl", "setting_title", {}, QString::fromUtf8("organizować coś"));

    // Portuguese
    row("pt: Printed, empty value", "pt", "Printed", {""}, "Impresso: ");
    row("pt: limit of one stays plural", "pt", "addTemplateLimit", {"1"},
        QString::fromUtf8("Você só pode adicionar 1 modelos no máximo"));
    row("pt: versions", "pt", "versionDeffrence", {"1.4.0", "1.3.2"},
        QString::fromUtf8("1.4.0 já está disponível, a versão atual é 1.3.2. Você quer baixar agora?"));
    row("pt: clear", "pt", "button_clean", {}, "Claro");
    row("pt: ok", "pt", "button_ok", {}, "Claro");
    row("pt: key name kept", "pt", "editor_helpTips18", {}, "[Ctrl + P] pode imprimir rapidamente o modelo atual");
    // Since the text equals the English one, this row alone could not tell a real entry from a
    // fallback; everyKeyHasItsOwnEntry covers that difference.
    row("pt: same as English", "pt", "backup", {}, "Backup");
    row("pt: format name", "pt", "saveAsPDF", {}, "PDF");
    row("pt: straight double quotes", "pt", "noticeFontSizeContent", {},
        QString::fromUtf8("O \"tamanho da fonte\" deste modelo não é compatível com a plataforma de exibição do PC. "
                          "Use o celular para editar."));

    // Russian
    row("ru: Printed, empty value", "ru", "Printed", {""}, QString::fromUtf8("Напечатано: "));
    row("ru: limit of one", "ru", "addTemplateLimit", {"1"},
        QString::fromUtf8("Вы можете добавить не более 1 шаблонов"));
    row("ru: versions", "ru", "versionDeffrence", {"2.5.0", "2.4.9"},
        QString::fromUtf8("2.5.0 теперь доступна, текущая версия — 2.4.9. Хотите скачать сейчас?"));
    // The two blanks in a row are part of the stored text, here and in the next two rows. An
    // editor or script that collapses repeated blanks would break all three.
    row("ru: double blank, new version", "ru", "hasNewVersion", {}, QString::fromUtf8("Доступна новая версия  для ПК"));
    row("ru: double blank, sharing tip", "ru", "editor_helpTips19", {},
        QString::fromUtf8(
            "Поделитесь паролем общего доступа к шаблону со своими друзьями и введите пароль общего доступа с "
            "помощью редактора  для настольного компьютера, чтобы быстро получить общий шаблон."));
    row("ru: double blank, deactivation", "ru", "user_deletedAccountDescribe", {},
        QString::fromUtf8(
            "После подтверждения аннулирования вашего аккаунта все ваши данные будут удалены из системы. Если "
            "вы хотите продолжить пользоваться услугами  после выхода из системы, вам необходимо "
            "зарегистрировать новую учетную запись."));
    row("ru: small start kept", "ru", "setting_title", {}, QString::fromUtf8("настраивать"));
    // Language names do not share one letter case in this catalog: this one starts small, the next
    // one with a capital. The comparison is case-sensitive, so both are pinned as they are.
    row("ru: German, small", "ru", "German", {}, QString::fromUtf8("немецкий"));
    row("ru: French, capital", "ru", "French", {}, QString::fromUtf8("Французский"));
    row("ru: index", "ru", "index", {}, QString::fromUtf8("номер по порядку"));
    row("ru: serial number", "ru", "editor_Serial", {}, QString::fromUtf8("Серийный номер"));
    row("ru: no yo", "ru", "ShortCutKeyForward", {}, QString::fromUtf8("Шаг вперед"));
    row("ru: Latin product name", "ru", "ShortCutKeyOpen", {}, QString::fromUtf8("Открыть Excel"));
    row("ru: key name first", "ru", "editor_helpTips2", {},
        QString::fromUtf8("[Ctrl + A] позволяет быстро выбрать все элементы"));
    row("ru: angle quotes", "ru", "noticeFontSizeContent", {},
        QString::fromUtf8(
            "\u00abРазмер шрифта\u00bb этого шаблона несовместим с дисплеем платформы ПК, используйте для "
            "редактирования мобильный телефон."));
  }
  void texts() {
    QFETCH(QString, code);
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    // Loaded for every row, because the lookups below read the process-wide current catalog and
    // the previous row may have left another language there.
    const Localize& l = familyCLoad(code);
    // Confirms the switch before any text is compared, so a failed load shows up as a wrong
    // language and not as a wrong translation.
    QCOMPARE(GlobalMessages::instance().currentCatalog()->localeName(), code);
    // Picked out by name ahead of the general test for keys with values, so that this key and the
    // version key go through their typed accessors.
    if (key == QLatin1String(l10n::kPrintHistoryPageKey)) {
      // The row must supply three decimal numbers: toLongLong turns other text into 0, and a
      // shorter list would be indexed past its end.
      QCOMPARE(l.printHistoryPage(values[0].toLongLong(), values[1].toLongLong(), values[2].toLongLong()), expected);
    } else if (key == QLatin1String(l10n::kVersionDifferenceKey)) {
      // Order matters: the new version comes first and the current one second, as in "2.1.0" and
      // "2.0.3" for Dutch.
      QCOMPARE(l.versionDeffrence(values[0], values[1]), expected);
    } else if (l10n::isParameterisedKey(key)) {
      // The fallback text matches no expected cell, so a lookup that resorts to it fails the row
      // instead of passing unnoticed.
      QCOMPARE(GlobalMessages::instance().lookup(key, values, QStringLiteral("<fallback>")), expected);
    } else {
      // For a key missing from the table, QHash::value returns a null member pointer. Calling
      // through it would be undefined behaviour, hence the check before the call.
      const FamilyCAccessor accessor = familyCAccessors().value(key);
      QVERIFY2(accessor, qPrintable(key));
      QCOMPARE((l.*accessor)(), expected);
      // The same key is read a second way, by its text at run time, and must give the same result
      // as the typed accessor.
      QCOMPARE(lookupMessageKey(key), expected);
    }
  }

  // Only the language part of the system locale counts.
  void systemLocalePicksCatalog_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("catalog");
    // Brazilian and European Portuguese share one catalog, so both rows expect "pt".
    QTest::newRow("pt-BR") << "pt_BR" << "pt";
    QTest::newRow("pt-PT") << "pt_PT" << "pt";
    QTest::newRow("nb-NO") << "nb_NO" << "nb";
    QTest::newRow("ru-RU") << "ru_RU" << "ru";
    QTest::newRow("nl-BE") << "nl_BE" << "nl";
    QTest::newRow("pl-PL") << "pl_PL" << "pl";
    QTest::newRow("ko-KR") << "ko_KR" << "ko";
    QTest::newRow("my-MM") << "my_MM" << "my";
    // A language without a catalog ends up in English instead of leaving the current one in place.
    QTest::newRow("no member: Swahili") << "sw_KE" << "en";
  }
  void systemLocalePicksCatalog() {
    QFETCH(QString, system);
    QFETCH(QString, catalog);
    // Declared before the AppLang that holds its address, so it is destroyed after it.
    FamilyCEmptyBox box;
    // The system locale is passed in as a function, so the result does not depend on the machine
    // running the test. The lambda keeps its own copy of the row's text.
    AppLang lang(&box, [system] { return QLocale(system); });
    // Checks the state straight after construction, before any language has been chosen.
    QCOMPARE(langTypeCode(lang.state()), catalog);
    // Choosing the system entry explicitly must resolve to the same language as the start did. The
    // state then names the resolved language, not the system entry itself.
    lang.changeLang(LangType::system);
    QCOMPARE(langTypeCode(lang.state()), catalog);
    QCOMPARE(GlobalMessages::instance().currentCatalog()->localeName(), catalog);
  }

  // The language list shows each entry's display name through the run-time
  // lookup: "English" is also a key, the names of the seven languages are not.
  void languageListEntries_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("english");
    // The second column is the word for English in the row's own language, as found under the key
    // "English".
    QTest::newRow("ko") << "ko" << QString::fromUtf8("영어");
    QTest::newRow("my") << "my" << QString::fromUtf8("\u1021\u1004\u103A\u1039\u1002\u101C\u102D\u1015\u103A");
    QTest::newRow("nb") << "nb" << "Engelsk";
    QTest::newRow("nl") << "nl" << "Engels";
    QTest::newRow("pl") << "pl" << "angielski";
    QTest::newRow("pt") << "pt" << QString::fromUtf8("Inglês");
    QTest::newRow("ru") << "ru" << QString::fromUtf8("Английский");
  }
  void languageListEntries() {
    QFETCH(QString, code);
    QFETCH(QString, english);
    // Called only for its effect on the current catalog, which lookupMessageKey reads.
    familyCLoad(code);
    QCOMPARE(lookupMessageKey("English"), english);
    // Keys are case-sensitive, and a text that is not a key comes back unchanged. With Dutch
    // loaded, "English" gives "Engels" while "english" stays "english".
    QCOMPARE(lookupMessageKey("english"), QStringLiteral("english"));
    // QString treats null and empty as equal, so this accepts either as the result.
    QCOMPARE(lookupMessageKey(""), QString());
    // All seven names are tried under each loaded language. None is a key, so each must come back
    // as it went in, which is what lets the list show every language under its own name.
    for (const char* name : {"한국인", "မြန်မာဘာသာ", "Norsk Bokmål", "Nederlands", "Polski", "Português", "Русский"})
      QCOMPARE(lookupMessageKey(QString::fromUtf8(name)), QString::fromUtf8(name));
  }

  // Runs after the last slot and makes English current again, so that tests later in the same
  // process do not inherit the last language loaded here. Catalogs already built are not checked
  // or reset by this step.
  void cleanupTestCase() { familyCLoad("en"); }
};

// The include after this line brings in the moc output, which a Q_OBJECT class defined in a source
// file needs. It has to follow the complete class definition.
ZANTRO_TEST(CatalogFamilyCTest)
#include "test_catalog_family_c.moc"
