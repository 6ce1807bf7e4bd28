#pragma once
// Workbooks written in the test: hand-written parts zipped with libzip, so
// every cell type, style and relationship is exactly what the case needs.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ztest {

using ZipParts = QList<QPair<QString, QByteArray>>;

// A ZIP image written by libzip: entries deflated, those named in `stored`
// kept uncompressed. Empty on a libzip failure.
QByteArray libzipImage(const ZipParts& parts, const QStringList& stored = {});

struct XlsxSheetXml {
  QString name;
  QByteArray rows;  // what goes inside <sheetData>
};

struct XlsxBookXml {
  QList<XlsxSheetXml> sheets;
  QByteArray sharedItems;  // <si> elements; no sharedStrings part when empty
  QByteArray numFmts;      // <numFmt> elements
  QByteArray cellXfs = "<xf numFmtId=\"0\"/>";
  bool date1904 = false;
  ZipParts extra;  // further parts (padding, odd relationships)
};

// The parts of a workbook: content types, both relationship files, the
// workbook, styles, shared strings and one part per sheet.
ZipParts xlsxParts(const XlsxBookXml& book);
QByteArray xlsxImage(const XlsxBookXml& book);

// A valid workbook of exactly `size` bytes (a stored padding part fills it).
QByteArray xlsxImageOfSize(XlsxBookXml book, qint64 size);

// Writes a workbook to `path` whose first entry is a stored part of
// `holeBytes` (a hole in the file: no disk, never read by the reader, its
// checksum not made), then the workbook's parts, all stored. For files far
// larger than any part the reader takes. False when the file fails.
bool writeXlsxWithHole(const QString& path, const XlsxBookXml& book, qint64 holeBytes);

}  // namespace ztest
