// One application object for every benchmark: some paint text, which needs a
// GUI application before the first font is looked up, whatever runs first;
// the home page's benchmark shows the real window, which needs widgets.
#include "app/pages/edit/elements/element_kinds.h"

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  registerProgramKinds();  // every element kind, as the program has them
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
