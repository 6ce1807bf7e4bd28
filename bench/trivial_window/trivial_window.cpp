// The start-up benchmark's baseline: a trivial Qt Widgets program that
// shows one window and prints the same first-frame line the real program
// prints, once that window has painted.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class TrivialWindow : public QWidget {
 protected:
  bool event(QEvent* e) override {
    const bool done = QWidget::event(e);
    if (e->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      // After the paint event, as the real program does.
      QTimer::singleShot(0, this, [] {
        std::printf("home first frame: trivial window\n");
        std::fflush(stdout);
      });
    }
    return done;
  }

 private:
  bool reported_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TrivialWindow window;
  window.setWindowTitle(QStringLiteral("trivial"));
  window.resize(1280, 800);
  window.show();
  return app.exec();
}
