// Keys shown as text: a key of the English catalog that reached the screen
// without its lookup is found wherever a window shows it, and nothing else.
#include "app/controls/shown_keys.h"
#include "app/controls/text_localize.h"
#include "app/l10n/global_messages.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class ShownKeysTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the other slots, so the English catalog is loaded before a text is tested
  // against it.
  void initTestCase() { QVERIFY(initializeMessages(QStringLiteral("en"))); }

  void keysShownAsTheyStand_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isKey");
    QTest::newRow("a key") << "button_ok" << true;
    // Surrounding blanks do not hide a key.
    QTest::newRow("a key with blanks around") << "  tips " << true;
    QTest::newRow("its text") << "OK" << false;
    // Shaped like a key but not in the catalog: being listed decides, not the underscore.
    QTest::newRow("no key") << "Shelf_label" << false;
    QTest::newRow("a language's own name") << "English" << false;
    QTest::newRow("empty") << "" << false;
  }
  void keysShownAsTheyStand() {
    QFETCH(QString, text);
    QFETCH(bool, isKey);
    QCOMPARE(isShownMessageKey(text), isKey);
  }

  // Each kind of text on a window, shown or hidden.
  void foundWhereTheyShow() {
    QWidget window;
    window.resize(400, 300);
    auto* raw = new QLabel(QStringLiteral("button_ok"), &window);
    raw->setObjectName(QStringLiteral("rawLabel"));
    (new QLabel(QStringLiteral("OK"), &window))->move(0, 30);
    // Given the same key as the raw label, but it shows the looked-up text, so it must not be
    // reported.
    auto* looked = new TextLocalize(QStringLiteral("button_ok"), {}, &window);
    looked->setGeometry(0, 60, 200, 30);
    // notTranslate is shown without a lookup, which puts a raw key on the screen even through
    // TextLocalize.
    auto* rawText = new TextLocalize(QString(), {.notTranslate = QStringLiteral("button_cancel")}, &window);
    rawText->setObjectName(QStringLiteral("rawText"));
    rawText->setGeometry(0, 90, 200, 30);
    auto* button = new QPushButton(QStringLiteral("tips"), &window);
    button->setObjectName(QStringLiteral("rawButton"));
    button->move(0, 120);
    auto* field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("rawPlaceholder"));
    field->setPlaceholderText(QStringLiteral("home_search"));
    field->move(0, 160);
    // Holds a real key but is hidden; if hidden widgets counted, a second button_cancel entry
    // would turn up in the result.
    auto* hidden = new QLabel(QStringLiteral("button_cancel"), &window);
    hidden->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    QStringList found = shownMessageKeys(&window);
    // Sorting makes the comparison independent of the order in which the widgets are visited. An
    // entry consists of the key, the class name and the object name, which is why the reported
    // widgets are named above.
    found.sort();
    QCOMPARE(found, (QStringList{"button_cancel in TextLocalize \"rawText\"", "button_ok in QLabel \"rawLabel\"",
                                 "home_search in QLineEdit \"rawPlaceholder\"", "tips in QPushButton \"rawButton\""}));
  }
};

ZANTRO_TEST(ShownKeysTest)
#include "test_shown_keys.moc"
