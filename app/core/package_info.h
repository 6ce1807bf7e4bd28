#pragma once
// The program's own name and version as the host program declares them: its
// product name, its internal name and the version text "x.y.z+n" split into
// version and build number.
#include <QString>

struct PackageInfo {
  QString appName;      // product name, "zantro_desktop"
  QString packageName;  // internal name, "Zantro_desktop"
  QString version;      // "1.2.1"
  QString buildNumber;  // "1"

  // What the running program declares through QCoreApplication.
  static PackageInfo current();
};

struct VersionParts {
  QString version;
  QString buildNumber;
};

// "1.2.1+1" -> ("1.2.1", "1"); a missing part reads as empty.
VersionParts splitVersionText(const QString& text);

// The property under which the host publishes its internal name.
inline constexpr char kPackageNameProperty[] = "zantroPackageName";
