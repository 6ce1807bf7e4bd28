#include "app/net/net_types.h"

#include <QHttpMultiPart>
#include <QRegularExpression>

void netSetHeader(NetHeaders& headers, const QString& name, const QString& value) {
  for (auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
      h.second = value;
      return;
    }
  }
  headers.append({name, value});
}

std::optional<QString> netHeader(const NetHeaders& headers, const QString& name) {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return std::nullopt;
}

NetBody NetBody::form(QHttpMultiPart* multipart) {
  NetBody b;
  b.form_.reset(multipart, [](QHttpMultiPart* p) { p->deleteLater(); });
  return b;
}

QString netFailureKindName(NetFailureKind kind) {
  switch (kind) {
    case NetFailureKind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case NetFailureKind::sendTimeout: return QStringLiteral("sendTimeout");
    case NetFailureKind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case NetFailureKind::badResponse: return QStringLiteral("badResponse");
    case NetFailureKind::cancel: return QStringLiteral("cancel");
    case NetFailureKind::connectionError: return QStringLiteral("connectionError");
    case NetFailureKind::unknown: return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

QString netRedactedText(QString text, const QString& token) {
  static const QRegularExpression kNetTypesQueryRun(QStringLiteral("\\?[^\\s\"']*"));
  text.replace(kNetTypesQueryRun, QStringLiteral("?…"));
  return netMaskedToken(std::move(text), token);
}

QString netRedactedUrl(const QUrl& url, const QString& token) {
  QString text = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  if (url.hasQuery()) text += QStringLiteral("?…");
  return netMaskedToken(std::move(text), token);
}

QString netMaskedToken(QString text, const QString& token) {
  if (!token.isEmpty()) text.replace(token, QStringLiteral("***"));
  return text;
}
