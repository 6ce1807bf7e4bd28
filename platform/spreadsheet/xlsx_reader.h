#pragma once
// Reads an xlsx workbook, from its file or held in memory: the parts are
// found through the relationship files, sheets come in workbook order, and
// each sheet entry is inflated and parsed as a stream that stops after the
// last row kept. Shared strings are read only up to the highest index the
// kept rows use.
//
// Workbooks arrive from downloads and shared templates: every size read is
// capped, DTDs are refused, and any fault gives a SpreadsheetFailure with
// its facts; nothing is written anywhere.
#include "platform/spreadsheet/sheet_cell.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::spreadsheet {

struct XlsxLimits {
  qint64 maxRows = 2001;                     // rows kept per sheet
  qint64 maxPartBytes = kMaxPartBytes;       // inflated bytes read from one part
  qint64 maxTotalBytes = qint64(256) << 20;  // inflated bytes read from all parts
  qint64 maxSharedStrings = 2000000;         // highest shared-string index + 1
  qint64 maxColumns = 16384;                 // column XFD
  qint64 maxCells = 250000;                  // cells of all kept rows, after widening
  qint64 maxSheets = 1000;
  qint64 maxEntries = 10000;  // entries of the archive
};

struct XlsxWorkbook {
  QList<Sheet> sheets;  // workbook order; sheets without rows included (empty)
  bool date1904 = false;
  qint64 bytesInflated = 0;  // what was actually inflated from all parts
};

SheetResult<XlsxWorkbook> readXlsx(const QByteArray& bytes, const XlsxLimits& limits = {});
// From the file itself, read only where the directory and the parts kept
// are: a file of any size costs no more memory than its needed parts.
SheetResult<XlsxWorkbook> readXlsxFile(const QString& path, const XlsxLimits& limits = {});
// What the entries of the archive at `path` say they inflate to, all
// together, from its directory alone (cheap to ask): a small file can hold
// parts that take long to read. Nothing when it is no archive.
std::optional<qint64> xlsxDeclaredBytes(const QString& path);

// Zero-based column of letters such as "AB" (from a cell reference without
// its digits); -1 when they are no column letters.
qint64 columnOfLetters(QStringView letters);

}  // namespace platform::spreadsheet
