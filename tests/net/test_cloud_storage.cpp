/*
 * Checks request signing, storage uploads, the upload queue and file downloads against local HTTP
 * doubles, with the openssl command as an independent oracle for keys and signatures. Key pairs
 * are generated once per signing run and reach the tested code through the process-wide
 * AppSettings instance, which the signing and upload classes reinstall before each test. Requests
 * recorded by a CloudDouble are then taken apart and verified again. The queue tests swap the real
 * uploader for a coroutine that records template names, and reset the shared UploadQueue singleton
 * before each test. The download tests look at callbacks, at the files left in temporary folders
 * and at the headers sent.
 */
#include "app/core/app_settings.h"
#include "app/core/app_timer.h"
#include "app/net/font_requests.h"
#include "app/net/net_service.h"
#include "app/net/net_service_sign.h"
#include "app/net/storage_upload.h"
#include "app/net/upload_queue.h"
#include "net_test_kit.h"
#include "support/cloud_double.h"
#include "support/external_tool.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <qcoro/qcorotimer.h>
#include <QCryptographicHash>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using ztest::CloudDouble;
using ztest::CloudReply;

namespace {
// Returns the tool's raw standard output, which may be binary such as DER or a digest. A failed
// run logs its arguments and error output and yields a marker text instead of an empty array.
QByteArray storageTestOpenssl(const QStringList& args, const QByteArray& input = {}) {
  const ztest::ToolResult r = ztest::runTool("openssl", args, {}, input);
  if (!r.ok()) {
    qWarning() << "openssl" << args << r.err;
    return QByteArray("<openssl failed>");
  }
  return r.out;
}

// True only when the file opened and took the full byte count. The QFile closes on return, which
// flushes the data, so a process started afterwards reads complete content.
bool storageTestWrite(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray storageTestRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Two RSA key pairs (the service's and the application's) in the settings'
// one-line Base64 form, plus PEM files for the openssl oracle.
struct SigningKeys {
  QString serverPrivPem, appPubPem;
  QString serverPubText, appPrivText;

  // The two private keys are written first because the later commands read them back from disk.
  // The object keeps paths into dir, not the PEM contents, so the folder has to outlive it.
  explicit SigningKeys(const QTemporaryDir& dir) {
    serverPrivPem = dir.filePath("server.pem");
    const QString appPem = dir.filePath("app.pem");
    appPubPem = dir.filePath("app_pub.pem");
    storageTestOpenssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", serverPrivPem});
    storageTestOpenssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", appPem});
    storageTestOpenssl({"pkey", "-in", appPem, "-pubout", "-out", appPubPem});
    // The settings get the half of each pair that the application holds: the service's public key
    // to encrypt with and its own private key to sign with. The opposite halves stay in PEM files,
    // so the tests can play the service.
    serverPubText = QString::fromLatin1(
        storageTestOpenssl({"pkey", "-in", serverPrivPem, "-pubout", "-outform", "DER"}).toBase64());
    // Written as unencrypted PKCS#8, since the settings carry no passphrase for it.
    appPrivText = QString::fromLatin1(
        storageTestOpenssl({"pkcs8", "-topk8", "-nocrypt", "-in", appPem, "-outform", "DER"}).toBase64());
  }
};

namespace {
const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Returns a separate settings object, so a test can alter one value before installing it. Loopback
// HTTP has to be allowed because the doubles serve plain http on this machine.
AppSettings storageTestSettings(const SigningKeys& keys) {
  AppSettings s;
  s.setValue(AppSettings::Key::signAppId, kAppId);
  s.setValue(AppSettings::Key::signServerPublicKey, keys.serverPubText);
  s.setValue(AppSettings::Key::signAppPrivateKey, keys.appPrivText);
  s.setValue(AppSettings::Key::storageAuthScheme, QStringLiteral("ZS"));
  s.setValue(AppSettings::Key::storageHeaderPrefix, QStringLiteral("x-zs-"));
  s.setValue(AppSettings::Key::allowLoopbackHttp, QStringLiteral("1"));
  return s;
}

// The secret and the token are distinctive texts, so the tests can search log lines and printed
// credentials for them. Tests vary the endpoint or erase a field to get an incomplete reply.
nlohmann::ordered_json storageTestCredentials(const QString& endpoint) {
  return {{"accessKeyId", "KEYID"},
          {"accessKeySecret", "s3cr3t-Secret"},
          {"assumedRoleId", "role"},
          {"bucket", "pics"},
          {"domain", "d"},
          {"endpoint", endpoint.toStdString()},
          {"folder", "tpl/"},
          {"requestId", "r1"},
          {"securityToken", "TOKEN-abc"},
          {"expiration", 1767225600000}};
}
}  // namespace

// Plays the service's side of request signing: it decrypts the aesKey with the service's private
// key and verifies the sign with the application's public key. Generating RSA keys is slow, so one
// set serves the whole class, while the settings are renewed before each test because
// unusableKeysFail replaces them.
class RequestSigningTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  std::unique_ptr<SigningKeys> keys;

  // The 16 random characters behind an aesKey, through openssl.
  QByteArray decryptAesKey(const QString& aesKey) {
    // The encrypted block goes through a file because pkeyutl is given its input by name here. The
    // name is reused, so each call overwrites the previous block.
    const QString in = dir.filePath("block.bin");
    if (!storageTestWrite(in, QByteArray::fromBase64(aesKey.toLatin1()))) return "<write failed>";
    return storageTestOpenssl(
        {"pkeyutl", "-decrypt", "-inkey", keys->serverPrivPem, "-pkeyopt", "rsa_padding_mode:pkcs1", "-in", in});
  }
  // Expects sign as Base64 of the raw signature and text exactly as it was signed, since one
  // changed character makes the check fail. Both the exit status and the printed verdict must
  // agree.
  bool opensslVerifies(const QString& text, const QString& sign) {
    const QString data = dir.filePath("signed.txt"), sig = dir.filePath("sig.bin");
    if (!storageTestWrite(data, text.toUtf8()) || !storageTestWrite(sig, QByteArray::fromBase64(sign.toLatin1())))
      return false;
    const auto r = ztest::runTool("openssl", {"dgst", "-sha256", "-verify", keys->appPubPem, "-signature", sig, data});
    return r.ok() && r.out.contains("Verified OK");
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    keys = std::make_unique<SigningKeys>(dir);
    QVERIFY(!keys->serverPubText.isEmpty() && !keys->appPrivText.isEmpty());
  }
  // Runs before each test function and each data row, so a key broken by one row does not reach
  // the next.
  void init() { AppSettings::setInstance(storageTestSettings(*keys)); }
  void cleanupTestCase() { AppSettings::setInstance(AppSettings()); }

  void encryptionGivesAFreshKeyAndAVerifiableSign() {
    const qint64 ts = 1700000000123;
    // Both calls get the same timestamp, so the differences checked below cannot come from the
    // clock. The sign differs too because the signed text includes the aesKey.
    const SignedKey a = encryption(ts).value(), b = encryption(ts).value();
    QVERIFY(a.aesKey != b.aesKey);
    QVERIFY(a.sign != b.sign);
    // A 2048-bit RSA block is 256 bytes, and Base64 turns each started group of 3 bytes into 4
    // characters: 86 groups give 344.
    QCOMPARE(a.aesKey.size(), 344);
    const QByteArray random = decryptAesKey(a.aesKey);
    QVERIFY2(QRegularExpression("^[a-zA-Z0-9]{16}$").match(QString::fromLatin1(random)).hasMatch(), random.constData());
    QVERIFY(opensslVerifies(QStringLiteral("appId") + kAppId + "timestamp1700000000123aesKey" + a.aesKey, a.sign));
    // The same sign with a timestamp one higher, ending in 124 instead of 123, must be rejected.
    // This shows that the timestamp is part of what is signed.
    QVERIFY(!opensslVerifies(QStringLiteral("appId") + kAppId + "timestamp1700000000124aesKey" + a.aesKey, a.sign));
  }

  void unusableKeysFail_data() {
    QTest::addColumn<QString>("privateKey");
    QTest::addColumn<SigningFailure>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a key") << QStringLiteral("bm90IGEga2V5") << SigningFailure::keyRefused
                               << QStringLiteral("invalid private key: ");
    QTest::newRow("no key") << QString() << SigningFailure::notConfigured
                            << QStringLiteral("request signing is not configured");
  }
  void unusableKeysFail() {
    QFETCH(QString, privateKey);
    QFETCH(SigningFailure, kind);
    QFETCH(QString, reason);
    AppSettings s = storageTestSettings(*keys);
    s.setValue(AppSettings::Key::signAppPrivateKey, privateKey);
    AppSettings::setInstance(s);
    const auto signedKey = encryption(1);
    QVERIFY(!signedKey);
    QCOMPARE(signedKey.kind(), kind);
    // Compared as a prefix, because the text after "invalid private key: " may carry details that
    // the test does not fix.
    QVERIFY2(failureText(signedKey.failure()).startsWith(reason), qPrintable(failureText(signedKey.failure())));
  }

  void queryEncodesOnlyKeyAndSignTwice_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("sent");
    // Encoding twice turns "+" first into "%2B" and then, as the percent sign is itself encoded,
    // into "%252B". In the same way a blank becomes "%20" and then "%2520".
    QTest::newRow("base64 marks") << "ab+c/d==" << "ab%252Bc%252Fd%253D%253D";
    QTest::newRow("kept marks") << "a-_.!~*'()z" << "a-_.!~*'()z";
    QTest::newRow("blank") << "a b" << "a%2520b";
  }
  void queryEncodesOnlyKeyAndSignTwice() {
    QFETCH(QString, value);
    QFETCH(QString, sent);
    // The ids contain "+" and "/" and must come out unchanged, while the same value passed as key
    // and sign is encoded twice in both places.
    const QString q =
        signedCredentialQuery(QStringLiteral("id+1"), QStringLiteral("dev/1"), SignedKey{value, value}, 42);
    QCOMPARE(q, "appId=id+1&devId=dev/1&aesKey=" + sent + "&sign=" + sent + "&timestamp=42");
  }

  void credentialRequestIsSignedAndNeverLogged() {
    NetWatch watch;
    CloudDouble cloud;
    cloud.on("GET", "/api/share/getAliSTS", CloudReply::envelope(200, "", storageTestCredentials("https://oss.test")));
    NetService net(cloud.baseUrl(), {{"accessToken", "tok"}});
    const auto creds = ztest::runTask(NetServiceShare::getStorageCredentials(net, QStringLiteral("dev-1")));
    QVERIFY(creds);
    QCOMPARE(creds->bucket, QStringLiteral("pics"));
    QCOMPARE(creds->expiration, qint64(1767225600000));
    // The printable form of the credentials must leave out the secret and the token, so that
    // printing the object does not reveal them.
    QVERIFY(!creds->toString().contains("s3cr3t") && !creds->toString().contains("TOKEN-abc"));

    const auto& r = cloud.requests().at(0);
    // Names are collected in the order sent, so this comparison fixes the order of the parameters
    // as well as their presence. The indexes used below rely on it.
    QStringList names;
    for (const auto& [name, value] : r.query) names << name;
    QCOMPARE(names, QStringList({"appId", "devId", "aesKey", "sign", "timestamp"}));
    QCOMPARE(r.query[0].second, kAppId);
    QCOMPARE(r.query[1].second, QStringLiteral("dev-1"));
    // The double reads the query once; what is left is still encoded once.
    const QString aesKey = QUrl::fromPercentEncoding(r.query[2].second.toLatin1());
    const QString sign = QUrl::fromPercentEncoding(r.query[3].second.toLatin1());
    QCOMPARE(aesKey.size(), 344);
    QCOMPARE(decryptAesKey(aesKey).size(), 16);
    // The signed text is rebuilt from the values that arrived, with the aesKey fully decoded. The
    // signature therefore covers the plain Base64 text, not its encoded form in the address.
    QVERIFY(opensslVerifies("appId" + kAppId + "timestamp" + r.query[4].second + "aesKey" + aesKey, sign));
    // The key and the sign are searched for both decoded and as they stood in the query, because a
    // logged address would hold the encoded form and a logged value the plain one.
    for (const QString& secret : {aesKey, sign, r.query[2].second, r.query[3].second, QStringLiteral("s3cr3t-Secret"),
                                  QStringLiteral("TOKEN-abc")})
      for (const auto& line : watch.logs) QVERIFY2(!line.contains(secret), qPrintable(line));
  }

  // Separates the two ways to fail: an HTTP error keeps its status, while a successful reply that
  // lacks one field counts as a bad reply.
  void credentialFailures() {
    NetWatch watch;
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    cloud.on("GET", "/api/share/getAliSTS", CloudReply::withStatus(404));
    QCOMPARE(ztest::runTask(NetServiceShare::getStorageCredentials(net, QStringLiteral("d"))).failure().status, 404);
    auto partial = storageTestCredentials("https://oss.test");
    partial.erase("securityToken");
    cloud.on("GET", "/api/share/getAliSTS", CloudReply::envelope(200, "", partial));
    QCOMPARE(ztest::runTask(NetServiceShare::getStorageCredentials(net, "d")).kind(), CloudFailureKind::badReply);
  }
};

// Tests the signature text, the object naming and the upload itself. The double recomputes the
// signature from the request it received, so the headers sent and the headers signed have to
// agree.
class StorageUploadTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  StorageCredentials credentialsFor(const QString& endpoint) {
    return StorageCredentials::fromJson(storageTestCredentials(endpoint));
  }

 private slots:
  void init() {
    AppSettings s;
    s.setValue(AppSettings::Key::storageAuthScheme, QStringLiteral("ZS"));
    // Upper case here, while the receiving double lowers header names before it rebuilds the
    // signed text. The upload passes only if the signing code lowers them too.
    s.setValue(AppSettings::Key::storageHeaderPrefix, QStringLiteral("X-ZS-"));
    s.setValue(AppSettings::Key::allowLoopbackHttp, QStringLiteral("1"));
    AppSettings::setInstance(s);
  }
  void cleanupTestCase() { AppSettings::setInstance(AppSettings()); }

  void signatureMatchesOpenssl() {
    // The headers are given out of order, in mixed case and with blanks around a value. The
    // expected text has them lowered, sorted by name and trimmed: " tok " becomes "tok", and the
    // acl line comes before the token line.
    const QString text = storageStringToSign("PUT", "md5==", "image/png", "Tue, 15 Dec 2026 21:00:00 GMT",
                                             {{"X-ZS-Security-Token", " tok "}, {"x-zs-object-acl", "public-read"}},
                                             "pics", "tpl/a.png");
    QCOMPARE(text, QStringLiteral("PUT\nmd5==\nimage/png\nTue, 15 Dec 2026 21:00:00 GMT\n"
                                  "x-zs-object-acl:public-read\nx-zs-security-token:tok\n/pics/tpl/a.png"));
    const QByteArray expected =
        storageTestOpenssl({"dgst", "-sha1", "-hmac", "s3cr3t", "-binary"}, text.toUtf8()).toBase64();
    QCOMPARE(storageSignature("s3cr3t", text), QString::fromLatin1(expected));
  }

  void hostAndKey_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("host");
    QTest::newRow("https") << "https://oss-x.example.com"
                           << "oss-x.example.com";
    QTest::newRow("bare") << "oss-x.example.com" << "oss-x.example.com";
    QTest::newRow("only the first") << "https://https://h"
                                    << "https://h";
  }
  void hostAndKey() {
    QFETCH(QString, endpoint);
    QFETCH(QString, host);
    QCOMPARE(storageHost(endpoint), host);
    // The 40 hex digits go between the base name and the last extension: "a.b.png" becomes "a.b",
    // the digits, then ".png". A name without a dot just gets the digits appended, and an empty
    // folder adds no slash.
    QVERIFY(
        QRegularExpression("^tpl/a\\.b[0-9a-f]{40}\\.png$").match(storageObjectKey("tpl/", "/x/a.b.png")).hasMatch());
    QVERIFY(QRegularExpression("^a[0-9a-f]{40}$").match(storageObjectKey("", "/x/a")).hasMatch());
  }

  void uploadIsSignedPublicAndTyped() {
    NetWatch watch;
    CloudDouble storage;
    QByteArray seenAuth;
    storage.onAnyOther([&](const ztest::RecordedRequest& r) {
      // The double checks the request the way the storage service would.
      const QString bucketPath = r.path;  // "/pics/<key>"
      QList<QPair<QString, QString>> own;
      for (const auto& [name, value] : r.headers)
        if (name.toLower().startsWith("x-zs-"))
          own.append({QString::fromLatin1(name.toLower()), QString::fromUtf8(value)});
      // The signed text lists these headers sorted by name, whatever order they arrived in, so
      // they are sorted before the text is built.
      std::sort(own.begin(), own.end());
      QString text =
          "PUT\n" + r.header("Content-MD5") + "\n" + r.header("Content-Type") + "\n" + r.header("Date") + "\n";
      for (const auto& [name, value] : own) text += name + ":" + value + "\n";
      text += bucketPath;
      const QByteArray sig =
          QMessageAuthenticationCode::hash(text.toUtf8(), "s3cr3t-Secret", QCryptographicHash::Sha1).toBase64();
      seenAuth = r.header("Authorization");
      // The conditions are joined into one answer: a mismatch in any of them gives a 403, which
      // the test sees as a failed upload. The accessToken header must be absent, as it belongs to
      // the application's own service.
      const bool ok = r.method == "PUT" && seenAuth == "ZS KEYID:" + sig &&
                      r.header("x-zs-object-acl") == "public-read" && r.header("x-zs-security-token") == "TOKEN-abc" &&
                      r.header("Content-Type") == "image/png" &&
                      r.header("Content-Length").toLongLong() == r.body.size() &&
                      r.header("Content-MD5") == QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toBase64() &&
                      !r.hasHeader("accessToken");
      return ok ? CloudReply::raw("", 200) : CloudReply::withStatus(403);
    });
    const QString file = dir.filePath("a.b.png");
    // A real image is saved, so the file's content and its extension both say PNG and the expected
    // type is image/png.
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(file));
    const CloudOutcome<QString> address = ztest::runTask(uploadToStorage(file, credentialsFor(storage.baseUrl())));
    QVERIFY(address);
    // The address as the service's clients read it: the endpoint without
    // "https://" under the bucket's name.
    const QString host = storage.baseUrl();
    QVERIFY2(QRegularExpression("^https://pics\\." + QRegularExpression::escape(host) + "/tpl/a\\.b[0-9a-f]{40}\\.png$")
                 .match(*address)
                 .hasMatch(),
             qPrintable(*address));
    QCOMPARE(storage.requests().size(), 1);
    QCOMPARE(storage.requests()[0].body, storageTestRead(file));
    for (const auto& line : watch.logs) QVERIFY(!line.contains("s3cr3t") && !line.contains("TOKEN-abc"));
  }

  void uploadFailures() {
    CloudDouble storage;
    storage.onAnyOther([](const ztest::RecordedRequest&) { return CloudReply::withStatus(403); });
    const QString file = dir.filePath("b.png");
    QVERIFY(storageTestWrite(file, "png"));
    // Folds an outcome into one text, the kind's name followed by the HTTP status, such as
    // "refused403". The status is 0 when no reply arrived, and a success gives "stored".
    const auto kindOf = [this](const QString& path, const QString& endpoint) {
      const CloudOutcome<QString> got = ztest::runTask(uploadToStorage(path, credentialsFor(endpoint)));
      return got ? QStringLiteral("stored") : cloudFailureKindName(got.kind()) + QString::number(got.failure().status);
    };
    // Another status than 200.
    QCOMPARE(kindOf(file, storage.baseUrl()), QStringLiteral("refused403"));
    // No file: no request.
    QCOMPARE(kindOf(dir.filePath("none.png"), storage.baseUrl()), QStringLiteral("notSent0"));
    // Plain http to another host is refused before anything is sent.
    QCOMPARE(kindOf(file, "http://storage.example.com"), QStringLiteral("notSent0"));
    // Loopback http without the loopback setting, too.
    AppSettings s = AppSettings::instance();
    s.setValue(AppSettings::Key::allowLoopbackHttp, QString());
    AppSettings::setInstance(s);
    QCOMPARE(kindOf(file, storage.baseUrl()), QStringLiteral("notSent0"));
    // Of the calls so far, only the first reached the double. The missing file, the foreign http
    // host and the disallowed loopback address were each turned down before a connection was used.
    QCOMPARE(storage.requests().size(), 1);
    // A refused connection: the storage is out of reach.
    s.setValue(AppSettings::Key::allowLoopbackHttp, QStringLiteral("1"));
    AppSettings::setInstance(s);
    const QString closed = "http://127.0.0.1:" + QString::number(CloudDouble::closedPort());
    QCOMPARE(kindOf(file, closed), QStringLiteral("unreachable0"));
  }
};

class UploadQueueTest : public QObject {
  Q_OBJECT
  QStringList uploaded;
  QMap<QString, UploadTemplateRet> results;  // by template name; missing: success
  QString throwFor;

  static TemplateModel named(const QString& name) {
    TemplateModel m;
    m.name = name;
    return m;
  }

 private slots:
  void init() {
    uploaded.clear();
    results.clear();
    throwFor.clear();
    // After the sleep the body still reads this class's fields through the lambda's captured this,
    // so the function object has to live until the upload has ended. cleanupTestCase removes it
    // before the test object goes away.
    UploadTask::setUploader([this](TemplateModel model, bool) -> QCoro::Task<UploadTemplateModel> {
      uploaded << model.name;
      co_await QCoro::sleepFor(std::chrono::milliseconds(5));  // a real upload returns later, never at once
      if (model.name == throwFor) throw std::runtime_error("boom");
      const auto ret = results.value(model.name, UploadTemplateRet::success);
      co_return UploadTemplateModel{ret, ret == UploadTemplateRet::noimage ? std::optional(model.name) : std::nullopt};
    });
    auto& q = UploadQueue::instance();
    // The queue outlives each test, so leftover tasks or a set busy flag would change how the next
    // startNextTask behaves.
    q.tasks.clear();
    q.isUploading = false;
  }
  void cleanupTestCase() { UploadTask::setUploader({}); }

  void queueRuns_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("failure");  // 0 failed, 1 throws, 2 noimage
    QTest::addColumn<QStringList>("expectUploaded");
    QTest::addColumn<int>("allFinished");
    QTest::addColumn<int>("noImage");
    // A failed or throwing upload does not stop the chain: "c" still runs and the end is reported
    // once. A noimage result does stop it: "b" and "c" are never uploaded, the queue is emptied
    // and onNoImage is called instead of onAllFinished.
    QTest::newRow("2nd failed") << "b" << 0 << QStringList{"a", "b", "c"} << 1 << 0;
    QTest::newRow("2nd throws") << "b" << 1 << QStringList{"a", "b", "c"} << 1 << 0;
    QTest::newRow("1st noimage") << "a" << 2 << QStringList{"a"} << 0 << 1;
  }
  void queueRuns() {
    QFETCH(QString, failing);
    QFETCH(int, failure);
    QFETCH(QStringList, expectUploaded);
    QFETCH(int, allFinished);
    QFETCH(int, noImage);
    if (failure == 0) results[failing] = UploadTemplateRet::failed;
    if (failure == 1) throwFor = failing;
    if (failure == 2) results[failing] = UploadTemplateRet::noimage;
    int finishedCalls = 0, noImageCalls = 0;
    QString noImageName;
    auto& q = UploadQueue::instance();
    for (const char* n : {"a", "b", "c"}) q.tasks.append(UploadTask{named(n), false});
    q.onAllFinished = [&] { ++finishedCalls; };
    q.onNoImage = [&](const UploadTemplateModel& r, const TemplateModel& t) {
      ++noImageCalls;
      noImageName = r.name.value_or(QString()) + "/" + t.name;
    };
    q.startNextTask();
    // Checked before the event loop runs again: the first upload is still asleep, so the queue
    // must already count as busy.
    QVERIFY(q.isUploading);
    QTRY_VERIFY(!q.isUploading && q.tasks.isEmpty());
    QTest::qWait(30);  // nothing else may follow
    QCOMPARE(uploaded, expectUploaded);
    QCOMPARE(finishedCalls, allFinished);
    QCOMPARE(noImageCalls, noImage);
    // The name inside the result and the name of the task's template must both be "a", which shows
    // that the callback gets the matching pair.
    if (noImage) QCOMPARE(noImageName, QStringLiteral("a/a"));
    // The callbacks capture local variables by reference, so they are removed before those
    // variables go out of scope.
    q.onAllFinished = {};
    q.onNoImage = {};
  }

  void idleAndEmptyFinishesAtOnce() {
    int calls = 0;
    auto& q = UploadQueue::instance();
    q.onAllFinished = [&] { ++calls; };
    // With nothing queued, the callback has to come from within this call, since the count is
    // compared without running the event loop.
    q.startNextTask();
    QCOMPARE(calls, 1);
    QVERIFY(uploaded.isEmpty());
    q.onAllFinished = {};
  }

  void fillingWhileUploadingJoinsTheRunningChain() {
    int calls = 0;
    auto& q = UploadQueue::instance();
    q.tasks.append(UploadTask{named("a"), false});
    q.onAllFinished = [&] { ++calls; };
    q.startNextTask();
    // Added while "a" is still uploading. The second start must not run "b" beside it; the running
    // chain picks it up, and the end is reported once, after both.
    q.tasks.append(UploadTask{named("b"), true});
    q.startNextTask();  // busy: only joins
    QTRY_COMPARE(calls, 1);
    QCOMPARE(uploaded, QStringList({"a", "b"}));
    q.onAllFinished = {};
  }
};

// Covers the font download, which reports through callbacks, and the image download, which returns
// its outcome. Both go to foreign hosts, so both are checked for not sending the accessToken
// header.
class NetDownloadTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  static QByteArray gzipped(const QByteArray& data) { return ztest::runTool("gzip", {"-c"}, {}, data).out; }

 private slots:
  // The font download on its own: what it calls back and what it leaves in
  // the folder for each way it ends.
  void fontDownloads_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("filesLeft");
    QTest::newRow("ok") << 200 << true << true << true << QStringList{"f.ttf"};
    QTest::newRow("404") << 404 << true << true << false << QStringList{};
    // A download that is no gzip font is of no use: nothing stays.
    QTest::newRow("200, not gzip") << 200 << false << true << false << QStringList{};
    QTest::newRow("unreachable") << 200 << true << false << false << QStringList{};
  }
  void fontDownloads() {
    QFETCH(int, status);
    QFETCH(bool, gzip);
    QFETCH(bool, reachable);
    QFETCH(bool, success);
    QFETCH(QStringList, filesLeft);
    // The length 4 is given because the literal contains zero bytes, at the first of which a plain
    // C string would end. These bytes are the usual start of a TrueType file.
    const QByteArray font = QByteArray("\x00\x01\x00\x00", 4) + "TTF-BYTES-" + QByteArray(3000, 'x');
    CloudDouble server;
    server.on("GET", "/fonts/f.gz", CloudReply::raw(gzip ? gzipped(font) : font, status, "application/gzip"));
    // Each row gets a folder of its own, so the listing at the end shows just what this one
    // download left there.
    QTemporaryDir folder(dir.filePath("fontsXXXXXX"));
    const QString base =
        reachable ? server.baseUrl() : "http://127.0.0.1:" + QString::number(CloudDouble::closedPort());
    int fails = 0, oks = 0;
    qint64 progressed = 0;
    QObject context;
    downloadTTF(base + "/fonts/f.gz", folder.filePath("f.gz"), folder.filePath("f.ttf"),
                {.onFail = [&] { ++fails; },
                 .onSuccess = [&] { ++oks; },
                 .onProgress = [&](qint64 n, qint64) { progressed = n; }},
                &context);
    // The sum covers both callbacks, so the wait ends on either one, and the next check tells
    // which it was.
    QTRY_COMPARE(fails + oks, 1);
    QCOMPARE(oks, success ? 1 : 0);
    if (reachable) QVERIFY(!server.requests()[0].hasHeader("accessToken"));
    // Hidden files are listed as well, so a leftover temporary file would be noticed. After a
    // success the compressed f.gz must be gone and just the unpacked font remain.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), filesLeft);
    if (success) {
      QCOMPARE(storageTestRead(folder.filePath("f.ttf")), font);
      QVERIFY(progressed > 0);
    }
  }

  void imageDownloads_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("savedAs");
    QTest::newRow("plain") << "/img/bg.png" << "bg.png";
    QTest::newRow("query kept") << "/img/bg.png?v=2" << "bg.png?v=2";
    // The last part of the path decodes to "../../x.png". In the expected name both slashes and
    // the leading dot are underscores, so the file stays inside the chosen folder.
    QTest::newRow("hostile") << "/img/..%2F..%2Fx.png" << "_._.._x.png";
  }
  void imageDownloads() {
    QFETCH(QString, path);
    QFETCH(QString, savedAs);
    CloudDouble server;
    server.onAnyOther([](const ztest::RecordedRequest&) { return CloudReply::raw("PNGDATA", 200, "image/png"); });
    QTemporaryDir folder(dir.filePath("imgXXXXXX"));
    const QString saved = ztest::runTask(NetService::downImage(folder.path(), server.baseUrl() + path)).value();
    QCOMPARE(saved, folder.path() + "/" + savedAs);
    QCOMPARE(storageTestRead(saved), QByteArray("PNGDATA"));
    QVERIFY(!server.requests()[0].hasHeader("accessToken"));
  }

  // The double has no answer set for this path and replies 404. The caller must get that status
  // inside the failure, not just the fact that nothing was saved.
  void imageFailureReachesTheCaller() {
    CloudDouble server;
    const CloudFileResult saved = ztest::runTask(NetService::downImage(dir.path(), server.baseUrl() + "/missing.png"));
    QCOMPARE(saved.kind(), CloudFileFailure::notFetched);
    QVERIFY2(saved.failure().arg(0).contains("404"), qPrintable(saved.failure().arg(0)));
  }
};

// The .moc include below holds the meta-object code for the Q_OBJECT classes defined in this
// source, so it has to come after them.
ZANTRO_TEST(RequestSigningTest)
ZANTRO_TEST(StorageUploadTest)
ZANTRO_TEST(UploadQueueTest)
ZANTRO_TEST(NetDownloadTest)
#include "test_cloud_storage.moc"
