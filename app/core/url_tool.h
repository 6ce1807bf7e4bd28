#pragma once
// Web addresses of the agreement pages, opening addresses in the browser and
// folders in the file manager.
#include <QString>

namespace WebUrl {
QString userAgreement(const QString& langCode);
QString privacyPolicy(const QString& langCode);
}  // namespace WebUrl

namespace UrlTool {
// Opens an http or https address with the system's handler. Any other
// address is refused. On failure gives false and, when asked, the message
// "Could not launch " + address.
bool openURL(const QString& address, QString* error = nullptr);
// Shows the folder in the desktop's file manager; the outcome is not
// reported.
void openExplorer(const QString& path);
}  // namespace UrlTool
