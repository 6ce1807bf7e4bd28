#pragma once
// The icon asset of a toolbar command, by its caption key.
#include <QString>

QString chromeIcon(const QString& key);
// The resource path of an icon file stem of the editor's bars.
QString chromeIconPath(const QString& stem);
// Every command icon: caption key and file stem (tests check each exists).
struct ChromeIconEntry {
  const char* key;
  const char* file;
};
const QList<ChromeIconEntry>& chromeIconTable();
