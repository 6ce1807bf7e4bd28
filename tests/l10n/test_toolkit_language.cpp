// The toolkit's own translations and locale follow the interface language:
// each switch replaces the previous language's translation (none of it stays
// behind) and makes the language's locale the default one.
#include "app/l10n/lang_type.h"
#include "app/l10n/toolkit_language.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

class ToolkitLanguageTest : public QObject {
  Q_OBJECT

  static QString cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

 private slots:
  void cleanup() { applyToolkitLanguage(LocaleId::language(QStringLiteral("en"))); }

  void switchesReplaceTheTranslation_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QLocale::Script>("script");
    QTest::newRow("de") << int(LangType::de) << true << "Abbrechen" << QLocale::German << QLocale::LatinScript;
    QTest::newRow("ja") << int(LangType::ja) << true << QString::fromUtf8("キャンセル") << QLocale::Japanese
                        << QLocale::JapaneseScript;
    QTest::newRow("ar") << int(LangType::ar) << true << QString::fromUtf8("ألغِ") << QLocale::Arabic
                        << QLocale::ArabicScript;
    QTest::newRow("zht") << int(LangType::zht) << true << QString::fromUtf8("取消") << QLocale::Chinese
                         << QLocale::TraditionalHanScript;
    QTest::newRow("pt") << int(LangType::pt) << true << "Cancelar" << QLocale::Portuguese << QLocale::LatinScript;
    // The toolkit ships no Thai: its English texts, the Thai locale.
    QTest::newRow("th") << int(LangType::th) << false << "Cancel" << QLocale::Thai << QLocale::ThaiScript;
    QTest::newRow("en") << int(LangType::en) << false << "Cancel" << QLocale::English << QLocale::LatinScript;
  }
  void switchesReplaceTheTranslation() {
    QFETCH(int, lang);
    QFETCH(bool, found);
    QFETCH(QString, cancel);
    QFETCH(QLocale::Language, language);
    QFETCH(QLocale::Script, script);
    // From another translated language: nothing of it may stay.
    QVERIFY(applyToolkitLanguage(LocaleId::language(QStringLiteral("ko"))));
    QCOMPARE(ToolkitLanguageTest::cancel(), QString::fromUtf8("취소"));
    QCOMPARE(applyToolkitLanguage(langTypeLocale(LangType(lang))), found);
    QCOMPARE(ToolkitLanguageTest::cancel(), cancel);
    QCOMPARE(QLocale().language(), language);
    QCOMPARE(QLocale().script(), script);
  }
};

ZANTRO_TEST(ToolkitLanguageTest)
#include "test_toolkit_language.moc"
