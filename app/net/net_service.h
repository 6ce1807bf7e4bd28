#pragma once
// The one client of the cloud service. Every operation goes through get,
// post or put: they give the reply body as JSON text when the reply is good
// (status 200, "ret" 200 or 2018), else the failure with its kind. The
// client has shown its notice for a failure by then (none for a cancel).
#include "app/net/cloud_outcome.h"
#include "app/net/code_stream.h"
#include "app/net/net_interceptor.h"
#include "app/net/net_types.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

class NetService : public QObject {
  Q_OBJECT
 public:
  // Tests make their own clients; the application has exactly one, made by
  // init. Requests still waiting when a client goes end as cancelled.
  NetService(QString baseUrl, NetHeaders defaultHeaders, NetTimeouts timeouts = {}, QObject* parent = nullptr);
  ~NetService() override;

  // Makes the application's client once; later calls change nothing.
  static void init(const QString& baseUrl, const NetHeaders& defaultHeaders, NetTimeouts timeouts = {});
  // Throws std::logic_error before init.
  static NetService& instance();

  CodeStream& errorCodes() { return *codes; }
  const QString& baseUrl() const { return base; }
  const NetHeaders& headers() const { return defaults; }
  const NetTimeouts& timeouts() const { return limits; }

  // Each non-empty argument replaces its header; empty ones leave it as it is.
  void updateHeaders(const QString& accessToken = {}, const QString& language = {}, const QString& model = {});
  void updateAllHeaders(const NetHeaders& map);
  void cleanUserHeaders();
  QString headerLang() const;

  void addInterceptor(std::shared_ptr<NetInterceptor> interceptor);

  QCoro::Task<CloudOutcome<QString>> get(QString path, NetQuery queryParameters = {},
                                         std::optional<NetRequestOptions> options = {});
  // Without checkResponse any answer at status 200 is taken: an object as
  // its text, anything else as one JSON text value.
  QCoro::Task<CloudOutcome<QString>> post(QString path, NetBody data = {},
                                          std::shared_ptr<CancelToken> cancelToken = {}, bool checkResponse = true);
  QCoro::Task<CloudOutcome<QString>> put(QString path);

  // One exchange through the hooks, without the result rules of the three
  // operations above.
  QCoro::Task<NetOutcome> fetch(NetRequest request);

  // The body text when the reply is good, else why not.
  static CloudOutcome<QString> goodBodyText(const NetResponse& response);

  // Saves the address's last segment, as one safe name, into the folder,
  // fetched with a plain client of its own: no base address, none of the
  // default headers, no hooks (net_downloads.cpp): the saved file's path.
  static QCoro::Task<CloudFileResult> downImage(QString folder, QString url);

 private:
  NetRequest makeRequest(QByteArray method, const QString& path, const NetQuery& query) const;
  QCoro::Task<CloudOutcome<QString>> run(NetRequest request, bool checkResponse);
  QCoro::Task<NetOutcome> exchange(NetRequest request);
  void reportFailure(const NetRequest& request, const NetFailure& failure) const;
  QString currentToken() const;

  QString base;
  NetHeaders defaults;
  NetTimeouts limits;
  QNetworkAccessManager* manager;
  CodeStream* codes;
  std::vector<std::shared_ptr<NetInterceptor>> interceptors;
};

// The application's client (NetService::instance()).
NetService& netService();
