/*
 * Checks that access tokens are sealed under a key kept in a file, and that a text which cannot be
 * unsealed comes back as an empty string. Each test has its own temporary directory, seals with
 * protect() and reads back with unprotect(). Sealing the first non-empty token creates the key
 * file, so some tests also check whether that file exists.
 */
#include "app/store/access_token_protector.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
QByteArray atpRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class AccessTokenProtectorTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyTokenNeedsNoKey() {
    QTemporaryDir dir;
    AccessTokenProtector p(dir.filePath("config/token.key"));
    QCOMPARE(p.protect(QString()), QString());
    QCOMPARE(p.unprotect(QString()), QString());
    QVERIFY(!QFile::exists(p.keyFile()));
  }

  void sealsUnderAnOwnerOnlyKey() {
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("config/zantro/token.key");
    AccessTokenProtector p(keyFile);
    const QString token = QStringLiteral("eyJhbGciOi.J9-tok");
    const QString sealed = p.protect(token);
    QVERIFY(sealed.startsWith("zt1."));
    QVERIFY(!sealed.contains(token));
    QCOMPARE(p.unprotect(sealed), token);
    // Sealing the same token twice gives different texts, so sealed texts cannot be compared to
    // find equal tokens.
    QVERIFY(p.protect(token) != sealed);

    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(atpRead(keyFile).size(), 32);

    // The next run reads the same key.
    AccessTokenProtector again(keyFile);
    QCOMPARE(again.unprotect(sealed), token);
  }

  void foreignOrAlteredTextsSignOut_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("other key") << 0;
    QTest::newRow("altered byte") << 1;
    QTest::newRow("cut short") << 2;
    QTest::newRow("not base64") << 3;
  }
  void foreignOrAlteredTextsSignOut() {
    QFETCH(int, change);
    QTemporaryDir dir;
    AccessTokenProtector mine(dir.filePath("a/token.key"));
    QString sealed = mine.protect(QStringLiteral("secret-token"));
    AccessTokenProtector other(dir.filePath("b/token.key"));
    // Sealing anything gives the second protector a key of its own, so this row meets a wrong key
    // and not a missing one.
    other.protect(QStringLiteral("x"));
    AccessTokenProtector* reader = &mine;
    if (change == 0) reader = &other;
    // Index 10 lies behind the four characters of "zt1.", so the prefix stays whole; picking A or
    // B makes sure the character really changes.
    if (change == 1) sealed[10] = sealed[10] == u'A' ? u'B' : u'A';
    if (change == 2) sealed.chop(4);
    if (change == 3) sealed += QStringLiteral("*!");
    QCOMPARE(reader->unprotect(sealed), QString());
  }

  void clearTokensFromOlderRecordsStay() {
    QTemporaryDir dir;
    AccessTokenProtector p(dir.filePath("token.key"));
    // A text without the "zt1." prefix is returned as it is, and no key is needed for that.
    QCOMPARE(p.unprotect(QStringLiteral("0f1e2d3c4b5a")), QStringLiteral("0f1e2d3c4b5a"));
    QVERIFY(!QFile::exists(p.keyFile()));
  }

  void damagedKeyFileIsLeftAlone() {
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("token.key");
    QFile f(keyFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    AccessTokenProtector p(keyFile);
    // Five bytes cannot be the 32-byte key: protect() yields an empty text and the file keeps its
    // content.
    QCOMPARE(p.protect(QStringLiteral("tok")), QString());
    QCOMPARE(atpRead(keyFile), QByteArray("short"));
  }
};

ZANTRO_TEST(AccessTokenProtectorTest)
#include "test_access_token_protector.moc"
