/*
 * Turns spreadsheet files into binding models and finds the file a template's binding refers to.
 * openExcelFile does the local work: it digests the file, lets the first bytes choose the workbook
 * or the comma-separated reader, and copies the rows into cells that hold display text.
 * inOpenExcel decides which thread runs that work and sends xls files to the cloud parser.
 * checkHasExcel searches both spreadsheet folders first and asks the cloud list only when they
 * have no match. The one variable kept between calls is the flag that tells whether the last
 * opening ran on a worker.
 */
#include "app/pages/edit/excel/excel_tool.h"

#include "app/core/app_timer.h"
#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/edit/excel/excel_cloud.h"
#include "platform/spreadsheet/csv_reader.h"
#include "platform/spreadsheet/xlsx_reader.h"

#include <qcoro/qcorofuture.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <charconv>
#include <cmath>
#include <optional>

namespace ps = platform::spreadsheet;

namespace {

// Set by each openExcelFile call and read through lastOpenedOnWorker. Calls can overlap on the
// pool's threads, so it is atomic and the latest call wins.
std::atomic<bool> excelOpenedOnWorker{false};

// A file that cannot be opened has no signature; its reading then refuses
// it as a file that does not read.
bool excelSignatureAt(const QString& path, const char* signature) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  return head.size() == 4 && head == QByteArray(signature, 4);
}

ExcelSheetModel excelSheetFromRows(const ps::Sheet& sheet) {
  ExcelSheetModel model;
  model.name = sheet.name;
  // The cut matters most for text: openExcelFile passes readCsv no row limit of its own, so of
  // 5000 rows handed over the first 2001 are kept.
  const qint64 kept = std::min<qint64>(sheet.rows.size(), ExcelTool::kMaxRows);
  model.cells.reserve(kept);
  // Letters are worked out once per column and reused by later rows. The list grows with the
  // widest row so far: after rows of 3 and 5 cells it holds A to E.
  QStringList letters;
  for (qint64 r = 0; r < kept; ++r) {
    const auto& row = sheet.rows[r];
    ExcelSheetCellModel line;
    line.index = r;
    line.select = false;
    line.rowDataList.reserve(row.size());
    for (qsizetype c = 0; c < row.size(); ++c) {
      while (letters.size() <= c) letters << ExcelTool::columnIndexToLetter(letters.size());
      ExcelCellModel cell;
      cell.rowIndex = r;
      cell.columnIndex = c;
      cell.columnIndexLetter = letters[c];
      cell.value = ExcelTool::cellText(row[c]);
      line.rowDataList.append(std::move(cell));
    }
    model.cells.append(std::move(line));
  }
  return model;
}

ExcelRibbonModel excelStartingModel(const QString& path, const QString& fileName) {
  ExcelRibbonModel model;
  model.fileName = fileName;
  model.filePath = path;
  return model;
}

// The files of both folders, the user's own first; the first folder that
// cannot be listed fails the whole list.
QCoro::Task<FileToolResult<QList<FileInfoModel>>> excelBothFolders() {
  const FileToolResult<QList<FileInfoModel>> local = co_await FileToolExcel::getExcelLocalFiles();
  if (!local) co_return local.failure();
  const FileToolResult<QList<FileInfoModel>> net = co_await FileToolExcel::getExcelNetFiles();
  if (!net) co_return net.failure();
  co_return *local + *net;
}

// Formatting through QDateTime costs more than reading the cell; dates
// are written by hand. Days since the epoch to the civil date (proleptic
// Gregorian, as QDateTime counts).
void excelPut(char*& at, qint64 value, int digits) {
  // Writes from the last digit back and pads with zeros, so 7 in two digits gives 07. The value
  // must not be negative and must fit the width. Afterwards at stands just past the field, ready
  // for the separator.
  for (int i = digits - 1; i >= 0; --i) {
    at[i] = char('0' + value % 10);
    value /= 10;
  }
  at += digits;
}

// "yyyy-MM-ddTHH:mm:ss.zzzZ" in UTC; years outside 0..9999 through QDateTime.
QString excelIsoText(qint64 msecs) {
  const qint64 kDay = 86400000;
  qint64 days = msecs / kDay, ms = msecs % kDay;
  // Division rounds toward zero, so a time before the epoch leaves a negative remainder. Borrowing
  // a day mends it: -1 ms becomes day -1 with 86399999 ms, the last millisecond of 1969-12-31.
  if (ms < 0) {
    ms += kDay;
    --days;
  }
  // Counts days from 0000-03-01, so that the leap day falls at the end of the counted year. Day 0
  // gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which comes out as 1970-01-01.
  const qint64 z = days + 719468;
  // Subtracting 146096 first makes the division round down for a negative z: -1 belongs to era -1,
  // not 0.
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const qint64 doe = z - era * 146097;
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const qint64 mp = (5 * doy + 2) / 153;
  const qint64 day = doy - (153 * mp + 2) / 5 + 1;
  const qint64 month = mp < 10 ? mp + 3 : mp - 9;
  const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  if (year < 0 || year > 9999)
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
  // The fixed layout is exactly 24 characters with no terminator, which is why the length is
  // passed to fromLatin1. A longer format needs a larger buffer.
  char buf[24];
  char* at = buf;
  excelPut(at, year, 4);
  *at++ = '-';
  excelPut(at, month, 2);
  *at++ = '-';
  excelPut(at, day, 2);
  *at++ = 'T';
  excelPut(at, ms / 3600000, 2);
  *at++ = ':';
  excelPut(at, ms / 60000 % 60, 2);
  *at++ = ':';
  excelPut(at, ms / 1000 % 60, 2);
  *at++ = '.';
  excelPut(at, ms % 1000, 3);
  *at++ = 'Z';
  return QString::fromLatin1(buf, at - buf);
}

// "HH:mm:ss" of a time of day.
QString excelClockText(qint64 msecs) {
  if (msecs < 0 || msecs >= 86400000)
    return QTime::fromMSecsSinceStartOfDay(int(msecs)).toString(QStringLiteral("HH:mm:ss"));
  char buf[8];
  char* at = buf;
  excelPut(at, msecs / 3600000, 2);
  *at++ = ':';
  excelPut(at, msecs / 60000 % 60, 2);
  *at++ = ':';
  excelPut(at, msecs / 1000 % 60, 2);
  return QString::fromLatin1(buf, at - buf);
}

}  // namespace

QString ExcelTool::columnIndexToLetter(qint64 index) {
  if (index < 0) throw std::invalid_argument("Index cannot be negative");
  QString result;
  // The -1 after each division makes up for the missing zero digit. 27 gives B, then 27 / 26 - 1 =
  // 0 gives A, then -1 ends the loop: AB.
  while (index >= 0) {
    result.prepend(QChar(char16_t(65 + index % 26)));
    index = index / 26 - 1;
  }
  return result;
}

qint64 ExcelTool::columnLetterToIndex(const QString& letters) {
  if (letters.isEmpty()) throw std::invalid_argument("Letter cannot be empty");
  qint64 n = 0;
  // Expects capitals A to Z, which count as 1 to 26. AB is 1 * 26 + 2 = 28, and one less is 27,
  // the index columnIndexToLetter started from.
  for (const QChar c : letters) n = n * 26 + (c.unicode() - 64);
  return n - 1;
}

bool ExcelTool::isXLSXFileType(const QString& path) { return excelSignatureAt(path, "\x50\x4B\x03\x04"); }
bool ExcelTool::isXLSFileType(const QString& path) { return excelSignatureAt(path, "\xD0\xCF\x11\xE0"); }

QString ExcelTool::nameWithoutDigest(const QString& path, const QString& md5) {
  QString name = QFileInfo(path).fileName();
  // With an empty digest the pattern would be a lone hyphen and every hyphen in the name would go,
  // so a-b.csv would turn into ab.csv.
  if (!md5.isEmpty()) name.remove(md5 + QLatin1Char('-'));
  return name;
}

QString ExcelTool::decimalText(double value) {
  // Plain digits, never an exponent: a bound code or text must carry the
  // number a user reads in the sheet (1000000.0, not 1e+06). Fixed notation
  // at the shortest precision that reads back; the widest finite double
  // (309 digits, or 5e-324's 326 characters) fits the buffer.
  if (!std::isfinite(value)) return QString::number(value);
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  QString text = QString::fromLatin1(buf, res.ptr - buf);
  // A whole value prints without a point, so 3 becomes 3.0 and stays distinct from an integer
  // cell, whose text is 3.
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

QString ExcelTool::cellText(const ps::SheetCell& cell) {
  using K = ps::SheetCell::Kind;
  switch (cell.kind) {
    case K::empty: return QString(QLatin1String(""));
    case K::text:
    case K::error: return cell.text;
    case K::integer: return QString::number(cell.integer);
    case K::decimal: return decimalText(cell.number);
    case K::boolean: return cell.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case K::dateTime: return excelIsoText(cell.msecs);
    case K::time: return excelClockText(cell.msecs);
  }
  return {};
}

bool ExcelTool::lastOpenedOnWorker() { return excelOpenedOnWorker.load(); }

ExcelOpenResult openExcelFile(const QString& path) {
  const QThread* ui = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
  excelOpenedOnWorker = ui && QThread::currentThread() != ui;
  QByteArray bytes;
  QString md5;
  bool tooLarge = false;
  {
    // A workbook is read from its file by the reader (only its directory
    // and the parts it needs) and text over the cap not at all: neither is
    // held whole in memory; the digest still names the file.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      // peek leaves the read position at the start, so the digest below still covers the first
      // four bytes.
      const bool xlsxHead = file.peek(4) == QByteArray("\x50\x4B\x03\x04", 4);
      tooLarge = !xlsxHead && file.size() > ps::CsvLimits{}.maxBytes;
      QCryptographicHash digest(QCryptographicHash::Md5);
      if (tooLarge || xlsxHead) {
        digest.addData(&file);
      } else {
        bytes = file.readAll();
        digest.addData(bytes);
      }
      // A read error part way leaves md5 empty, the same as a failed open, and the check below
      // refuses both. A half-read file thus gets no digest.
      if (file.error() == QFileDevice::NoError) md5 = QString::fromLatin1(digest.result().toHex());
    }
  }
  const QString fileName = ExcelTool::nameWithoutDigest(path, md5);
  ExcelRibbonModel model = excelStartingModel(path, fileName);
  // Starts from a fresh model, so a refused file carries its name and path but no digest or
  // sheets.
  const auto refused = [&](const QString& why) {
    ExcelRibbonModel failed = excelStartingModel(path, fileName);
    failed.err = true;
    return ExcelOpenResult{failed, why};
  };
  if (!QFileInfo::exists(path)) return refused(QStringLiteral("the file does not exist"));
  const bool xlsx = ExcelTool::isXLSXFileType(path);
  if (md5.isEmpty()) return refused(QStringLiteral("the file cannot be read"));
  // bytes is still empty for a text over the cap, so this has to return before readCsv is reached.
  if (tooLarge)
    return refused(QStringLiteral("the text file is larger than the cap of %1 bytes").arg(ps::CsvLimits{}.maxBytes));
  QList<ps::Sheet> sheets;
  if (xlsx) {
    ps::XlsxLimits limits;
    limits.maxRows = ExcelTool::kMaxRows;
    ps::SheetResult<ps::XlsxWorkbook> book = ps::readXlsxFile(path, limits);
    if (!book) return refused(failureText(book.failure()));
    sheets = std::move(book->sheets);
  } else {
    ps::SheetResult<ps::Sheet> sheet = ps::readCsv(bytes);
    if (!sheet) return refused(failureText(sheet.failure()));
    sheets.append(std::move(*sheet));
  }
  // Empty sheets are left out, so sheetName below is that of the first sheet with rows, and a
  // workbook of only empty sheets ends in err.
  for (const ps::Sheet& sheet : sheets)
    if (!sheet.rows.isEmpty()) model.sheetModelList.append(excelSheetFromRows(sheet));
  model.md5 = md5;
  if (!model.sheetModelList.isEmpty()) model.sheetName = model.sheetModelList.first().name;
  model.err = model.sheetModelList.isEmpty();
  if (model.err) return {model, QStringLiteral("no sheet holds a row")};
  return {model, {}};
}

ExcelRibbonModel ExcelTool::openExcel(const QString& path) {
  ExcelOpenResult result = openExcelFile(path);
  if (!result.error.isEmpty()) LLog::instance().d(QStringLiteral("打开excel异常 ") + result.error);
  return result.model;
}

// path is taken by value because the coroutine still uses it after a suspension, when a caller's
// temporary may be gone.
QCoro::Task<ExcelRibbonModel> ExcelTool::inOpenExcel(QString path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    LLog::instance().d(QStringLiteral("打开excel异常 ") + QStringLiteral("cannot read %1").arg(path));
    ExcelRibbonModel missing = excelStartingModel(path, info.fileName());
    missing.err = true;
    co_return missing;
  }
  const qint64 length = info.size();
  const bool xlsx = isXLSXFileType(path);
  const bool xls = isXLSFileType(path);
  if (xlsx) {
    // Large files, and small ones whose parts inflate large (a 16 KB sheet
    // can hold megabytes of text), are read on a worker: the window never
    // waits for a workbook.
    const qint64 inflated = platform::spreadsheet::xlsxDeclaredBytes(path).value_or(0);
    // Both sides are cut to whole thousands, so by length 99999 bytes stay on this thread and
    // 100000 go to the pool. An inflated size that cannot be had counts as 0 and leaves the choice
    // to the length.
    if (length / 1000 >= kBackgroundBytes / 1000 || inflated >= kBackgroundInflatedBytes) {
      ExcelOpenResult result = co_await QtConcurrent::run(workPool(), &openExcelFile, path);
      if (!result.error.isEmpty()) LLog::instance().d(QStringLiteral("打开excel异常 ") + result.error);
      co_return result.model;
    }
    co_return openExcel(path);
  }
  if (xls) {
    const QList<ExcelSheetModel> sheets = co_await excelCloud().parseXls(path);
    ExcelRibbonModel model = excelStartingModel(path, info.fileName());
    model.sheetModelList = sheets;
    model.sheetName = sheets.isEmpty() ? QString() : sheets.first().name;
    // Without a sheet nothing can be shown: report it so the import stops waiting.
    model.err = sheets.isEmpty();
    co_return model;
  }
  // Text of any size is read off the UI thread.
  ExcelOpenResult result = co_await QtConcurrent::run(workPool(), &openExcelFile, path);
  if (!result.error.isEmpty()) LLog::instance().d(QStringLiteral("打开excel异常 ") + result.error);
  co_return result.model;
}

QCoro::Task<FileToolResult<QString>> ExcelTool::getExcelFilePath(QString fileName, QString md5) {
  const FileToolResult<QList<FileInfoModel>> files = co_await excelBothFolders();
  if (!files) co_return files.failure();
  co_return FileToolExcel::findIn(*files, fileName, md5);
}

QCoro::Task<ExcelLookupResult> ExcelTool::checkHasExcel(QString accessToken, TemplateModel templateModel) {
  std::optional<ExcelRibbonModel> bound;
  // Elements that do not read throw here. The catch makes that a failure of its own, so it is not
  // mistaken for "0", a template without a spreadsheet.
  try {
    bound = sheetBindingOf(templateModel.ribbonData);
  } catch (const rec::ReadError& e) {
    co_return platform::failure(ExcelLookupFailure::elementNotRead, {QString::fromUtf8(e.what())});
  }
  if (!bound) co_return QStringLiteral("0");
  const ExcelRibbonModel& binding = *bound;
  const FileToolResult<QList<FileInfoModel>> files = co_await excelBothFolders();
  if (!files) co_return platform::failure(ExcelLookupFailure::folderNotListed, {failureText(files.failure())});
  const QString local = FileToolExcel::findIn(*files, binding.fileName, binding.md5);
  if (!local.isEmpty()) co_return local;
  if (accessToken.isEmpty()) co_return QStringLiteral("1");

  // A list that cannot be had is empty; the client has shown why.
  const QList<CloudExcelItem> list = co_await excelCloud().getExcelList(-1, accessToken);
  // Name matches go in ahead of digest matches, and the order matters: the path returned at the
  // end is that of the first entry.
  QList<CloudExcelItem> wanted;
  for (const auto& row : list)
    if (!row.originalName.isEmpty() && row.originalName == binding.fileName) wanted << row;
  for (const auto& row : list)
    if (!binding.md5.isEmpty() && row.code == binding.md5) wanted << row;
  if (wanted.isEmpty()) co_return QStringLiteral("1");

  std::vector<QCoro::Task<CloudFileResult>> downloads;
  for (const auto& row : wanted) {
    // Spaces out the starts. A QCoro task begins running when it is called, so earlier downloads
    // are already under way while the next one waits its turn.
    co_await appDelay(300);
    downloads.push_back(excelCloud().downExcel(row, accessToken));
  }
  // Every download is waited for; any that failed fails the lookup.
  std::optional<platform::Failure<ExcelLookupFailure>> failed;
  // Only the first entry's path is kept. The loop goes on after a failure so that each task is
  // awaited, and the earliest failure in list order is the one reported.
  QString first;
  for (size_t i = 0; i < downloads.size(); ++i) {
    const CloudFileResult path = co_await std::move(downloads[i]);
    if (!path && !failed) failed = platform::failure(ExcelLookupFailure::notDownloaded, {failureText(path.failure())});
    if (path && i == 0) first = *path;
  }
  if (failed) co_return *failed;
  co_return first;
}

QString failureText(const platform::Failure<ExcelLookupFailure>& failure) {
  // Each kind returns from its case and only a value outside the enum reaches the throw, so a new
  // kind needs a case here.
  switch (failure.kind) {
    case ExcelLookupFailure::elementNotRead:
      return QStringLiteral("the spreadsheet element does not read: ") + failure.arg(0);
    case ExcelLookupFailure::folderNotListed:
      return QStringLiteral("the spreadsheet folders cannot be listed: ") + failure.arg(0);
    case ExcelLookupFailure::notDownloaded:
      return QStringLiteral("the spreadsheet cannot be downloaded: ") + failure.arg(0);
  }
  throw std::logic_error("unknown spreadsheet lookup failure");
}
