#include "app/shell/app_entry.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Zantro"));
  window.move(10, 10);
  window.resize(1280, 720);
  window.setCentralWidget(zantro::appMain(arguments));
  window.show();
  return app.exec();
}
