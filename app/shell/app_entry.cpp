#include "app/shell/app_entry.h"

#include <QWidget>

namespace zantro {
QWidget* appMain(const QStringList& arguments) {
  Q_UNUSED(arguments);
  // An empty home frame until the start-up sequence lands.
  auto* root = new QWidget;
  root->setObjectName(QStringLiteral("homeFrame"));
  return root;
}
}  // namespace zantro
