#include "app/net/net_address.h"

#include "app/core/app_settings.h"

#include <QHostAddress>

#include <vector>

namespace {
// Names stay short enough for every file system.
constexpr qsizetype kNetSafeNameMaxBytes = 200;

// Cuts the name once to at most maxBytes of UTF-8, on a whole character: a
// surrogate pair goes as a whole, and so does what stands before a low
// surrogate at the end. The UTF-8 size of every prefix is counted in one
// pass, as toUtf8 would encode that prefix (a high surrogate at the end of
// a prefix stands alone there).
void netCutToBytes(QString& name, qsizetype maxBytes) {
  const qsizetype n = name.size();
  if (n * 3 <= maxBytes) return;  // three bytes at most per UTF-16 unit
  static const qsizetype kLoneBytes = QString(QChar(0xD800)).toUtf8().size();
  std::vector<qsizetype> bytesBefore(size_t(n) + 1, 0);
  for (qsizetype i = 0; i < n;) {
    const char16_t c = name.at(i).unicode();
    const qsizetype at = bytesBefore[size_t(i)];
    if (QChar::isHighSurrogate(c) && i + 1 < n && name.at(i + 1).isLowSurrogate()) {
      bytesBefore[size_t(i) + 1] = at + kLoneBytes;
      bytesBefore[size_t(i) + 2] = at + 4;
      i += 2;
      continue;
    }
    const qsizetype width = c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? kLoneBytes : 3;
    bytesBefore[size_t(i) + 1] = at + width;
    ++i;
  }
  qsizetype keep = n;
  while (bytesBefore[size_t(keep)] > maxBytes) keep -= keep >= 2 && name.at(keep - 1).isLowSurrogate() ? 2 : 1;
  name.truncate(keep);
}
}  // namespace

bool netIsLoopbackHost(const QString& host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

bool netAddressAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QStringLiteral("https")) return true;
  return scheme == QStringLiteral("http") && netIsLoopbackHost(url.host()) &&
         AppSettings::instance().allowLoopbackHttp();
}

QString netBaseUrlRefusal(const QString& baseUrl) {
  if (baseUrl.isEmpty()) return {};
  const QUrl url(baseUrl);
  if (netAddressAllowed(url)) return {};
  // The address itself is not repeated: it may carry a user name or token.
  if (!url.isValid() || url.host().isEmpty())
    return QStringLiteral("The cloud address is not a web address with a host.");
  const QString scheme = url.scheme().toLower();
  if (scheme == QStringLiteral("http") && netIsLoopbackHost(url.host()))
    return QStringLiteral(
               "The cloud address uses plain http to this computer (%1), which is allowed only while "
               "the setting \"%2\" is \"1\" (for local test services).")
        .arg(url.host(), AppSettings::jsonKey(AppSettings::Key::allowLoopbackHttp));
  if (scheme == QStringLiteral("http"))
    return QStringLiteral(
               "The cloud address uses plain http to %1: the sign-in and your templates would travel "
               "unprotected, so the program refuses it.")
        .arg(url.host());
  return QStringLiteral("The cloud address uses \"%1\", not https.").arg(scheme);
}

QString netSafeFileName(const QString& name, const QString& fallback) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const bool bad = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
                     c == QLatin1Char(':');
    out += bad ? QLatin1Char('_') : c;
  }
  while (out.startsWith(QLatin1Char('.'))) out.replace(0, 1, QLatin1Char('_'));
  netCutToBytes(out, kNetSafeNameMaxBytes);
  if (out.trimmed().isEmpty()) return fallback;
  return out;
}

QString netPathInFolder(const QString& folder, const QString& name) {
  QString base = folder;
  while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QLatin1Char('/') + netSafeFileName(name);
}
