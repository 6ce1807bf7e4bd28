#pragma once
// Typed cells and sheets as the spreadsheet readers give them. Values stay
// typed here; turning them into the texts the binding shows is the caller's.
#include <QList>
#include <QString>
#include <stdexcept>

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

// A file that cannot be read as the format it claims; what() says why
// (not a ZIP, a part missing, an XML error and its line, a cap passed).
class SpreadsheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform::spreadsheet
