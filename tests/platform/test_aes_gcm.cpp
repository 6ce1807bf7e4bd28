/*
 * Checks AES-256-GCM sealing and opening against published answers, against each other and against
 * altered input. A sealed value is one byte array of a 12-byte nonce, the ciphertext and a 16-byte
 * tag, and the tests build, cut and measure it by that layout. Opening needs the key and the
 * context used for sealing. Each test makes its own inputs, so their order does not matter.
 */
#include "platform/crypto/aes_gcm.h"
#include "support/test_registry.h"

#include <QTest>

using platform::crypto::aes256GcmOpen;
using platform::crypto::aes256GcmSeal;
using platform::crypto::AesGcmFailure;
using platform::crypto::secureRandomBytes;

class AesGcmTest : public QObject {
  Q_OBJECT

 private slots:
  // Test cases 13 and 14 of the GCM specification (McGrew and Viega):
  // all-zero 256-bit key and 96-bit IV.
  void knownAnswers_data() {
    QTest::addColumn<QByteArray>("sealed");
    QTest::addColumn<QByteArray>("plain");
    const QByteArray nonce(12, '\0');
    QTest::newRow("empty") << nonce + QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b") << QByteArray();
    QTest::newRow("one block") << nonce + QByteArray::fromHex(
                                              "cea7403d4d606b6e074ec5d3baf39d18"
                                              "d0d1c8a799996bf0265b98b5d48ab919")
                               << QByteArray(16, '\0');
  }
  void knownAnswers() {
    QFETCH(QByteArray, sealed);
    QFETCH(QByteArray, plain);
    const QByteArray key(32, '\0');
    QCOMPARE(aes256GcmOpen(key, sealed, {}), std::optional<QByteArray>(plain));
    QByteArray altered = sealed;
    // The last byte belongs to the tag, so one flipped bit there must refuse the whole value, even
    // when the plaintext is empty.
    altered[altered.size() - 1] = char(altered[altered.size() - 1] ^ 1);
    QVERIFY(!aes256GcmOpen(key, altered, {}).has_value());
  }

  void sealAndOpen() {
    const QByteArray key = secureRandomBytes(32).value();
    const QByteArray sealed = aes256GcmSeal(key, "token text", "context").value();
    QCOMPARE(sealed.size(), 12 + 10 + 16);
    QCOMPARE(aes256GcmOpen(key, sealed, "context"), std::optional<QByteArray>("token text"));
    QVERIFY(!aes256GcmOpen(key, sealed, "other context").has_value());
    QVERIFY(!aes256GcmOpen(secureRandomBytes(32).value(), sealed, "context").has_value());
    // Nonce and tag alone take 12 + 16 = 28 bytes, so 27 cannot hold both.
    QVERIFY(!aes256GcmOpen(key, sealed.left(27), "context").has_value());
    // Each seal draws a new nonce, so equal input must give different bytes.
    QVERIFY(aes256GcmSeal(key, "token text", "context").value() != sealed);
  }

  void shortKeyRefused() {
    const auto sealed = aes256GcmSeal(QByteArray(16, '\0'), "x", {});
    QVERIFY(!sealed);
    QCOMPARE(sealed.kind(), AesGcmFailure::wrongKeySize);
    QCOMPARE(failureText(sealed.failure()), QStringLiteral("AES-256-GCM needs a 32-byte key"));
  }
};

ZANTRO_TEST(AesGcmTest)
#include "test_aes_gcm.moc"
