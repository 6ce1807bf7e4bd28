#pragma once
// The main window: starts the application's entry with the command-line
// arguments, puts the view it returns into the window, registers the
// platform services, answers the printer-settings channel, and shows itself
// only once a first frame of the view is ready.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace host {

class EngineWindow : public QMainWindow {
  Q_OBJECT
 public:
  using Entry = std::function<QWidget*(const QStringList& arguments)>;

  EngineWindow(Entry entry, QStringList arguments);

  // Sets up the hidden window with its title, origin and size in logical
  // pixels, then starts the application. False when the application gave no
  // view; the window then never shows.
  bool openWindow(const QString& title, const QPoint& origin, const QSize& size);

  QWidget* view() const { return view_; }

 signals:
  // A frame of the view is ready: its layout is settled, and the window's
  // first paint, before it reaches the screen, draws it.
  void frameDrawn();

 protected:
  bool event(QEvent* e) override;

 private:
  bool onCreated();
  void registerAllPlugins();
  void installChannels();
  void attachContent(QWidget* content);
  void forceRedraw();
  void drawFrame();
  bool makeVisible();
  void applySystemTheme();

  Entry entry_;
  QStringList arguments_;
  QPointer<QWidget> view_;
  std::function<void()> nextFrame_;
  bool redrawPending_ = false;
};

}  // namespace host
