#pragma once
// Opening spreadsheet files into binding models, finding the file a binding
// refers to, and column letters. Stateless.
#include "app/core/file_tool_ex.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <stdexcept>

namespace platform::spreadsheet {
struct SheetCell;
struct Sheet;
}  // namespace platform::spreadsheet

// Why the file a template's spreadsheet element names could not be had;
// each kind takes the inner failure's text.
enum class ExcelLookupFailure {
  elementNotRead,   // the template's elements or its spreadsheet element
  folderNotListed,  // one of the two spreadsheet folders
  notDownloaded,    // a copy from the signed-in user's cloud list
};
QString failureText(const platform::Failure<ExcelLookupFailure>& failure);
using ExcelLookupResult = platform::Result<QString, ExcelLookupFailure>;

class ExcelTool {
 public:
  static constexpr qint64 kMaxRows = 2001;                     // a header row and 2000 data rows
  static constexpr qint64 kBackgroundBytes = 100000;           // xlsx from this size on a worker
  static constexpr qint64 kBackgroundInflatedBytes = 1 << 20;  // and from these parts' inflated size

  // Bijective base 26: 0 "A", 25 "Z", 26 "AA". std::invalid_argument
  // "Index cannot be negative" / "Letter cannot be empty".
  static QString columnIndexToLetter(qint64 index);
  static qint64 columnLetterToIndex(const QString& letters);

  // The first four bytes are the signature; false for a file that cannot be
  // opened.
  static bool isXLSXFileType(const QString& path);
  static bool isXLSFileType(const QString& path);

  // Every caller's entry: xlsx is read here (on a worker from 100,000
  // bytes), xls goes to the cloud parser, anything else is comma-separated
  // text, always read on a worker. A file that is not there or does not
  // read, or a text file over the part cap, gives `err`.
  static QCoro::Task<ExcelRibbonModel> inOpenExcel(QString path);

  // The local reader for xlsx and comma-separated files; never throws: a
  // file that does not read gives `err` and the reason is logged. Safe on
  // any thread.
  static ExcelRibbonModel openExcel(const QString& path);

  // A file of the two spreadsheet folders: the first whose digest is `md5`,
  // else the first whose name (less a leading digest and "-") is
  // `fileName`; "" when none. Fails when a folder cannot be listed.
  static QCoro::Task<FileToolResult<QString>> getExcelFilePath(QString fileName, QString md5);

  // "0": the template has no spreadsheet element; "1": its file is neither
  // here nor in the signed-in user's cloud list; else the file's path
  // (downloaded when needed). Fails when the elements do not read, a folder
  // cannot be listed or a download fails.
  static QCoro::Task<ExcelLookupResult> checkHasExcel(QString accessToken, TemplateModel templateModel);

  // The base name less every "<digest>-".
  static QString nameWithoutDigest(const QString& path, const QString& md5);

  // The text a bound element shows for a cell.
  static QString cellText(const platform::spreadsheet::SheetCell& cell);
  // Shortest plain decimal that reads back as the value (no exponent); a
  // whole value ends in ".0".
  static QString decimalText(double value);

  // Whether the last openExcel ran off the UI thread (tests watch the
  // background threshold through it).
  static bool lastOpenedOnWorker();
};

struct ExcelOpenResult {
  ExcelRibbonModel model;
  QString error;  // why the file did not read; "" when it did
};
// openExcel with the reason kept, for callers that log on their own thread.
ExcelOpenResult openExcelFile(const QString& path);
