/*
 * Implements the helpers behind the cloud client's value types: header access, form ownership,
 * failure names, masking of log texts and JSON decoding. Both redaction functions cut the query
 * first and finish in netMaskedToken, which hides the token in what is left. NetResponse::json()
 * runs netDecodeBody when no decoded body is there yet and keeps the result for later readers.
 */
#include "app/net/net_types.h"

#include "app/core/json_reader.h"
#include "app/core/json_writer.h"

#include <QHttpMultiPart>
#include <QRegularExpression>

#include <algorithm>

// Changes the first match only, and keeps its place and spelling: setting "content-type" on a list
// with "Content-Type" leaves the latter name with the new value.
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
  // The last owner posts the deletion to the event loop of the form's thread instead of deleting
  // at once, so the last reference may be dropped on another thread.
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
  // The match ends at white space or a quote, so the words after an address survive: "GET /a?x=1
  // failed" becomes "GET /a?… failed".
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
  if (token.isEmpty()) return text;
  // A server or a library may echo the token in another encoding: each of
  // the usual ones is masked as well. Base64 of the token is matched on its
  // part that does not depend on what came before it in the encoded text.
  const QByteArray utf8 = token.toUtf8();
  QStringList forms{token, QString::fromLatin1(QUrl::toPercentEncoding(token)),
                    QString::fromLatin1(QUrl::toPercentEncoding(token)).toLower(), QString::fromLatin1(utf8.toBase64()),
                    QString::fromLatin1(utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))};
  // Base64 encodes three bytes at a time, so the token can start at offset 0, 1 or 2 of a group;
  // the loop covers 1 and 2. The first and last four characters may mix in neighbouring bytes and
  // are cut: a 20-byte token at shift 1 gives 28 characters, of which the middle 20 are kept.
  for (int shift = 1; shift < 3; ++shift) {
    // The token at another offset in an encoded run: its stable middle part.
    const QByteArray b64 = (QByteArray(shift, '\0') + utf8).toBase64(QByteArray::OmitTrailingEquals);
    if (b64.size() > 8) forms << QString::fromLatin1(b64.mid(4, b64.size() - 8));
  }
  {
    const QByteArray b64 = utf8.toBase64(QByteArray::OmitTrailingEquals);
    if (b64.size() > 8) forms << QString::fromLatin1(b64.left(b64.size() - 4));
  }
  forms.removeDuplicates();
  // Longest first, because some forms are part of others. Replacing the shortened Base64 form
  // before the full one would leave the last characters of the full one readable.
  std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  // Derived forms under 8 characters are skipped, since so short a run could match unrelated text;
  // the token itself is masked at any length.
  for (const QString& form : forms)
    if (form == token || form.size() >= 8) text.replace(form, QStringLiteral("***"));
  return text;
}

NetDecodedBody netDecodeBody(const QByteArray& body) {
  NetDecodedBody out;
  JsonRead read = readJson(std::string_view(body.constData(), size_t(body.size())));
  if (!read) {
    out.tooDeep = read.kind() == JsonFailure::tooDeep;
    if (!out.tooDeep) out.value = nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    out.error = failureText(read.failure());
    return out;
  }
  out.value = std::move(read).value();
  if (out.value.is_object()) out.compactText = QString::fromStdString(writeCompactJson(out.value));
  return out;
}

const NetDecodedBody& NetResponse::json() const {
  // Fills the cache although the method is const, and takes no lock, so two threads must not make
  // the first call on one response together. A later change to body does not refresh the cached
  // value.
  if (!decoded) const_cast<NetResponse*>(this)->decoded = std::make_shared<const NetDecodedBody>(netDecodeBody(body));
  return *decoded;
}
