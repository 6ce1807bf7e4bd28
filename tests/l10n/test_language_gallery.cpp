// The home view and the save question in every translated language, grabbed
// to PNG files for a person to look at: every glyph drawn, texts fitting as in
// English, right-to-left scripts laid out right to left. The pictures go to
// ZANTRO_GALLERY_DIR when it names a folder, else to a temporary one.
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/l10n/catalog_registry.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "app/l10n/message_lookup.h"
#include "app/pages/home/bare_home.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

class LanguageGalleryTest : public QObject {
  Q_OBJECT
  QTemporaryDir temp_;
  QString dir_;

 private slots:
  void initTestCase() {
    dir_ = qEnvironmentVariable("ZANTRO_GALLERY_DIR");
    if (dir_.isEmpty()) dir_ = temp_.path();
    QVERIFY(QDir().mkpath(dir_));
    setControlsMessageLookup([](const QString& key) { return lookupMessageKey(key); });
  }
  void cleanupTestCase() {
    setControlsMessageLookup({});
    Localize::load(LocaleId::language(QStringLiteral("en")));
  }

  void homeAndQuestion_data() {
    QTest::addColumn<QString>("lang");
    for (const QString& name : l10n::catalogNames()) {
      const l10n::MessageLookup* catalog = l10n::findExact(name);
      // A catalog holding only the shared formatter is not translated yet.
      if (catalog && catalog->size() > 1) QTest::newRow(qPrintable(name)) << name;
    }
  }
  void homeAndQuestion() {
    QFETCH(QString, lang);
    Localize::load(LocaleId::language(lang));
    QWidget root;
    // As the application's root view does: the language's own text direction.
    root.setLayoutDirection(QLocale(lang).textDirection());
    root.resize(1000, 640);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    auto* home = new BareHome(nullptr, nullptr, &root);
    column->addWidget(home);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root, ::ztest::kWaitMs));
    DialogLayer* layer = DialogLayer::install(&root);
    relocalizeViews();
    QCOMPARE(home->description()->shownText(), Localize::current().setting_descr_app());
    QVERIFY(root.grab().save(QDir(dir_).filePath(QStringLiteral("home-%1.png").arg(lang))));

    customDialog({.content = QStringLiteral("needSaveTemplate"),
                  .oktitle = QStringLiteral("button_save"),
                  .cancelTitle = QStringLiteral("button_noSave"),
                  .tag = QStringLiteral("gallery")});
    QTRY_VERIFY(layer->isOpen(QStringLiteral("gallery")));
    QWidget* dialog = layer->openContent(QStringLiteral("gallery"));
    QVERIFY(dialog);
    // The question's texts are the current language's.
    QStringList shown;
    for (auto* t : dialog->findChildren<TextLocalize*>()) shown << t->shownText();
    QVERIFY2(shown.contains(lookupMessageKey(QStringLiteral("needSaveTemplate"))), qPrintable(shown.join(" | ")));
    QVERIFY2(shown.contains(lookupMessageKey(QStringLiteral("button_save"))), qPrintable(shown.join(" | ")));
    // The fade-in ends before the picture is taken.
    QTRY_VERIFY_WITH_TIMEOUT(ztest::layerSettled(*layer), 10000);
    const QString file = QDir(dir_).filePath(QStringLiteral("question-%1.png").arg(lang));
    QVERIFY(root.grab().save(file));
  }
};

ZANTRO_TEST(LanguageGalleryTest)
#include "test_language_gallery.moc"
