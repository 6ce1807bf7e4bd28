/*
 * Turns a refusal's kind and argument texts into one English sentence for people to read. It holds
 * no state and looks nothing up, so the wording depends on the failure alone.
 */
#include "platform/spreadsheet/sheet_cell.h"

#include <stdexcept>

namespace platform::spreadsheet {

// The arguments are taken by position, so whoever raises a failure must pass them in the order
// each sentence uses. Sentences with several places fill them in one call to arg(): a part name
// that itself contains "%2" is then not taken for a place to fill, as it would be with chained
// calls.
QString failureText(const Failure<SpreadsheetFailure>& f) {
  using K = SpreadsheetFailure;
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // without a sentence.
  switch (f.kind) {
    case K::notZip: return QStringLiteral("not a ZIP file (%1)").arg(f.arg(0));
    case K::tooManyEntries: return QStringLiteral("more than %1 entries in the archive").arg(f.arg(0));
    case K::partMissing: return QStringLiteral("part missing: %1").arg(f.arg(0));
    case K::partNotOpened: return QStringLiteral("cannot open part %1: %2").arg(f.arg(0), f.arg(1));
    case K::partDamaged: return QStringLiteral("damaged part %1: %2").arg(f.arg(0), f.arg(1));
    case K::partTooLarge: return QStringLiteral("part %1 is larger than %2 bytes").arg(f.arg(0), f.arg(1));
    case K::workbookTooLarge: return QStringLiteral("the workbook inflates to more than %1 bytes").arg(f.arg(0));
    case K::tooManyStyles: return QStringLiteral("%1: too many cell styles").arg(f.arg(0));
    case K::badRowNumber: return QStringLiteral("%1: bad row number \"%2\"").arg(f.arg(0), f.arg(1));
    case K::badSharedIndex: return QStringLiteral("%1: bad shared string index \"%2\"").arg(f.arg(0), f.arg(1));
    case K::sharedIndexPastCap:
      return QStringLiteral("%1: shared string index %2 passes the cap of %3").arg(f.arg(0), f.arg(1), f.arg(2));
    case K::rowOutOfOrder: return QStringLiteral("%1: row %2 comes after row %3").arg(f.arg(0), f.arg(1), f.arg(2));
    case K::badCellReference: return QStringLiteral("%1: bad cell reference \"%2\"").arg(f.arg(0), f.arg(1));
    // XFD is column 16384, that is 24 * 676 + 6 * 26 + 4.
    case K::columnPastLast:
      return QStringLiteral("%1: column %2 lies beyond the last column XFD").arg(f.arg(0), f.arg(1));
    // Arguments "xl/a.xml", 3, 5, 2 read "xl/a.xml: cell in column 3 comes after column 5 in row
    // 2".
    case K::cellOutOfOrder:
      return QStringLiteral("%1: cell in column %2 comes after column %3 in row %4")
          .arg(f.arg(0), f.arg(1), f.arg(2), f.arg(3));
    case K::tooManyCells: return QStringLiteral("more than %1 cells in the kept rows").arg(f.arg(0));
    case K::tooManySheets: return QStringLiteral("more than %1 sheets").arg(f.arg(0));
    case K::sheetWithoutPart:
      return QStringLiteral("sheet \"%1\" has no part (relationship \"%2\")").arg(f.arg(0), f.arg(1));
    case K::sharedStringMissing:
      return QStringLiteral("%1 holds %2 strings; string %3 is missing").arg(f.arg(0), f.arg(1), f.arg(2));
    case K::xmlError: return QStringLiteral("XML error in %1 line %2: %3").arg(f.arg(0), f.arg(1), f.arg(2));
    case K::dtdRefused: return QStringLiteral("%1: a DTD is not allowed").arg(f.arg(0));
    case K::textTooLarge: return QStringLiteral("the text is larger than the cap of %1 bytes").arg(f.arg(0));
    case K::notUtf8: return QStringLiteral("the text is not valid UTF-8");
    case K::tooManyFields: return QStringLiteral("more fields than the cap of %1").arg(f.arg(0));
  }
  // Reached only when the kind holds a value that none of the cases names.
  throw std::logic_error("failureText: unknown SpreadsheetFailure");
}

}  // namespace platform::spreadsheet
