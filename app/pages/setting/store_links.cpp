/*
 * Builds the brand's store addresses from build-time values, opens them through the desktop, and
 * answers which kind of build and system this is. The flag queries first consult one shared set of
 * overrides and fall back to the build's own value where an override is empty. The brand constant
 * picks the product id, so both Windows store addresses name the same product.
 */
#include "app/pages/setting/store_links.h"

#include "app/core/env.h"
#include "app/pages/setting/setting_build_values.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {
struct StoreOverrides {
  std::optional<bool> appStore, winStore, windows, mac;
};
StoreOverrides& storeOverrides() {
  // Created on first use and handed out by reference, so overrideForTest() writes to the same
  // object the queries read.
  static StoreOverrides o;
  return o;
}
}  // namespace

bool StoreFlags::isAppStore() { return storeOverrides().appStore.value_or(Env::isAppStore); }
bool StoreFlags::isWinStore() { return storeOverrides().winStore.value_or(Env::isWinStore); }
bool StoreFlags::isMac() {
#ifdef Q_OS_MACOS
  constexpr bool mac = true;
#else
  constexpr bool mac = false;
#endif
  return storeOverrides().mac.value_or(mac);
}

bool StoreFlags::isWindows() {
#ifdef Q_OS_WIN
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  return storeOverrides().windows.value_or(windows);
}

void StoreFlags::overrideForTest(std::optional<bool> appStore, std::optional<bool> winStore,
                                 std::optional<bool> windows, std::optional<bool> mac) {
  // Replaces the four values together: an argument left empty also clears an override set earlier.
  storeOverrides() = {appStore, winStore, windows, mac};
}

QUrl appStoreLink() {
  QUrl url;
  url.setScheme(QStringLiteral("macappstore"));
  url.setHost(QStringLiteral(ZANTRO_APPSTORE_HOST));
  url.setPath(QStringLiteral("/app/") +
              (kIsVellumo ? QStringLiteral(ZANTRO_APPSTORE_ID_VELLUMO) : QStringLiteral(ZANTRO_APPSTORE_ID_ZANTRO)));
  return url;
}

namespace {
QString winStoreId() {
  return kIsVellumo ? QStringLiteral(ZANTRO_WINSTORE_ID_VELLUMO) : QStringLiteral(ZANTRO_WINSTORE_ID_ZANTRO);
}
}  // namespace

QUrl winStoreLink() {
  QUrl url;
  url.setScheme(QStringLiteral("ms-windows-store"));
  url.setHost(QStringLiteral("pdp"));
  url.setPath(QStringLiteral("/"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("productid"), winStoreId());
  url.setQuery(q);
  return url;
}

QUrl winStoreWebPage() {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QStringLiteral(ZANTRO_WINSTORE_WEB_HOST));
  url.setPath(QStringLiteral("/detail/") + winStoreId());
  return url;
}

// The system opens a link when it has a handler for its scheme; asking and
// opening are one call here.
void openAppStore() { QDesktopServices::openUrl(appStoreLink()); }

void openWinStore() {
  // A false result means the store address could not be opened, so the product's web page is tried
  // instead.
  if (QDesktopServices::openUrl(winStoreLink())) return;
  QDesktopServices::openUrl(winStoreWebPage());
}
