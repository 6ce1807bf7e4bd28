#include "app/net/font_requests.h"

#include "app/core/app_settings.h"
#include "app/core/json_reader.h"
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "app/net/net_decode.h"
#include "app/net/net_file_download.h"
#include "app/net/net_service.h"
#include "platform/zip/gzip.h"

#include <qcoro/qcorofuture.h>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>

namespace {

// The data of a reply envelope as one font, or nothing.
std::optional<FontModel> fontRecordOf(const QString& text) {
  const auto reply = readJsonOrDiscarded(text.toStdString());
  if (!reply.is_object()) return std::nullopt;
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return std::nullopt;
  return fontModelFromJsonValue(*data);
}

// The rows of a page envelope as fonts; none for anything else.
QList<FontModel> fontRowsOf(const QString& text) {
  QList<FontModel> fonts;
  const auto reply = readJsonOrDiscarded(text.toStdString());
  if (!reply.is_object()) return fonts;
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return fonts;
  const auto rows = data->find("rows");
  if (rows == data->end() || !rows->is_array()) return fonts;
  for (const auto& row : *rows) fonts << fontModelFromJsonValue(row);
  return fonts;
}

}  // namespace

QCoro::Task<CloudOutcome<QList<FontModel>>> getFontList(NetService& net, qint64 pageNo) {
  llog().d(QString::fromUtf8("开始获取font 数据"));
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["pageNo"] = pageNo;
  body["pageSize"] = kFontPageSize;
  body["typeId"] = 0;
  CloudOutcome<QString> reply =
      co_await net.post(QString::fromLatin1("/api/fontVip/getFontList"), NetBody(std::move(body)));
  llog().d(QString::fromUtf8("end 获取font 数据"));
  co_return co_await netRead(std::move(reply), &fontRowsOf);
}

QCoro::Task<CloudOutcome<std::optional<FontModel>>> getFontModel(NetService& net, QString name) {
  llog().d(QString::fromUtf8("开始获取font 数据"));
  NetQuery query;
  query.append(qMakePair(QString::fromLatin1("name"), name));
  CloudOutcome<QString> reply =
      co_await net.get(QString::fromLatin1("/api/fontVip/getFontInfoByName"), std::move(query));
  llog().d(QString::fromUtf8("end 获取font 数据"));
  co_return co_await netRead(std::move(reply), &fontRecordOf);
}

namespace fontdownload {
// The first bytes of a TrueType or OpenType font, or of a collection of them.
bool looksLikeFont(const QByteArray& head) {
  static const QByteArray kMagics[] = {QByteArray("\x00\x01\x00\x00", 4), "OTTO", "true", "typ1", "ttcf"};
  for (const QByteArray& magic : kMagics)
    if (head.startsWith(magic)) return true;
  return false;
}

// Passes what is written on to the target and keeps its first bytes (a
// temporary file cannot be read back before it is committed).
class HeadKeeper : public QIODevice {
 public:
  explicit HeadKeeper(QIODevice& target) : target_(target) {}
  QByteArray head;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (head.size() < 4) head.append(data, qsizetype(std::min<qint64>(size, 4 - head.size())));
    return target_.write(data, size);
  }

 private:
  QIODevice& target_;
};

// Unpacks the gzip file into targetPath through a temporary file; only an
// unpacked file that `accept` takes (by its first bytes) replaces the target.
// The gzip file goes once the target is written. Runs on a worker.
bool unpack(const QString& gzPath, const QString& targetPath, qint64 maxBytes, bool fontOnly) {
  QFile in(gzPath);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(targetPath);
  HeadKeeper kept(out);
  if (!out.open(QIODevice::WriteOnly) || !kept.open(QIODevice::WriteOnly) ||
      !platform::zip::gunzipStream(in, kept, maxBytes)) {
    out.cancelWriting();
    return false;
  }
  in.close();
  if (fontOnly) {
    if (!looksLikeFont(kept.head)) {
      qDebug().noquote() << "the download is no font: " + targetPath;
      out.cancelWriting();
      return false;
    }
  }
  if (!out.commit()) return false;
  qDebug().noquote() << "解压完成，保存到 " + targetPath;
  QFile::remove(gzPath);
  return true;
}

QCoro::Task<void> run(QString address, QString downloadPath, QString ttfPath, FontDownloadHandlers handlers,
                      QPointer<QObject> context) {
  NetDownloadOptions options;
  options.onProgress = [handlers](qint64 received, qint64 total) {
    qDebug().noquote() << QStringLiteral("下载进度 count: %1, total: %2").arg(received).arg(total);
    if (handlers.onProgress) handlers.onProgress(received, total);
  };
  const NetDownloadLimits limits = netDownloadLimits(NetDownloadKind::font);
  QCoro::Task<NetDownloadResult> pending = netDownloadFile(QUrl(address), downloadPath, limits, options);
  const NetDownloadResult got = co_await std::move(pending);
  bool ok = false;
  if (!got) {
    // Nothing was kept: the temporary file is gone, downloadPath as it was.
    const NetDownloadFailure& why = got.failure();
    qDebug().noquote() << (why.status && why.status != 200 ? "Error: " + QString::number(why.status)
                                                           : "font download failed: " + failureText(why));
  } else {
    qDebug() << "File downloaded successfully!";
    QFuture<bool> unpacking = QtConcurrent::run(workPool(), &unpack, downloadPath, ttfPath, limits.maxBytes, true);
    ok = co_await unpacking;
    if (!ok) {
      qDebug() << "the font download is no gzip font or cannot be unpacked";
      // A download that is no font is of no use to anyone: nothing stays.
      QFile::remove(downloadPath);
    }
  }
  if (!context) co_return;
  const auto& done = ok ? handlers.onSuccess : handlers.onFail;
  if (done) done();
}
}  // namespace fontdownload

bool decompressGzFile(const QString& gzPath, const QString& targetPath) {
  return fontdownload::unpack(gzPath, targetPath, AppSettings::instance().fontMaxBytes(), false);
}

void downloadTTF(const QString& address, const QString& downloadPath, const QString& ttfPath,
                 FontDownloadHandlers handlers, QObject* context) {
  // Nobody waits for the task: it ends by itself, after the handler.
  auto task = fontdownload::run(address, downloadPath, ttfPath, std::move(handlers), QPointer<QObject>(context));
  (void)task;
}
