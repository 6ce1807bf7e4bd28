#pragma once
// Credentials for object storage and the upload of one file there. The
// storage request is signed with the common HMAC-SHA1 header scheme; its
// scheme word and header prefix are settings.
#include "app/net/cloud_outcome.h"
#include "app/net/storage_credentials.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class NetService;
class QNetworkAccessManager;

namespace NetServiceShare {
// GET /api/share/getAliSTS with the signed query. Neither the query nor the
// reply is logged. Keys that do not parse fail as not sent; a good reply
// that lacks a credentials field is a bad reply.
QCoro::Task<CloudOutcome<StorageCredentials>> getStorageCredentials(NetService& net, QString devId);
}  // namespace NetServiceShare

// METHOD\nContent-MD5\nContent-Type\nDate\n<prefixed headers, lower-case
// names, sorted, "name:value\n">/bucket/key
QString storageStringToSign(const QString& method, const QString& contentMd5, const QString& contentType,
                            const QString& date, QList<QPair<QString, QString>> serviceHeaders, const QString& bucket,
                            const QString& objectKey);
// Base64 of HMAC-SHA1 over the text with the secret.
QString storageSignature(const QString& secret, const QString& stringToSign);

// folder + base name without extension + 40 hex digits + ".ext".
QString storageObjectKey(const QString& folder, const QString& filePath);
// The endpoint without its first "https://".
QString storageHost(const QString& endpoint);
// "https://" + bucket + "." + host + "/" + key.
QString storageAddress(const StorageCredentials& credentials, const QString& objectKey);

// PUT of the file under a new key, publicly readable: the object's address
// on status 200. Nothing is sent (notSent) for a missing or unreadable file,
// no signing scheme or a refused endpoint; another status is refused; no
// answer is unreachable, a phase limit timedOut. Uses its own plain client:
// none of the cloud client's headers, no redirects.
QCoro::Task<CloudOutcome<QString>> uploadToStorage(QString filePath, StorageCredentials credentials);
