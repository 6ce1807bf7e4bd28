#pragma once
// Web addresses of the agreement pages, opening addresses in the browser and
// folders in the file manager.
#include "platform/failure/result.h"

#include <QString>

namespace WebUrl {
QString userAgreement(const QString& langCode);
QString privacyPolicy(const QString& langCode);
}  // namespace WebUrl

namespace UrlTool {
// notLaunched: the address.
enum class UrlFailure { notLaunched };
// In English: "Could not launch " + address.
QString failureText(const platform::Failure<UrlFailure>& failure);

// Opens an http or https address with the system's handler. Any other
// address is refused (notLaunched, as when the handler fails).
platform::Result<void, UrlFailure> openURL(const QString& address);
// The same from a click, where nobody can act on a failure: it is logged.
void openURLFromClick(const QString& address);
// Shows the folder in the desktop's file manager; the outcome is not
// reported.
void openExplorer(const QString& path);
}  // namespace UrlTool
