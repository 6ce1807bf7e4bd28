/*
 * Fetches temporary storage credentials and uses them to PUT one file, signed, straight to object
 * storage. What getStorageCredentials returns is what uploadToStorage takes; the latter reads the
 * file, derives a fresh key, builds the URL and signature with the helpers here, sends, and turns
 * the outcome into an address or a CloudFailure. The signature covers the content hash, type,
 * date, service headers, bucket and key, so each is computed once and then both signed and sent.
 */
#include "app/net/storage_upload.h"

#include "app/core/app_settings.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/net/net_address.h"
#include "app/net/net_decode.h"
#include "app/net/net_reply_watch.h"
#include "app/net/net_service.h"
#include "app/net/net_service_sign.h"

#include <qcoro/qcoronetworkreply.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>

namespace NetServiceShare {
QCoro::Task<CloudOutcome<StorageCredentials>> getStorageCredentials(NetService& net, QString devId) {
  // One timestamp goes into both the key and the query; two clock reads could differ and leave the
  // query's time unlike the one its key was made with.
  const qint64 timestamp = QDateTime::currentMSecsSinceEpoch();
  const auto key = encryption(timestamp);
  if (!key) co_return CloudFailure{CloudFailureKind::notSent, 0, 0, failureText(key.failure())};
  const QString query = signedCredentialQuery(AppSettings::instance().signAppId(), devId, *key, timestamp);
  CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/share/getAliSTS?") + query);
  co_return co_await netRead(std::move(reply), [](const QString& t) {
    return StorageCredentialsResponse::fromJson(rec::parseObject(t, StorageCredentialsResponse::kRecordName)).data;
  });
}
}  // namespace NetServiceShare

QString storageStringToSign(const QString& method, const QString& contentMd5, const QString& contentType,
                            const QString& date, QList<QPair<QString, QString>> serviceHeaders, const QString& bucket,
                            const QString& objectKey) {
  // The list is a by-value copy, so the caller keeps its own names and order. Names are lowered
  // before the sort because capitals sort ahead of small letters and would give another order.
  for (auto& [name, value] : serviceHeaders) {
    name = name.toLower().trimmed();
    value = value.trimmed();
  }
  std::sort(serviceHeaders.begin(), serviceHeaders.end());
  QString text = method + QLatin1Char('\n') + contentMd5 + QLatin1Char('\n') + contentType + QLatin1Char('\n') + date +
                 QLatin1Char('\n');
  for (const auto& [name, value] : serviceHeaders) text += name + QLatin1Char(':') + value + QLatin1Char('\n');
  // The key is signed in its plain form, while the request URL carries it percent-encoded. With
  // bucket pics and key a/b 1.png the text ends in /pics/a/b 1.png, with no line break after it.
  return text + QLatin1Char('/') + bucket + QLatin1Char('/') + objectKey;
}

QString storageSignature(const QString& secret, const QString& stringToSign) {
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(stringToSign.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

// The random part keeps two uploads of the same file apart. For folder pics/ and cat.v2.png the
// key is pics/cat.v2, the hex digits, then .png. The folder is joined without a separator, so it
// must bring its own slash. A name with no suffix gets no trailing dot.
QString storageObjectKey(const QString& folder, const QString& filePath) {
  const QFileInfo info(filePath);
  const QString suffix = info.suffix();
  return folder + info.completeBaseName() + randomSHA1() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString storageHost(const QString& endpoint) {
  QString host = endpoint;
  const QString https = QStringLiteral("https://");
  const qsizetype at = host.indexOf(https);
  if (at >= 0) host.remove(at, https.size());
  return host;
}

QString storageAddress(const StorageCredentials& credentials, const QString& objectKey) {
  return QStringLiteral("https://") + credentials.bucket + QLatin1Char('.') + storageHost(credentials.endpoint) +
         QLatin1Char('/') + objectKey;
}

namespace {
// Where the PUT goes: the bucket's own host over https; a loopback double
// (allowed by the loopback setting) is addressed by its endpoint with the
// bucket in the path, since no name resolves under a bare address.
std::optional<QUrl> storageRequestUrl(const StorageCredentials& credentials, const QString& objectKey) {
  // Slashes stay as path separators, the rest is escaped where needed: a/b #1.png becomes
  // a/b%20%231.png. A raw # or ? would end the path early.
  const QByteArray keyPath = QUrl::toPercentEncoding(objectKey, "/");
  const QUrl endpoint(credentials.endpoint);
  if (endpoint.scheme() == QStringLiteral("http")) {
    if (!netAddressAllowed(endpoint)) return std::nullopt;
    return QUrl(
        credentials.endpoint + QLatin1Char('/') + credentials.bucket + QLatin1Char('/') + QString::fromLatin1(keyPath),
        QUrl::StrictMode);
  }
  const QUrl url(QStringLiteral("https://") + credentials.bucket + QLatin1Char('.') +
                     storageHost(credentials.endpoint) + QLatin1Char('/') + QString::fromLatin1(keyPath),
                 QUrl::StrictMode);
  // The check runs on the finished URL because the bucket is part of the host. A URL that strict
  // parsing rejects has an empty path and is refused as well.
  if (!netAddressAllowed(url) || !url.path().startsWith(QLatin1Char('/'))) return std::nullopt;
  return url;
}

QString storageHttpDate() {
  // The C locale keeps day and month names English whatever the user's language; GMT is appended
  // as text because the time is already UTC.
  return QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
         QStringLiteral(" GMT");
}
}  // namespace

namespace {
// Nothing went out: the upload could not be made.
CloudFailure notSent(const QString& why) { return CloudFailure{CloudFailureKind::notSent, 0, 0, why}; }
}  // namespace

// The parameters are taken by value since they are read after the co_await, when the caller's
// objects may be gone. Each check that can end in notSent comes before the request is made.
QCoro::Task<CloudOutcome<QString>> uploadToStorage(QString filePath, StorageCredentials credentials) {
  QFile file(filePath);
  if (!QFileInfo(filePath).isFile()) co_return notSent(QStringLiteral("no such file: ") + filePath);
  const AppSettings& settings = AppSettings::instance();
  if (settings.storageAuthScheme().isEmpty() || settings.storageHeaderPrefix().isEmpty()) {
    llog().e(QStringLiteral("storage upload: no signing scheme is set"));
    co_return notSent(QStringLiteral("no signing scheme is set"));
  }
  if (!file.open(QIODevice::ReadOnly)) co_return notSent(QStringLiteral("the picture cannot be read"));
  // The whole file is held in memory, so the hash, the length and the body all describe the same
  // bytes.
  const QByteArray bytes = file.readAll();
  file.close();

  const QString objectKey = storageObjectKey(credentials.folder, filePath);
  const auto url = storageRequestUrl(credentials, objectKey);
  if (!url) {
    llog().e(QStringLiteral("storage upload: the storage address is refused"));
    co_return notSent(QStringLiteral("the storage address is refused"));
  }
  const QString contentType = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension).name();
  const QString contentMd5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64());
  const QString date = storageHttpDate();
  const QString prefix = settings.storageHeaderPrefix();
  const QList<QPair<QString, QString>> serviceHeaders{
      {prefix + QStringLiteral("object-acl"), QStringLiteral("public-read")},
      {prefix + QStringLiteral("security-token"), credentials.securityToken},
  };
  const QString signature = storageSignature(credentials.accessKeySecret,
                                             storageStringToSign(QStringLiteral("PUT"), contentMd5, contentType, date,
                                                                 serviceHeaders, credentials.bucket, objectKey));

  QNetworkRequest request(*url);
  // A redirect is not followed, so its 3xx status comes back and ends as refused.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("Content-Type", contentType.toUtf8());
  request.setRawHeader("Content-Length", QByteArray::number(bytes.size()));
  request.setRawHeader("Content-MD5", contentMd5.toLatin1());
  request.setRawHeader("Date", date.toLatin1());
  for (const auto& [name, value] : serviceHeaders) request.setRawHeader(name.toUtf8(), value.toUtf8());
  request.setRawHeader("Authorization", (settings.storageAuthScheme() + QLatin1Char(' ') + credentials.accessKeyId +
                                         QLatin1Char(':') + signature)
                                            .toUtf8());

  // Lives in the coroutine's frame and so outlasts the wait; a manager destroyed earlier would
  // take its reply with it.
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.put(request, bytes);
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [](qint64 n, qint64 m) {
    llog().d(QStringLiteral("send: count = ") + QString::number(n) + QStringLiteral(", and total = ") +
             QString::number(m));
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [](qint64 n, qint64 m) {
    llog().d(QStringLiteral("receive: count = ") + QString::number(n) + QStringLiteral(", and total = ") +
             QString::number(m));
  });
  NetReplyWatch watch(reply, NetTimeouts{}, nullptr, NetReplyWatch::Body::collect);
  if (!reply->isFinished()) co_await reply;
  watch.stop();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QByteArray answer = watch.takeBody();
  // No valid status means no HTTP answer arrived. An error status such as 403 is valid and goes on
  // to the 200 check, although Qt reports it as a reply error too.
  const bool failedInTransport = watch.abortedFor() || !status.isValid();
  // Qt's error text can name the requested URL, so it is redacted before it enters the failure.
  const QString why = watch.abortedFor() ? watch.abortText() : netRedactedText(reply->errorString());
  reply->deleteLater();
  if (failedInTransport)
    co_return CloudFailure{cloudFailureKindOf(watch.abortedFor().value_or(NetFailureKind::connectionError)), 0, 0,
                           QStringLiteral("storage upload failed: ") + why};
  if (status.toInt() != 200)
    co_return CloudFailure{CloudFailureKind::refused, status.toInt(), 0,
                           QStringLiteral("storage upload refused with status ") + QString::number(status.toInt())};
  const QString address = storageAddress(credentials, objectKey);
  llog().d(QStringLiteral("message: 上传图片成功, data: ") + QString::fromUtf8(answer) + QStringLiteral(" , ") +
           address);
  co_return address;
}
