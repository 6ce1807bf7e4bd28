#pragma once
// Typed cells and sheets as the spreadsheet readers give them. Values stay
// typed here; turning them into the texts the binding shows is the caller's.
#include "platform/failure/result.h"

#include <QList>
#include <QString>

namespace platform::spreadsheet {

struct SheetCell {
  enum class Kind : quint8 {
    empty,     // no cell, or a cell without value
    text,      // shared, inline or formula text; `text`
    integer,   // `integer`
    decimal,   // `number`
    boolean,   // `boolean`
    dateTime,  // `msecs` since the epoch, UTC
    time,      // `msecs` since midnight
    error,     // a formula error such as "#DIV/0!"; `text`
  };
  Kind kind = Kind::empty;
  bool boolean = false;
  qint64 integer = 0;
  qint64 msecs = 0;
  double number = 0;
  QString text;
};

// The most bytes either reader takes from one part of a file: an xlsx
// sheet, shared-string or style part after inflation, or a whole
// comma-separated file.
inline constexpr qint64 kMaxPartBytes = qint64(64) << 20;

struct Sheet {
  QString name;
  QList<QList<SheetCell>> rows;  // every row as wide as the widest row kept
};

// Why a file cannot be read as the format it claims. The arguments are
// texts in the order of failureText's sentence (a part's name first where
// the sentence names one).
enum class SpreadsheetFailure {
  notZip,               // libzip's reason
  tooManyEntries,       // the cap
  partMissing,          // the part ("shared strings" when the workbook names none)
  partNotOpened,        // the part, libzip's reason
  partDamaged,          // the part, libzip's reason (checksum, inflation)
  partTooLarge,         // the part, the cap in bytes
  workbookTooLarge,     // the cap in bytes, all parts together
  tooManyStyles,        // the styles part
  badRowNumber,         // the part, the number's text (cut at 20 bytes)
  badSharedIndex,       // the part, the index's text (cut at 20 bytes)
  sharedIndexPastCap,   // the part, the index, the cap
  rowOutOfOrder,        // the part, the row, the row before it
  badCellReference,     // the part, the reference (cut at 20 bytes)
  columnPastLast,       // the part, the one-based column
  cellOutOfOrder,       // the part, the column, the column before it, the row
  tooManyCells,         // the cap
  tooManySheets,        // the cap
  sheetWithoutPart,     // the sheet's name, its relationship id
  sharedStringMissing,  // the part, the strings it holds, the index asked for
  xmlError,             // the part, the line, the parser's reason
  dtdRefused,           // the part
  textTooLarge,         // the cap in bytes (comma-separated text)
  notUtf8,              // (comma-separated text)
  tooManyFields,        // the cap (comma-separated text)
};
QString failureText(const Failure<SpreadsheetFailure>& failure);

template <class T>
using SheetResult = Result<T, SpreadsheetFailure>;

}  // namespace platform::spreadsheet
