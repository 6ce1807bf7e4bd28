// Reading the first 2,001 rows of a 100,000 x 5 workbook written in the run
// (text, integer, decimal, date, repeated text), against openpyxl in
// read-only mode reading the same rows of the same file. Without openpyxl
// the baseline is our own reader parsing the whole file.
#include "app/pages/edit/excel/excel_tool.h"
#include "platform/spreadsheet/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;

const QString& workbookPath() {
  static const QString path = [] {
    const QString p = QDir::temp().filePath(QStringLiteral("zantro_bench_%1.xlsx").arg(QCoreApplication::applicationPid()));
    const QByteArray name = QFile::encodeName(p);
    lxw_workbook* wb = workbook_new(name.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* repeated[] = {"north", "south", "east", "west"};
    for (int r = 0; r < kRows; ++r) {
      const std::string text = "item " + std::to_string(r);
      worksheet_write_string(ws, lxw_row_t(r), 0, text.c_str(), nullptr);
      worksheet_write_number(ws, lxw_row_t(r), 1, r, nullptr);
      worksheet_write_number(ws, lxw_row_t(r), 2, r * 0.25 + 0.1, nullptr);
      worksheet_write_number(ws, lxw_row_t(r), 3, 45000 + r % 3000, date);
      worksheet_write_string(ws, lxw_row_t(r), 4, repeated[r % 4], nullptr);
    }
    workbook_close(wb);
    return p;
  }();
  return path;
}

bool hasOpenpyxl() {
  static const bool has = [] {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }();
  return has;
}

void BM_XlsxFirst2001Rows(benchmark::State& state) {
  const QString path = workbookPath();
  for (auto _ : state) {
    const ExcelRibbonModel model = ExcelTool::openExcel(path);
    if (model.err || model.sheetModelList.at(0).cells.size() != 2001) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(model);
  }
  state.counters["fileBytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_XlsxFirst2001Rows)->Unit(benchmark::kMillisecond);

// Baseline. openpyxl times itself from opening to the last row taken, so the
// interpreter's start-up is not counted against it.
void BM_XlsxFirst2001RowsBaseline(benchmark::State& state) {
  const QString path = workbookPath();
  const bool python = hasOpenpyxl();
  state.SetLabel(python ? "openpyxl read_only" : "our reader, whole file");
  for (auto _ : state) {
    if (python) {
      QProcess p;
      p.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys,time,openpyxl\n"
                              "t=time.perf_counter()\n"
                              "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
                              "n=0\n"
                              "for row in wb.worksheets[0].iter_rows(max_row=2001,values_only=True):\n"
                              "  n+=len([str(v) for v in row])\n"
                              "print(time.perf_counter()-t)\n"),
               path});
      if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        state.SkipWithError("openpyxl failed");
        break;
      }
      state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
    } else {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      const QByteArray bytes = file.readAll();
      const auto start = std::chrono::steady_clock::now();
      platform::spreadsheet::XlsxLimits all;
      all.maxRows = kRows + 1;
      all.maxCells = qint64(kRows + 1) * 5;
      benchmark::DoNotOptimize(platform::spreadsheet::readXlsx(bytes, all));
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
}
BENCHMARK(BM_XlsxFirst2001RowsBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
