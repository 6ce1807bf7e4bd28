#include "app/net/font_requests.h"

#include "app/core/llog.h"
#include "app/net/net_service.h"
#include "platform/zip/gzip.h"

#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <chrono>

namespace {

// The data of a reply envelope as one font, or nothing.
std::optional<FontModel> fontRecordOf(const QString& text) {
  const auto reply = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
  if (!reply.is_object()) return std::nullopt;
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return std::nullopt;
  return fontModelFromJsonValue(*data);
}

// The rows of a page envelope as fonts; none for anything else.
QList<FontModel> fontRowsOf(const QString& text) {
  QList<FontModel> fonts;
  const auto reply = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
  if (!reply.is_object()) return fonts;
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return fonts;
  const auto rows = data->find("rows");
  if (rows == data->end() || !rows->is_array()) return fonts;
  for (const auto& row : *rows) fonts << fontModelFromJsonValue(row);
  return fonts;
}

}  // namespace

QCoro::Task<QList<FontModel>> getFontList(NetService& net, qint64 pageNo) {
  llog().d(QString::fromUtf8("开始获取font 数据"));
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["pageNo"] = pageNo;
  body["pageSize"] = kFontPageSize;
  body["typeId"] = 0;
  const QString text = co_await net.post2(QString::fromLatin1("/api/fontVip/getFontList"), NetBody(std::move(body)));
  llog().d(QString::fromUtf8("end 获取font 数据"));
  co_return fontRowsOf(text);
}

QCoro::Task<std::optional<FontModel>> getFontModel(NetService& net, QString name) {
  llog().d(QString::fromUtf8("开始获取font 数据"));
  NetQuery query;
  query.append(qMakePair(QString::fromLatin1("name"), name));
  const QString text = co_await net.get2(QString::fromLatin1("/api/fontVip/getFontInfoByName"), std::move(query));
  llog().d(QString::fromUtf8("end 获取font 数据"));
  co_return fontRecordOf(text);
}

bool decompressGzFile(const QString& gzPath, const QString& targetPath) {
  QFile in(gzPath);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const std::optional<QByteArray> ttf = platform::zip::gunzip(in.readAll());
  in.close();
  if (!ttf) return false;
  QSaveFile out(targetPath);
  if (!out.open(QIODevice::WriteOnly) || out.write(*ttf) != ttf->size() || !out.commit()) return false;
  qDebug().noquote() << "解压完成，保存到 " + targetPath;
  QFile::remove(gzPath);
  return true;
}

void downloadTTF(const QString& address, const QString& downloadPath, const QString& ttfPath,
                 FontDownloadHandlers handlers, QObject* context) {
  auto* client = new QNetworkAccessManager(context);
  QNetworkRequest request{QUrl(address)};
  request.setTransferTimeout(int(std::chrono::milliseconds(kNetDefaultTimeout).count()));
  QNetworkReply* reply = client->get(request);
  auto file = std::make_shared<QFile>(downloadPath);
  const bool opened = file->open(QIODevice::WriteOnly | QIODevice::Truncate);
  auto h = std::make_shared<FontDownloadHandlers>(std::move(handlers));
  QObject::connect(reply, &QNetworkReply::downloadProgress, client, [h](qint64 received, qint64 total) {
    qDebug().noquote() << QStringLiteral("下载进度 count: %1, total: %2").arg(received).arg(total);
    if (h->onProgress) h->onProgress(received, total);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, client, [reply, file] {
    if (file->isOpen()) file->write(reply->readAll());
  });
  QObject::connect(reply, &QNetworkReply::finished, client, [reply, file, opened, h, client, downloadPath, ttfPath] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = false;
    bool received = false;
    if (!opened) {
      qDebug().noquote() << "Error: the download cannot be written to " + downloadPath;
    } else if (status != 200) {
      qDebug().noquote() << "Error: " + QString::number(status);
    } else if (reply->error() != QNetworkReply::NoError) {
      qDebug().noquote() << reply->errorString();
    } else {
      file->write(reply->readAll());
      file->close();
      received = true;
      qDebug() << "File downloaded successfully!";
      ok = decompressGzFile(downloadPath, ttfPath);
      if (!ok) qDebug() << "the font download is no gzip data or cannot be unpacked";
    }
    file->close();
    // A refused or broken transfer leaves no partial file behind.
    if (opened && !received) QFile::remove(downloadPath);
    reply->deleteLater();
    client->deleteLater();
    const auto& done = ok ? h->onSuccess : h->onFail;
    if (done) done();
  });
}
