#pragma once
// The brand's product pages in the two app stores, and the build flags and
// system query that choose between store and download paths. The shipped
// values are fixed; tests may override them to reach every branch.
#include <QString>
#include <QUrl>
#include <optional>

struct StoreFlags {
  static bool isAppStore();
  static bool isWinStore();
  static bool isWindows();
  // The Mac app store is the other system with a store page; elsewhere
  // (Linux) the program installs no update itself.
  static bool isMac();
  static bool installsUpdates() { return isWindows() || isMac(); }
  // Empty values restore the shipped ones.
  static void overrideForTest(std::optional<bool> appStore, std::optional<bool> winStore,
                              std::optional<bool> windows = {}, std::optional<bool> mac = {});
};

// "macappstore://<host>/app/<id>" for the brand.
QUrl appStoreLink();
// "ms-windows-store://pdp/?productid=<id>" and its web page.
QUrl winStoreLink();
QUrl winStoreWebPage();

// Open the page when the system can; else nothing happens.
void openAppStore();
void openWinStore();
