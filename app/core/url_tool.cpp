/*
 * Builds the addresses of two legal pages for a language and opens addresses or local paths
 * through QDesktopServices. openURL reports failure as a result carrying the address, failureText
 * turns that into a message, and openURLFromClick logs it for callers that want no result.
 */
#include "app/core/url_tool.h"

#include "app/core/app_settings.h"
#include "app/core/llog.h"

#include <QDesktopServices>
#include <QUrl>

// Nothing is put between base and file name, so the base address has to bring its own trailing
// slash.
QString WebUrl::userAgreement(const QString& langCode) {
  return AppSettings::instance().agreementBaseUrl() + QStringLiteral("UserAgreement_") + langCode +
         QStringLiteral(".html");
}

QString WebUrl::privacyPolicy(const QString& langCode) {
  return AppSettings::instance().agreementBaseUrl() + QStringLiteral("PrivacyPolicy_") + langCode +
         QStringLiteral(".html");
}

QString UrlTool::failureText(const platform::Failure<UrlFailure>& failure) {
  return QStringLiteral("Could not launch ") + failure.arg(0);
}

platform::Result<void, UrlTool::UrlFailure> UrlTool::openURL(const QString& address) {
  const QUrl url(address);
  const QString scheme = url.scheme();
  // Addresses can come from outside (cloud replies); only web pages open.
  const bool web = url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
  // A refused address and a failed launch end in the same failure.
  if (web && QDesktopServices::openUrl(url)) return {};
  return platform::failure(UrlFailure::notLaunched, {address});
}

void UrlTool::openExplorer(const QString& path) {
  if (path.isEmpty()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void UrlTool::openURLFromClick(const QString& address) {
  if (const auto opened = openURL(address); !opened) llog().e(failureText(opened.failure()));
}
