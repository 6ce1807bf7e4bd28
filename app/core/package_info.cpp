/*
 * Collects the program's identity from QCoreApplication: name and version come from its static
 * settings, while the internal name is a property of the application object and stays empty when
 * there is no such object.
 */
#include "app/core/package_info.h"

#include <QCoreApplication>
#include <QVariant>

VersionParts splitVersionText(const QString& text) {
  const qsizetype plus = text.indexOf(u'+');
  if (plus < 0) return {text, QString()};
  return {text.left(plus), text.mid(plus + 1)};
}

PackageInfo PackageInfo::current() {
  PackageInfo info;
  info.appName = QCoreApplication::applicationName();
  if (auto* app = QCoreApplication::instance()) info.packageName = app->property(kPackageNameProperty).toString();
  const VersionParts parts = splitVersionText(QCoreApplication::applicationVersion());
  info.version = parts.version;
  info.buildNumber = parts.buildNumber;
  return info;
}
