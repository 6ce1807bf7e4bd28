// The start-up benchmark's baseline: a trivial Qt Widgets program that
// shows one window and prints the same first-frame line the real program
// prints, once that window has painted. With --text the window also draws
// one line of text, which makes it pay for the font system: reading the
// system's fonts and loading one face, as any window that shows text does.
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class TrivialWindow : public QWidget {
 public:
  explicit TrivialWindow(bool text) : text_(text) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!text_) return;
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Labels 50 x 30 mm"));
  }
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
  bool text_ = false;
  bool reported_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TrivialWindow window(app.arguments().contains(QStringLiteral("--text")));
  window.setWindowTitle(QStringLiteral("trivial"));
  window.resize(1280, 800);
  window.show();
  return app.exec();
}
