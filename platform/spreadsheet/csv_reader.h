#pragma once
// Comma-separated text as one sheet: fields split at ",", records end at a
// line feed (a carriage return before it is dropped), double quotes enclose
// fields that hold commas, line feeds or doubled quotes, and unquoted fields
// that read as numbers become numbers. A leading UTF-8 byte-order mark is
// dropped; text that is not UTF-8, or passes a cap, gives a failure.
#include "platform/spreadsheet/sheet_cell.h"

#include <QByteArray>

namespace platform::spreadsheet {

struct CsvLimits {
  qint64 maxBytes = kMaxPartBytes;  // the file, as the xlsx reader caps one part
  qint64 maxRows = 2001;            // records kept; parsing stops after them
  qint64 maxCells = 250000;         // fields of the kept records
};

// Rows keep their own widths; an empty line is a row with one empty text.
SheetResult<Sheet> readCsv(const QByteArray& bytes, const CsvLimits& limits = {});

}  // namespace platform::spreadsheet
