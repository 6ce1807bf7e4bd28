#include "app/net/net_address.h"

#include "app/core/app_settings.h"

#include <QHostAddress>

bool netIsLoopbackHost(const QString& host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

bool netAddressAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QStringLiteral("https")) return true;
  return scheme == QStringLiteral("http") && netIsLoopbackHost(url.host()) && AppSettings::instance().allowLoopbackHttp();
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
    return QStringLiteral("The cloud address uses plain http to this computer (%1), which is allowed only while "
                          "the setting \"%2\" is \"1\" (for local test services).")
               .arg(url.host(), AppSettings::jsonKey(AppSettings::Key::allowLoopbackHttp));
  if (scheme == QStringLiteral("http"))
    return QStringLiteral("The cloud address uses plain http to %1: the sign-in and your templates would travel "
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
  // Names stay short enough for every file system, cut on a whole character.
  while (out.toUtf8().size() > 200) out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
  if (out.trimmed().isEmpty()) return fallback;
  return out;
}

QString netPathInFolder(const QString& folder, const QString& name) {
  QString base = folder;
  while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QLatin1Char('/') + netSafeFileName(name);
}
