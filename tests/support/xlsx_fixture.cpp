#include "support/xlsx_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

namespace ztest {

QByteArray libzipImage(const ZipParts& parts, const QStringList& stored) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("image.zip"));
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return {};
  // libzip reads the buffers at zip_close: keep them alive until then.
  QList<QByteArray> keep;
  for (const auto& [name, content] : parts) {
    keep.append(content);
    zip_source_t* src = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      zip_discard(zip);
      return {};
    }
    zip_set_file_compression(zip, zip_uint64_t(index), stored.contains(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

ZipParts xlsxParts(const XlsxBookXml& book) {
  const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  ZipParts parts;
  QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/xl/workbook.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  for (int i = 0; i < book.sheets.size(); ++i)
    types += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(i + 1) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  types += "</Types>";
  parts.append({QStringLiteral("[Content_Types].xml"), types});
  parts.append({QStringLiteral("_rels/.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "</Relationships>"});
  QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">";
  if (book.date1904) workbook += "<workbookPr date1904=\"1\"/>";
  workbook += "<sheets>";
  QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (int i = 0; i < book.sheets.size(); ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    workbook += "<sheet name=\"" + book.sheets[i].name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rIdS" + n + "\"/>";
    // Relative and absolute targets are both in use by writers.
    const QByteArray target = i % 2 ? "/xl/worksheets/sheet" + n + ".xml" : "worksheets/sheet" + n + ".xml";
    rels += "<Relationship Id=\"rIdS" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"" + target + "\"/>";
    parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" +
                      book.sheets[i].rows + "</sheetData></worksheet>"});
  }
  workbook += "</sheets></workbook>";
  rels += "<Relationship Id=\"rIdSt\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
  if (!book.sharedItems.isEmpty()) {
    rels += "<Relationship Id=\"rIdSs\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.append({QStringLiteral("xl/sharedStrings.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + ns + "\">" + book.sharedItems + "</sst>"});
  }
  rels += "</Relationships>";
  parts.append({QStringLiteral("xl/workbook.xml"), workbook});
  parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
  parts.append({QStringLiteral("xl/styles.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" + ns +
                                                     "\"><numFmts>" + book.numFmts + "</numFmts><cellXfs>" +
                                                     book.cellXfs + "</cellXfs></styleSheet>"});
  for (const auto& e : book.extra) {
    bool replaced = false;
    for (auto& p : parts)
      if (p.first == e.first) {
        p.second = e.second;
        replaced = true;
      }
    if (!replaced) parts.append(e);
  }
  return parts;
}

QByteArray xlsxImage(const XlsxBookXml& book) { return libzipImage(xlsxParts(book)); }

QByteArray xlsxImageOfSize(XlsxBookXml book, qint64 size) {
  const QString pad = QStringLiteral("docProps/pad.bin");
  qint64 padBytes = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    ZipParts parts = xlsxParts(book);
    parts.append({pad, QByteArray(padBytes, 'p')});
    const QByteArray image = libzipImage(parts, {pad});
    if (image.size() == size) return image;
    padBytes += size - image.size();
    if (padBytes < 0) return {};
  }
  return {};
}

}  // namespace ztest
