/*
 * Routes each given scheme to the open slot for the object's lifetime, registering in the
 * constructor and unregistering in the destructor.
 */
#include "support/url_catcher.h"

#include <QDesktopServices>

namespace ztest {

UrlCatcher::UrlCatcher(const QStringList& schemes) : schemes_(schemes) {
  for (const QString& s : schemes_) QDesktopServices::setUrlHandler(s, this, "open");
}

UrlCatcher::~UrlCatcher() {
  for (const QString& s : schemes_) QDesktopServices::unsetUrlHandler(s);
}

}  // namespace ztest
