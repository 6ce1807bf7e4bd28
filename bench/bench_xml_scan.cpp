// The xlsx reader on sheet parts that once made its XML scanner quadratic,
// each at a base count and at ten times it, beside a baseline read in the
// same run: one plain text cell of the same number of bytes. A linear
// scanner keeps each tenfold pair near ten times the time and each shape
// near its baseline; the scanner's own work count per byte is printed too.
// Figures only: nothing here is gated.
#include "platform/spreadsheet/xlsx_reader.h"
#include "platform/spreadsheet/xml_scan.h"
#include "support/xlsx_fixture.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

namespace ps = platform::spreadsheet;

enum XmlShape { kReferences, kAttributes, kLongValue, kPlainText };

QByteArray xmlShapeCell(int shape, int n) {
  switch (shape) {
    case kReferences: return "<c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray("&amp;").repeated(n) + "</t></is></c>";
    case kAttributes: {
      QByteArray attrs;
      for (int i = 0; i < n; ++i) attrs += " a" + QByteArray::number(i).rightJustified(6, '0') + "=\"\"";
      return "<c r=\"A1\"" + attrs + " t=\"inlineStr\"><is><t>x</t></is></c>";
    }
    case kLongValue: return "<c r=\"A1\" x=\"" + QByteArray(n * 12, 'v') + "\" t=\"inlineStr\"><is><t>x</t></is></c>";
    default: return {};
  }
}

// The workbook of a shape, or for the baseline one text cell as long as
// the shape's cell at that count; built once per pair.
const QByteArray& xmlShapeBook(int shape, int n) {
  static std::map<std::pair<int, int>, QByteArray> books;
  auto& book = books[{shape, n}];
  if (book.isEmpty()) {
    const qsizetype length = xmlShapeCell(kAttributes, n).size();
    const QByteArray cell = shape == kPlainText
                                ? "<c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(length, 't') + "</t></is></c>"
                                : xmlShapeCell(shape, n);
    ztest::XlsxBookXml xml;
    xml.sheets = {{QStringLiteral("S"), "<row r=\"1\">" + cell + "</row>"}};
    book = ztest::xlsxImage(xml);
  }
  return book;
}

void BM_XlsxHostileShapes(benchmark::State& state) {
  const int shape = int(state.range(0));
  const int n = int(state.range(1));
  const QByteArray& book = xmlShapeBook(shape, n);
  qint64 work = 0, bytes = 0;
  for (auto _ : state) {
    const qint64 before = ps::xmlScanWork();
    const auto read = ps::readXlsx(book);
    work += ps::xmlScanWork() - before;
    if (!read) state.SkipWithError("the workbook did not read");
    bytes += read ? read->bytesInflated : 0;
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(bytes);
  state.counters["work_per_byte"] = bytes ? double(work) / double(bytes) : 0;
}

void xmlShapeArgs(benchmark::internal::Benchmark* b) {
  const int base = qEnvironmentVariableIntValue("ZANTRO_BENCH_SMOKE") == 1 ? 2000 : 20000;
  for (int shape : {kPlainText, kReferences, kAttributes, kLongValue})
    for (int n : {base, base * 10}) b->Args({shape, n});
  b->ArgNames({"shape", "count"});
}

}  // namespace

BENCHMARK(BM_XlsxHostileShapes)->Apply(xmlShapeArgs)->Unit(benchmark::kMillisecond);
