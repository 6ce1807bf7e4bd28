/*
 * Tests RSA key parsing, encryption and signing in EncryptUtils against the openssl command line
 * tool, so a mistake made in both directions of the code cannot hide itself. initTestCase
 * generates the keys in a temporary folder and loads the 2048-bit server pair into EncryptUtils,
 * whose keys are static. Later slots encrypt and sign with that shared state, so a slot that loads
 * other keys has to put the server pair back.
 */
#include "app/core/encrypt_utils.h"
#include "support/external_tool.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Standard output of an openssl command; a failure gives a marker text that
// no comparison accepts.
QByteArray encryptTestOpenssl(const QStringList& args) {
  // Needs an openssl program that can be started; its error output is logged on failure, since the
  // caller sees only the marker.
  const ztest::ToolResult r = ztest::runTool("openssl", args);
  if (!r.ok()) {
    qWarning() << "openssl" << args << r.err;
    return QByteArray("<openssl failed>");
  }
  return r.out;
}

bool encryptTestWrite(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A short write counts as failure. The file is closed when f goes out of scope, so openssl reads
  // complete content.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class EncryptUtilsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // PEM files of the server pair, for the openssl side; the code under test gets the Base64 texts
  // below.
  QString privPem, pubPem;
  QString pubText, privText;  // one-line Base64 DER, as the settings hold them
  QString otherPubText, otherPrivText;
  QString ecPubText, ecPrivText;

  QString path(const QString& name) const { return dir.filePath(name); }

  // Generates a key pair; returns {SPKI Base64, PKCS #8 Base64}.
  QPair<QString, QString> makeKeys(const QString& stem, const QStringList& genArgs) {
    const QString pem = path(stem + ".pem");
    encryptTestOpenssl(QStringList{"genpkey"} + genArgs + QStringList{"-out", pem});
    const QByteArray spki = encryptTestOpenssl({"pkey", "-in", pem, "-pubout", "-outform", "DER"});
    // -nocrypt leaves the PKCS #8 block without a passphrase, the form that the private key parser
    // is given here.
    const QByteArray pkcs8 = encryptTestOpenssl({"pkcs8", "-topk8", "-nocrypt", "-in", pem, "-outform", "DER"});
    encryptTestOpenssl({"pkey", "-in", pem, "-pubout", "-out", path(stem + "_pub.pem")});
    // toBase64 adds no line breaks by default, which keeps each key on one line.
    return {QString::fromLatin1(spki.toBase64()), QString::fromLatin1(pkcs8.toBase64())};
  }

  // Decrypts each modulus-long block with the openssl tool and joins them.
  QByteArray opensslDecrypt(const QString& base64, int blockBytes) {
    const QByteArray all = QByteArray::fromBase64(base64.toLatin1());
    QByteArray plain;
    // Each block was encrypted on its own, so each is decrypted on its own. Joining raw bytes and
    // not text makes a character split between two blocks whole again.
    for (qsizetype at = 0; at < all.size(); at += blockBytes) {
      const QString in = path("block.bin");
      if (!encryptTestWrite(in, all.mid(at, blockBytes))) return "<write failed>";
      plain += encryptTestOpenssl(
          {"pkeyutl", "-decrypt", "-inkey", privPem, "-pkeyopt", "rsa_padding_mode:pkcs1", "-in", in});
    }
    return plain;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    auto [pub, priv] = makeKeys("server", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"});
    pubText = pub;
    privText = priv;
    privPem = path("server.pem");
    pubPem = path("server_pub.pem");
    // Half the server's key length on purpose: output sizes then tell which pair is in use.
    std::tie(otherPubText, otherPrivText) =
        makeKeys("other", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"});
    // Well-formed keys of another algorithm, for the rows that expect notRsaKey.
    std::tie(ecPubText, ecPrivText) = makeKeys("ec", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"});
    // A 2048-bit public key takes 294 bytes of DER, 392 Base64 characters, so a text this long is
    // a real key and not the short failure marker.
    QVERIFY(!pubText.contains('\n') && pubText.size() > 300);
    QVERIFY(EncryptUtils::initRsaWithKeyString(pubText, privText));
  }

  void parsesBothKinds() {
    const auto pub = EncryptUtils::parsePublicKeyFromString(pubText).value();
    const auto priv = EncryptUtils::parsePrivateKeyFromString(privText).value();
    QVERIFY(!pub.isPrivate());
    QVERIFY(priv.isPrivate());
    // 2048 bits / 8 = 256 bytes.
    QCOMPARE(pub.modulusBytes(), 256);
    QCOMPARE(priv.modulusBytes(), 256);
  }

  void parseRejects_data() {
    using K = platform::crypto::RsaFailure;
    // Qt Test calls this after initTestCase, so the rows can use the generated key texts.
    QTest::addColumn<bool>("asPublic");
    QTest::addColumn<QString>("text");
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("reason");  // how the text starts
    QTest::newRow("public: not base64") << true << "%%% not base64 %%%" << K::invalidKey << "invalid public key: ";
    QTest::newRow("public: empty") << true << "" << K::invalidKey << "invalid public key: ";
    QTest::newRow("public: private key text") << true << privText << K::invalidKey << "invalid public key: ";
    // 100 characters are 25 full Base64 groups, so the text decodes cleanly to 75 bytes and the
    // error comes from the cut-off key structure.
    QTest::newRow("public: truncated") << true << pubText.left(100) << K::invalidKey << "invalid public key: ";
    // Here the key itself parses and only its type is wrong, hence a different kind and a fixed
    // sentence with no OpenSSL reason required.
    QTest::newRow("public: EC key") << true << ecPubText << K::notRsaKey << "public key is not an RSA key";
    QTest::newRow("private: public key text") << false << pubText << K::invalidKey << "invalid private key: ";
    QTest::newRow("private: truncated") << false << privText.left(200) << K::invalidKey << "invalid private key: ";
    QTest::newRow("private: EC key") << false << ecPrivText << K::notRsaKey << "private key is not an RSA key";
  }
  void parseRejects() {
    QFETCH(bool, asPublic);
    QFETCH(QString, text);
    QFETCH(platform::crypto::RsaFailure, kind);
    QFETCH(QString, reason);
    const auto key =
        asPublic ? EncryptUtils::parsePublicKeyFromString(text) : EncryptUtils::parsePrivateKeyFromString(text);
    QVERIFY(!key);
    QCOMPARE(key.kind(), kind);
    const QString why = failureText(key.failure());
    QVERIFY2(why.startsWith(reason), qPrintable(why));
    // OpenSSL's reason follows the sentence.
    if (kind == platform::crypto::RsaFailure::invalidKey) QVERIFY2(why.size() > reason.size(), qPrintable(why));
  }

  void encryptedLengths_data() {
    QTest::addColumn<QString>("text");
    // Text is cut into pieces of 117 bytes, and each becomes a 256 byte block under this key. One
    // block is 86 Base64 groups, 344 characters; two make 512 bytes, 684 characters; three make
    // 768 bytes, 1024 characters.
    QTest::addColumn<int>("base64Chars");
    // No text means no block at all, not one block holding nothing.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("1 byte") << QString("k") << 344;
    QTest::newRow("117 bytes") << QString(117, 'a') << 344;
    QTest::newRow("118 bytes") << QString(118, 'a') << 684;
    QTest::newRow("234 bytes") << QString(234, 'a') << 684;
    // 234 = 2 x 117 still fits two blocks; one byte more opens a third.
    QTest::newRow("235 bytes") << QString(235, 'a') << 1024;
    // 116 ASCII bytes and then a three-byte character that straddles the
    // block edge; 78 such characters make 234 bytes in all.
    QTest::newRow("split character") << QString(116, 'a') + QString(39, QChar(0x4e2d)) + QString(1, 'b') << 684;
  }
  void encryptedLengths() {
    QFETCH(QString, text);
    QFETCH(int, base64Chars);
    const QString out = EncryptUtils::encryptRsa(text).value();
    QCOMPARE(out.size(), base64Chars);
  }

  void opensslDecryptsOurBlocks_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QString("a3f9c0de11223344");
    QTest::newRow("exactly one block") << QString(117, 'x');
    QTest::newRow("three blocks, split character") << QString(116, 'a') + QString(80, QChar(0x4e2d));
  }
  void opensslDecryptsOurBlocks() {
    QFETCH(QString, text);
    const QString a = EncryptUtils::encryptRsa(text).value();
    // Compared as UTF-8, the form in which the text is cut into blocks.
    QCOMPARE(opensslDecrypt(a, 256), text.toUtf8());
    // Random padding: the same text never encrypts the same way twice.
    QVERIFY(EncryptUtils::encryptRsa(text).value() != a);
  }

  void opensslVerifiesOurSignature_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("query") << QString("appId=1&nonce=abc&timestamp=1700000000000");
    QTest::newRow("non-ASCII") << QString::fromUtf8("标签 – étiquette");
  }
  void opensslVerifiesOurSignature() {
    QFETCH(QString, text);
    const QString sig = EncryptUtils::sign(text).value();
    // A signature is as long as the modulus whatever the text: 256 bytes, 344 characters, even for
    // the empty row.
    QCOMPARE(sig.size(), 344);
    QVERIFY(encryptTestWrite(path("msg.txt"), text.toUtf8()));
    // The tool expects the raw signature bytes, so the Base64 is undone first.
    QVERIFY(encryptTestWrite(path("sig.bin"), QByteArray::fromBase64(sig.toLatin1())));
    // For RSA keys dgst assumes PKCS #1 v1.5 padding unless told otherwise, so this also fixes the
    // padding that sign() must use.
    const QByteArray out =
        encryptTestOpenssl({"dgst", "-sha256", "-verify", pubPem, "-signature", path("sig.bin"), path("msg.txt")});
    QVERIFY2(out.contains("Verified OK"), out.constData());
    // Deterministic padding: the same text signs the same way.
    QCOMPARE(EncryptUtils::sign(text).value(), sig);
    // A changed message does not verify.
    QVERIFY(encryptTestWrite(path("msg.txt"), text.toUtf8() + "!"));
    // Runs the tool directly because failure is expected here. Checking started as well keeps a
    // tool that never ran from passing as a rejected signature.
    const auto changed = ztest::runTool(
        "openssl", {"dgst", "-sha256", "-verify", pubPem, "-signature", path("sig.bin"), path("msg.txt")});
    QVERIFY(changed.started && changed.exitCode != 0);
  }

  void failedPrivateKeyKeepsEarlierOperations() {
    // The public key is stored before the private key fails; the encrypter
    // and signer stay on the earlier keys.
    const auto broken = EncryptUtils::initRsaWithKeyString(otherPubText, "broken");
    QVERIFY(!broken);
    QCOMPARE(broken.kind(), platform::crypto::RsaFailure::invalidKey);
    // 128 bytes is the 1024-bit key just passed in, while the private key below still has the 256
    // of the earlier pair.
    QCOMPARE(EncryptUtils::publicKey->modulusBytes(), 128);
    QCOMPARE(EncryptUtils::privateKey->modulusBytes(), 256);
    // 344 characters mean a 256 byte block, so encryption still uses the earlier key; the stored
    // 1024-bit one would give 172.
    QCOMPARE(EncryptUtils::encryptRsa("abc")->size(), 344);
    QCOMPARE(opensslDecrypt(EncryptUtils::encryptRsa("abc").value(), 256), QByteArray("abc"));

    // A full re-initialisation switches everything to the new pair.
    QVERIFY(EncryptUtils::initRsaWithKeyString(otherPubText, otherPrivText));
    // 117 bytes is the most that PKCS #1 v1.5 padding leaves in a 128 byte block, 128 - 11. The
    // text still fits one block, which gives 43 Base64 groups, 172 characters.
    QCOMPARE(EncryptUtils::encryptRsa(QString(117, 'a'))->size(), 172);
    QCOMPARE(EncryptUtils::sign("abc")->size(), 172);
    // The keys are static and outlive this slot, so the server pair is put back for anything that
    // runs after it.
    QVERIFY(EncryptUtils::initRsaWithKeyString(pubText, privText));
  }
};

ZANTRO_TEST(EncryptUtilsTest)
#include "test_encrypt_utils.moc"
