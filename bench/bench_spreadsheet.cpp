// Reading xlsx workbooks of 100,000 x 5 cells (text, integer, decimal, date,
// repeated text) written in the run, against openpyxl in read-only mode
// reading the same rows of the same file, each cell turned into its text.
//
// Two workbooks, both with a <dimension> element and shared strings in
// order of first use, as openpyxl writes them:
// - "equal work": every shared string is used within the first 2,001 rows,
//   so our reader and openpyxl (which loads the whole table) read the same
//   parts; the first-2,001-rows and whole-sheet ratios are measured on it;
// - "distinct texts": 100,004 shared strings; our reader loads only those
//   the kept rows use, openpyxl all of them, so that ratio shows the skip.
// The workbooks live in a temporary folder removed when the run ends.
// Without openpyxl the baselines are skipped.
#include "app/pages/edit/excel/excel_tool.h"
#include "platform/spreadsheet/xlsx_reader.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

namespace ps = platform::spreadsheet;

int sheetBenchRows() { return qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1 ? 5000 : 100000; }
constexpr int kSheetBenchColumns = 5;
constexpr int kSheetBenchKept = 2001;

QTemporaryDir& sheetBenchFolder() {
  static QTemporaryDir dir;
  return dir;
}

// `distinctTexts`: column A holds a new text in every row; otherwise it
// repeats 2,000 texts, all of them used in the first 2,000 rows.
QString sheetBenchWorkbook(bool distinctTexts) {
  const QString path = sheetBenchFolder().filePath(distinctTexts ? "distinct.xlsx" : "equal.xlsx");
  if (QFile::exists(path)) return path;
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook* wb = workbook_new(name.constData());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy-mm-dd");
  const char* repeated[] = {"north", "south", "east", "west"};
  for (int r = 0; r < sheetBenchRows(); ++r) {
    const std::string text = "item " + std::to_string(distinctTexts ? r : r % 2000);
    worksheet_write_string(ws, lxw_row_t(r), 0, text.c_str(), nullptr);
    worksheet_write_number(ws, lxw_row_t(r), 1, r, nullptr);
    worksheet_write_number(ws, lxw_row_t(r), 2, r * 0.25 + 0.1, nullptr);
    worksheet_write_number(ws, lxw_row_t(r), 3, 45000 + r % 3000, date);
    worksheet_write_string(ws, lxw_row_t(r), 4, repeated[r % 4], nullptr);
  }
  workbook_close(wb);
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

// Our side of the equal work: the file read, decoded, every kept cell as text.
qint64 sheetBenchOurs(const QString& path, qint64 rows) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  ps::XlsxLimits limits;
  limits.maxRows = rows;
  limits.maxCells = rows * kSheetBenchColumns;
  const ps::SheetResult<ps::XlsxWorkbook> book = ps::readXlsx(bytes, limits);
  if (!book) return -1;
  qint64 cells = 0;
  for (const auto& row : book->sheets.at(0).rows)
    for (const auto& cell : row) {
      const QString text = ExcelTool::cellText(cell);
      benchmark::DoNotOptimize(text.constData());
      ++cells;
    }
  return cells;
}

void sheetBenchOurArm(benchmark::State& state, bool distinctTexts, qint64 rows) {
  const QString path = sheetBenchWorkbook(distinctTexts);
  rows = std::min<qint64>(rows, sheetBenchRows());
  for (auto _ : state) {
    if (sheetBenchOurs(path, rows) != rows * kSheetBenchColumns) state.SkipWithError("read failed");
  }
  state.counters["fileBytes"] = double(QFileInfo(path).size());
}

// openpyxl times itself from opening to the last cell's text, so the
// interpreter's start-up is not counted against it.
void sheetBenchOpenpyxlArm(benchmark::State& state, bool distinctTexts, qint64 rows) {
  const QString path = sheetBenchWorkbook(distinctTexts);
  rows = std::min<qint64>(rows, sheetBenchRows());
  if (!hasOpenpyxl()) {
    state.SkipWithError("openpyxl not installed");
    return;
  }
  state.SetLabel("openpyxl read_only");
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,time,openpyxl\n"
                            "t=time.perf_counter()\n"
                            "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
                            "n=0\n"
                            "for row in wb.worksheets[0].iter_rows(max_row=int(sys.argv[2]),values_only=True):\n"
                            "  n+=len([str(v) for v in row])\n"
                            "print(time.perf_counter()-t,n)\n"),
             path, QString::number(rows)});
    const QList<QByteArray> out = p.waitForFinished(600000) && p.exitCode() == 0
                                      ? p.readAllStandardOutput().trimmed().split(' ')
                                      : QList<QByteArray>();
    if (out.size() != 2 || out[1].toLongLong() != rows * kSheetBenchColumns) {
      state.SkipWithError("openpyxl failed");
      break;
    }
    state.SetIterationTime(out[0].toDouble());
  }
}

void BM_XlsxFirst2001Rows_EqualWork(benchmark::State& state) { sheetBenchOurArm(state, false, kSheetBenchKept); }
void BM_XlsxFirst2001Rows_EqualWork_Openpyxl(benchmark::State& state) {
  sheetBenchOpenpyxlArm(state, false, kSheetBenchKept);
}
void BM_XlsxWholeSheet_EqualWork(benchmark::State& state) { sheetBenchOurArm(state, false, 1 << 30); }
void BM_XlsxWholeSheet_EqualWork_Openpyxl(benchmark::State& state) { sheetBenchOpenpyxlArm(state, false, 1 << 30); }
void BM_XlsxFirst2001Rows_DistinctTexts(benchmark::State& state) { sheetBenchOurArm(state, true, kSheetBenchKept); }
void BM_XlsxFirst2001Rows_DistinctTexts_Openpyxl(benchmark::State& state) {
  sheetBenchOpenpyxlArm(state, true, kSheetBenchKept);
}

// The program's whole opening path on the equal-work file: the reader plus
// the file's digest and the binding model (work openpyxl does not do).
void BM_XlsxFirst2001Rows_OpenExcel(benchmark::State& state) {
  const QString path = sheetBenchWorkbook(false);
  for (auto _ : state) {
    const ExcelRibbonModel model = ExcelTool::openExcel(path);
    if (model.err || model.sheetModelList.at(0).cells.size() != kSheetBenchKept) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(model);
  }
}

BENCHMARK(BM_XlsxFirst2001Rows_EqualWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxFirst2001Rows_EqualWork_Openpyxl)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxWholeSheet_EqualWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxWholeSheet_EqualWork_Openpyxl)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxFirst2001Rows_DistinctTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxFirst2001Rows_DistinctTexts_Openpyxl)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxFirst2001Rows_OpenExcel)->Unit(benchmark::kMillisecond);

}  // namespace
