#include "app/shell/app_entry.h"
#include "host/engine_window.h"
#include "host/host_rules.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "app/pages/setting/setting_build_values.h"
#include "app/pages/setting/version_down.h"
#include "host/windows/windows_host.h"
#endif

int main(int argc, char** argv) {
  // The command line is taken before QApplication removes the options it
  // knows; every argument reaches the application.
#ifdef Q_OS_WIN
  winhost::attachParentConsole();
  winhost::initCom();
  setInstallerVerifier([](const QString& path) {
    return winhost::verifyInstaller(path.toUtf8().toStdString(), installerSigner().toUtf8().toStdString());
  });
  QStringList arguments;
  for (const std::string& a : winhost::collectArguments())
    arguments << host::argumentFromUtf8(QByteArray::fromStdString(a));
#else
  const QStringList arguments = host::collectArguments(argc, argv);
#endif
  const QByteArray brand = host::brandName();
  host::printLine(host::titleTrace(brand));

  QApplication app(argc, argv);
  // The workers started below use the application's fonts and images: the
  // work pool is done before the application goes, also when start-up ends
  // at once (a later start hands its arguments over within a millisecond or
  // two).
  host::describeProgram(app);
  host::readFontsLater();
  // The compiled-in icon stands in whenever the brand's icon file is missing.
  host::setApplicationIconLater(QStringLiteral(":/host/zantro_desktop.ico"));
  int iconError = 0;
  const QIcon icon = host::loadIconFile(host::iconFileFor(brand), &iconError);
  if (icon.isNull()) host::printLine(QByteArrayLiteral("Failed to load icon: ") + QByteArray::number(iconError));

  host::EngineWindow window(&zantro::appMain, arguments);
  // No view: either another instance took over this start (0) or start-up
  // failed and said so (1).
  if (!window.openWindow(host::windowTitleFor(brand), QPoint(10, 10), QSize(1280, 720)))
    return zantro::appExitCodeWithoutView();
  if (!icon.isNull()) window.setWindowIcon(icon);
  const int code = app.exec();
#ifdef Q_OS_WIN
  winhost::uninitCom();
#endif
  return code;
}
