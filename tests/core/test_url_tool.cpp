/*
 * Checks how page addresses are built and which addresses are handed to the system. initTestCase()
 * routes several URL schemes to a catcher object, so the tests can read what would have been
 * opened. The catcher and the application settings are shared between tests: init() empties the
 * first, cleanupTestCase() resets the second.
 */
#include "app/core/app_settings.h"
#include "app/core/url_tool.h"
#include "support/test_registry.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

// Stands in for the system's URL handlers so nothing is really launched.
class UrlToolCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // QDesktopServices finds this by its name, "open", so it must stay a slot that takes one QUrl.
  void open(const QUrl& url) { opened << url; }
};

class UrlToolTest : public QObject {
  Q_OBJECT
  UrlToolCatcher catcher;

 private slots:
  void initTestCase() {
    // Covers the refused schemes too: if one were launched by mistake, it would be caught here and
    // fail the test.
    for (const char* scheme : {"http", "https", "file", "mailto", "javascript", "ftp"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
  }
  void cleanupTestCase() {
    for (const char* scheme : {"http", "https", "file", "mailto", "javascript", "ftp"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    AppSettings::setInstance(AppSettings());
  }
  void init() { catcher.opened.clear(); }

  void agreementPages() {
    AppSettings settings;
    // The page name is appended directly to this value, which is why it ends in a slash.
    settings.setValue(AppSettings::Key::agreementBaseUrl, QStringLiteral("https://pages.test/upload/"));
    AppSettings::setInstance(settings);
    QCOMPARE(WebUrl::privacyPolicy("en"), QStringLiteral("https://pages.test/upload/PrivacyPolicy_en.html"));
    QCOMPARE(WebUrl::userAgreement("zh-Hant"), QStringLiteral("https://pages.test/upload/UserAgreement_zh-Hant.html"));
  }

  void opensWebAddresses() {
    QVERIFY(UrlTool::openURL(QStringLiteral("https://pages.test/a?b=c d")));
    QVERIFY(UrlTool::openURL(QStringLiteral("http://127.0.0.1:8080/")));
    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened[0].host(), QStringLiteral("pages.test"));
  }

  void refusesEverythingElse_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("script") << "javascript:alert(1)";
    QTest::newRow("mail") << "mailto:someone@example.com";
    QTest::newRow("ftp") << "ftp://files.test/x";
    QTest::newRow("no scheme") << "pages.test/a";
    QTest::newRow("not an address") << "http://[::1";
    // The scheme is accepted, but three slashes leave the host empty, and that alone is enough to
    // refuse.
    QTest::newRow("no host") << "https:///path";
    QTest::newRow("empty") << "";
  }
  void refusesEverythingElse() {
    QFETCH(QString, address);
    const auto opened = UrlTool::openURL(address);
    QVERIFY(!opened);
    QCOMPARE(opened.kind(), UrlTool::UrlFailure::notLaunched);
    // The message repeats the address as it was passed in, even when it can't be parsed.
    QCOMPARE(UrlTool::failureText(opened.failure()), QStringLiteral("Could not launch ") + address);
    QVERIFY(catcher.opened.isEmpty());
  }

  void explorerOpensTheFolder() {
    // Parsed as a URL string, the part after # would become a fragment and vanish from the path;
    // it has to be converted as a local file.
    UrlTool::openExplorer(QStringLiteral("/tmp/some folder/with #hash"));
    QCOMPARE(catcher.opened.size(), 1);
    QVERIFY(catcher.opened[0].isLocalFile());
    QCOMPARE(catcher.opened[0].toLocalFile(), QStringLiteral("/tmp/some folder/with #hash"));
  }
};

ZANTRO_TEST(UrlToolTest)
#include "test_url_tool.moc"
