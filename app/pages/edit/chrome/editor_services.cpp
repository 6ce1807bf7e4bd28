/*
 * Keeps the one service registry that the whole program shares, and logs a missing service once
 * for each distinct name.
 */
#include "app/pages/edit/chrome/editor_services.h"

#include "app/core/llog.h"

#include <QSet>

EditorServices& editorServices() {
  static EditorServices services;
  return services;
}

void logMissingService(const char* name) {
  static QSet<QString> logged;
  const QString n = QString::fromLatin1(name);
  if (logged.contains(n)) return;
  logged.insert(n);
  llog().w(QStringLiteral("editor: no %1 service installed").arg(n));
}
