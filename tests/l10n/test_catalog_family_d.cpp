// The Slovak, Slovenian, Swedish, Thai, Turkish, Vietnamese and both Chinese
// catalogs: the texts and formatter results their edge cases single out, read
// through the same lookups the views use.
#include "app/l10n/catalog_registry.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// The same string serves as catalog name for findExact and as argument to LocaleId::language. A
// name added here also gains rows in the key count, page range and appName tests, so its catalog
// must meet the fixed numbers and texts there.
const QStringList kFamilyD{"sk", "sl", "sv", "th", "tr", "vi", "zh", "zh_Hant"};
// U+200B takes no width on screen, so it is named here and joined into the expected texts where a
// reader can see it.
const QString kZwsp(QChar(0x200B));
}  // namespace

// Qt Test runs each slot once per row of its _data partner. The current language is state shared
// through Localize, so a test that reads it loads its own language first and does not rely on what
// an earlier row left behind.
class CatalogFamilyDTest : public QObject {
  Q_OBJECT

 private slots:
  // The loaded language outlives this class, so English is put back once after the last test for
  // anything that runs later in the process.
  void cleanupTestCase() { Localize::load(LocaleId::language(QStringLiteral("en"))); }

  // Every key of the family's list is answered by the catalog itself; Turkish
  // alone has no loding row.
  void everyKeyAnswered_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("rows");
    for (const QString& lang : kFamilyD) QTest::newRow(qPrintable(lang)) << lang << (lang == "tr" ? 467 : 468);
  }
  void everyKeyAnswered() {
    QFETCH(QString, lang);
    QFETCH(int, rows);
    const l10n::MessageLookup* catalog = l10n::findExact(lang);
    QVERIFY(catalog);
    QCOMPARE(catalog->localeName(), lang);
    QCOMPARE(catalog->size(), rows);
    // Both sides are bools: the lookup must fail for Turkish and succeed for the other seven.
    // Adding a Turkish loding row would break this line as well as the row count.
    QCOMPARE(catalog->find(QStringLiteral("loding")) == nullptr, lang == "tr");
    // Keys are compared letter for letter.
    QVERIFY(!catalog->find(QStringLiteral("Loding")));
    QVERIFY(!catalog->find(QStringLiteral("appname")));
    // This compares pointers, not contents: a second request must hand back the same catalog
    // object instead of building a new one.
    QCOMPARE(l10n::findExact(lang), catalog);
    const l10n::MessageLookup* en = l10n::findExact(QStringLiteral("en"));
    // English serves as the reference list. Together with the row count this leaves no room for a
    // stray key, since 468 rows that include the 468 English keys hold nothing else.
    for (const QString& key : en->keys()) {
      if (lang == "tr" && key == "loding") continue;
      QVERIFY2(catalog->find(key), qPrintable(lang + ": " + key));
    }
  }

  // The formatters with the values the edge cases name: values go in as they
  // are, the blanks and marks around them belong to the pieces.
  void formatters_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    // The expected texts hold letters outside ASCII, so they are decoded as UTF-8 explicitly; the
    // name becomes the row's tag in the test output.
    auto row = [](const char* name, const char* lang, const char* key, QStringList values, const char* expected) {
      QTest::newRow(name) << QString(lang) << QString(key) << values << QString::fromUtf8(expected);
    };
    // The first value is the new version and the second the current one, so 2.0.1 opens the
    // sentence and 2.0.0 closes its first part.
    row("sk version", "sk", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 je teraz k dispozícii, aktuálna verzia je 2.0.0. Chcete stiahnuť teraz?");
    row("sk limit", "sk", "addTemplateLimit", {"5"}, "Môžete pridať maximálne 5 šablón");
    row("sk printed", "sk", "Printed", {"7"}, "Vytlačené: 7");
    row("sl limit", "sl", "addTemplateLimit", {"5"}, "Dodate lahko največ 5 predlog");
    row("sl version", "sl", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 je zdaj na voljo, trenutna različica je 2.0.0. Ali želite prenesti zdaj?");
    row("sl printed", "sl", "Printed", {"12"}, "Natisnjeno: 12");
    row("sv version", "sv", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 är nu tillgänglig, nuvarande version är 2.0.0. Vill du ladda ner nu?");
    row("sv limit", "sv", "addTemplateLimit", {"10"}, "Du kan högst lägga till 10 mallar");
    // An empty value still leaves the blank after the colon, so trimming the result would fail
    // this row.
    row("sv printed empty", "sv", "Printed", {""}, "Tryckt: ");
    row("th version", "th", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 พร้อมใช้งานแล้ว เวอร์ชันปัจจุบันคือ 2.0.0 คุณต้องการดาวน์โหลดทันทีหรือไม่?");
    // With both values empty, the blank after the first one now starts the text, and the blanks on
    // either side of the second one meet as two in a row.
    row("th version empty", "th", "versionDeffrence", {"", ""},
        " พร้อมใช้งานแล้ว เวอร์ชันปัจจุบันคือ  คุณต้องการดาวน์โหลดทันทีหรือไม่?");
    row("th limit", "th", "addTemplateLimit", {"5"}, "คุณสามารถเพิ่มเทมเพลตได้มากที่สุด 5 รายการเท่านั้น");
    row("th printed", "th", "Printed", {"3"}, "พิมพ์: 3");
    row("tr version", "tr", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 artık kullanılabilir, güncel sürüm 2.0.0. Şimdi indirmek ister misiniz?");
    row("tr printed empty", "tr", "Printed", {""}, "Yazdırıldı: ");
    row("tr limit", "tr", "addTemplateLimit", {"5"}, "En fazla 5 şablon ekleyebilirsiniz");
    row("vi printed", "vi", "Printed", {"3"}, "Đã in: 3");
    row("vi limit", "vi", "addTemplateLimit", {"5"}, "Bạn chỉ có thể thêm tối đa 5 mẫu");
    row("vi version", "vi", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 hiện đã có sẵn, phiên bản hiện tại là 2.0.0. Bạn có muốn tải xuống ngay bây giờ không?");
    row("zh version", "zh", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 现在可用，目前版本是 2.0.0。您想立即下载吗？");
    // Both Chinese catalogs use an ASCII colon here with no blank after it, unlike the European
    // ones.
    row("zh printed", "zh", "Printed", {"3"}, "已打印:3");
    row("zh limit", "zh", "addTemplateLimit", {"5"}, "最多只能添加5个模板");
    row("zh_Hant version", "zh_Hant", "versionDeffrence", {"2.0.1", "2.0.0"},
        "2.0.1 現在可用，目前版本是 2.0.0。您想立即下載嗎？");
    row("zh_Hant printed", "zh_Hant", "Printed", {"12"}, "已列印:12");
    row("zh_Hant limit", "zh_Hant", "addTemplateLimit", {"5"}, "最多只能新增5個模板");
    // The page range is one routine for every catalog; empty values leave its
    // fixed pieces.
    for (const QString& lang : kFamilyD) {
      // The first two values are joined by a hyphen with blanks and the third goes in brackets
      // directly after: 11, 20 and 37 give 11 - 20(37).
      QTest::newRow(qPrintable(lang + " page"))
          << lang << QString("printHistoryPage") << QStringList{"11", "20", "37"} << QString("11 - 20(37)");
      QTest::newRow(qPrintable(lang + " page empty"))
          << lang << QString("printHistoryPage") << QStringList{"", "", ""} << QString(" - ()");
    }
  }
  void formatters() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    const l10n::Message* m = l10n::findExact(lang)->find(key);
    QVERIFY(m);
    QCOMPARE(m->apply(values), expected);
    // The two checks below read the current language, so it has to be loaded before them; the
    // check above asks the catalog directly.
    Localize::load(LocaleId::language(lang));
    // The default text matches no expected result, so a lookup that misses the key and falls back
    // to it fails here.
    QCOMPARE(GlobalMessages::instance().lookup(key, values, QStringLiteral("<default>")), expected);
    if (key == "versionDeffrence") QCOMPARE(Localize::current().versionDeffrence(values[0], values[1]), expected);
    // The accessor is called with numbers, which cannot express the empty row, so that row is left
    // out. The literals repeat the values of the filled row and must change with it.
    if (key == "printHistoryPage" && !values[0].isEmpty())
      QCOMPARE(Localize::current().printHistoryPage(11, 20, 37), expected);
  }

  // Texts the edge cases single out, as the current language's accessor and
  // the run-time lookup by key give them.
  void singledOut_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* lang, const char* key, const QString& expected) {
      QTest::newRow(qPrintable(QString("%1 %2").arg(lang, key))) << QString(lang) << QString(key) << expected;
    };
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    for (const QString& lang : kFamilyD) row(qPrintable(lang), "appName", "vellumo");
    row("sk", "button_clean", u("Jasné"));
    row("sk", "button_ok", u("Jasné"));
    row("sk", "NetworkCode500", u("Systémová chyba"));
    row("sk", "NetworkCode4004", u("Systémová chyba"));
    row("sk", "binding", u("Pripája sa..."));
    // Adjacent literals are joined with nothing between them, so the blank that ends the first
    // piece is part of the expected text.
    row("sk", "recover_text",
        u("Obnovte zálohované súbory šablón do počítača Funkcia obnovenia podporuje obnovenie "
          "medzi platformami Windows, Mac a Linux."));
    row("sk", "editor_helpTips19",
        u("Zdieľajte heslo na zdieľanie šablóny so svojimi priateľmi a zadajte heslo na "
          "zdieľanie pomocou desktopového editora , aby ste zdieľanú šablónu rýchlo získali."));
    row("sl", "user_name", u("ime"));
    row("sl", "user_userNickname", u("ime"));
    row("sl", "NetworkCode2002", u("Sistemska napaka"));
    row("sl", "downLoadInstall", u("Prenašanje posodobitev ..."));
    row("sl", "user_passwordNotice", u("Vnesite 6\u201320 znakov"));
    row("sv", "Thai", u("Thai"));
    row("sv", "Swedish", u("svenska"));
    row("sv", "dataCodeMismatch",
        u("data i denna kolumn överensstämmer inte med specifikationen för detta     kodsystem"));
    row("sv", "NetworkCode4004", u("Systemfel"));
    // The leading blank belongs to the catalog text and must survive parsing.
    row("th", "hasNewVersion", u(" เวอร์ชันใหม่พร้อมจำหน่ายแล้ว"));
    row("th", "NetworkCode500", u("ข้อผิดพลาดของระบบ"));
    row("th", "NetworkCode2002", u("ข้อผิดพลาดของระบบ"));
    // Two zero-width spaces sit between the blank and the second word, so the text is 18
    // characters long although 16 show.
    row("tr", "editor_SerialBeginValue", u("Başlangıç ") + kZwsp + kZwsp + u("değeri"));
    row("tr", "startTime", u("Başlangıç ") + kZwsp + kZwsp + u("zamanı"));
    row("tr", "NetworkCode2002", u("Sistem Hatası"));
    row("tr", "noticeFontSizeContent",
        u("Bu şablonun \"yazı tipi boyutu\" PC platformu ekranıyla uyumlu değil, "
          "lütfen düzenlemek için cep telefonunuzu kullanın."));
    row("vi", "accountAlreadyBound", u("Tài khoản này đã được băng"));
    row("vi", "NetworkCode2021", u("Tài khoản này đã được băng"));
    row("vi", "editor_helpTips19",
        u("Chia sẻ mật khẩu chia sẻ mẫu với bạn bè và nhập mật khẩu chia sẻ bằng trình chỉnh "
          "sửa  trên máy tính để nhanh chóng nhận được mẫu chia sẻ."));
    // The simplified Chinese texts carry their code, so these three differ from each other, while
    // the Slovak rows for 500 and 4004 share one text.
    row("zh", "NetworkCode500", u("系统错误500"));
    row("zh", "NetworkCode2002", u("系统错误2002"));
    row("zh", "NetworkCode4004", u("系统错误4004"));
    // The question mark here and the comma in the next row are ASCII characters, not the
    // full-width forms used in the version message.
    row("zh", "confirmUnbind", u("确定解绑吗?"));
    row("zh", "printFailedRetry", u("打印失败,请重试"));
    row("zh_Hant", "user_hintPleaseEmail", u("請輸入信") + kZwsp + kZwsp + u("箱"));
    row("zh_Hant", "user_agreement", u("《用戶協議》"));
    row("zh_Hant", "user_privetText", u("《隱私權政策》"));
    row("zh_Hant", "NetworkCode4004", u("系統錯誤"));
    // This fixed text equals what addTemplateLimit gives for 5 in the same catalog.
    row("zh_Hant", "maxOpen5Template", u("最多只能新增5個模板"));
  }
  void singledOut() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    Localize::load(LocaleId::language(lang));
    QCOMPARE(lookupMessageKey(key), expected);
    QCOMPARE(lookupMessageKey(key).size(), expected.size());
  }

  // Turkish has no loding row: the typed accessor falls back to English, the
  // run-time lookup by key shows the key itself.
  void turkishLacksLoding() {
    Localize::load(LocaleId::language(QStringLiteral("tr")));
    QCOMPARE(Localize::current().loding(), QStringLiteral("loading..."));
    QCOMPARE(lookupMessageKey(QStringLiteral("loding")), QStringLiteral("loding"));
    // A Turkish text from the same accessors shows that the fallback works message by message and
    // that Turkish is really loaded.
    QCOMPARE(Localize::current().mainImage(), QStringLiteral("Ana resim"));
  }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included in that same file, after
// the class.
ZANTRO_TEST(CatalogFamilyDTest)
#include "test_catalog_family_d.moc"
