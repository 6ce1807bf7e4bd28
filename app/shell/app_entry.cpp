#include "app/shell/app_entry.h"

#include "app/controls/toast.h"
#include "app/net/api.h"
#include "app/net/net_toast.h"
#include "app/shell/package_info.h"
#include "app/shell/screen_manage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zantro {
QWidget* appMain(const QStringList& arguments) {
  Q_UNUSED(arguments);
  // The cloud client's notices go through the dialog layer's toast.
  setNetToastHandler([](const QString& text) { showToastLocalize(text); });
  startNetService(PackageInfo::current().version);
  // An empty home frame of the minimum window size until the start-up
  // sequence lands.
  screenIns().displaySize();
  QSizeF available;
  if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry().size();
  const QSize size = appMinimumWindowSize(available).toSize();
  auto* root = new QWidget;
  root->setObjectName(QStringLiteral("homeFrame"));
  root->setMinimumSize(size);
  root->resize(size);
  return root;
}
}  // namespace zantro
