#include "host/engine_window.h"

#include "app/pages/print/printer_settings.h"
#include "platform/plugins/plugin_registry.h"

#include <QEvent>
#include <QLayout>

#ifdef Q_OS_WIN
#include "host/windows/windows_host.h"
#endif

namespace host {

EngineWindow::EngineWindow(Entry entry, QStringList arguments)
    : entry_(std::move(entry)), arguments_(std::move(arguments)) {}

bool EngineWindow::openWindow(const QString& title, const QPoint& origin, const QSize& size) {
  setWindowTitle(title);
  // A top-level window's position is that of its frame. The native window is
  // made when the window is first shown: made earlier, the X11 window manager
  // would place the client area, not the frame, at the origin.
  move(origin);
  resize(size);
  return onCreated();
}

bool EngineWindow::onCreated() {
  QWidget* content = entry_ ? entry_(arguments_) : nullptr;
  if (!content) return false;
  view_ = content;
  registerAllPlugins();
  attachContent(content);
  // Shown at the next frame and never before it.
  nextFrame_ = [this] { makeVisible(); };
  forceRedraw();
  // Registered a second time on purpose; the registry sets nothing up twice.
  registerAllPlugins();
  attachContent(content);
  installChannels();
  return true;
}

// The channels the host answers itself, for the rest of the run.
void EngineWindow::installChannels() {
#ifdef Q_OS_WIN
  print::installPrinterSettingsChannel(
      [](const QString& printer) { winhost::openPrinterSettingsDialog(printer.toStdString()); });
#else
  print::installPrinterSettingsChannel();
#endif
}

void EngineWindow::registerAllPlugins() { platform::PluginRegistry::instance().registerAll(this); }

void EngineWindow::attachContent(QWidget* content) {
  if (centralWidget() != content) setCentralWidget(content);
  content->setFocus();
}

void EngineWindow::forceRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QMetaObject::invokeMethod(this, &EngineWindow::drawFrame, Qt::QueuedConnection);
}

// The view's frame is made ready before the window shows: the layout is
// settled at the window's size. The toolkit paints that frame into the
// window's buffer before the window's first flush, so the screen never shows
// the window without it. An offscreen paint here would only be thrown away
// and done again for the screen, with the user waiting for both.
void EngineWindow::drawFrame() {
  redrawPending_ = false;
  if (!view_) return;
  if (layout()) layout()->activate();
  Q_EMIT frameDrawn();
  if (auto next = std::exchange(nextFrame_, nullptr)) next();
}

bool EngineWindow::makeVisible() {
  const bool wasVisible = isVisible();
  showNormal();
  applySystemTheme();
  return wasVisible;
}

bool EngineWindow::event(QEvent* e) {
  if (e->type() == QEvent::ThemeChange) applySystemTheme();
  return QMainWindow::event(e);
}

void EngineWindow::applySystemTheme() {
#ifdef Q_OS_WIN
  if (!testAttribute(Qt::WA_WState_Created)) return;
  winhost::applySystemTheme(reinterpret_cast<void*>(winId()));
#endif
  // Elsewhere the window manager draws the title bar in the desktop's theme.
}

}  // namespace host
