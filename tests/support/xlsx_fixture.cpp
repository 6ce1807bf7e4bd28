/*
 * Builds workbook archives from XML fragments by two routes. xlsxParts turns a book into a list of
 * named parts, which xlsxImage and xlsxImageOfSize pass to libzipImage to be written to a
 * temporary file and read back as bytes. writeXlsxWithHole takes the same parts but lays out the
 * ZIP records itself, with zipHeader, zipCrc and putLe, so that it can seek over a large gap
 * instead of writing it.
 */
#include "support/xlsx_fixture.h"

#include <zip.h>
#include <QFile>
#include <QTemporaryDir>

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
    // Growing the list moves the QByteArray objects but not the heap bytes they point to, so
    // pointers given to libzip earlier stay valid.
    keep.append(content);
    zip_source_t* src = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive owns the source only after a successful add; here it is still ours to free.
      zip_source_free(src);
      zip_discard(zip);
      return {};
    }
    zip_set_file_compression(zip, zip_uint64_t(index), stored.contains(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // A failed close leaves the archive open, so it still has to be discarded.
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The book's fragments and sheet names are pasted in unchanged, so they must arrive as valid XML,
// with characters such as & already escaped.
ZipParts xlsxParts(const XlsxBookXml& book) {
  const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  ZipParts parts;
  QByteArray types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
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
                "<Relationship Id=\"rId1\" Type=\"" +
                    rel +
                    "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                    "</Relationships>"});
  QByteArray workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">";
  if (book.date1904) workbook += "<workbookPr date1904=\"1\"/>";
  workbook += "<sheets>";
  QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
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
  // These two ids end in a letter, so they cannot clash with the sheets' rIdS1, rIdS2 and so on.
  rels += "<Relationship Id=\"rIdSt\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
  if (!book.sharedItems.isEmpty()) {
    rels += "<Relationship Id=\"rIdSs\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.append({QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" +
                                                              ns + "\">" + book.sharedItems + "</sst>"});
  }
  rels += "</Relationships>";
  parts.append({QStringLiteral("xl/workbook.xml"), workbook});
  parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
  parts.append({QStringLiteral("xl/styles.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" + ns +
                                                     "\"><numFmts>" + book.numFmts + "</numFmts><cellXfs>" +
                                                     book.cellXfs + "</cellXfs></styleSheet>"});
  // An extra part with the name of an existing one takes its place, which lets a test swap in its
  // own xl/workbook.xml; other names are appended. Part names therefore stay unique.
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

// The padding is stored, so each byte of it adds one byte to the image. If the unpadded image has
// 2000 bytes and 5000 are wanted, the first pass sets padBytes to 3000 and the second should
// match; further passes correct any remaining difference. A size below that of the unpadded
// workbook makes padBytes negative and gives an empty result.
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

namespace {
quint32 zipCrc(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : data) {
    crc ^= quint8(c);
    // The subtraction makes a mask without a branch: all ones when the low bit is set, so the
    // polynomial is applied, and zero otherwise.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Least significant byte first, as ZIP requires: 0x04034b50 in 4 bytes comes out as 50 4b 03 04.
void putLe(QByteArray& out, quint64 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// A stored entry's header: local (with `central` false) or in the directory.
QByteArray zipHeader(bool central, const QByteArray& name, quint32 crc, quint32 size, quint32 offset) {
  QByteArray h;
  putLe(h, central ? 0x02014b50 : 0x04034b50, 4);
  if (central) putLe(h, 20, 2);  // made by
  putLe(h, 20, 2);               // needed
  putLe(h, 0, 2);                // flags
  putLe(h, 0, 2);                // stored
  putLe(h, 0, 2);                // time
  putLe(h, 0x21, 2);             // 1980-01-01
  putLe(h, crc, 4);
  // Compressed and uncompressed size, equal because the entry is stored.
  putLe(h, size, 4);
  putLe(h, size, 4);
  putLe(h, quint64(name.size()), 2);
  putLe(h, 0, 2);  // extra
  if (central) {
    putLe(h, 0, 2);  // comment
    putLe(h, 0, 2);  // disk
    putLe(h, 0, 2);  // internal attributes
    putLe(h, 0, 4);  // external attributes
    putLe(h, offset, 4);
  }
  return h + name;
}
}  // namespace

bool writeXlsxWithHole(const QString& path, const XlsxBookXml& book, qint64 holeBytes) {
  if (holeBytes < 0 || holeBytes > 0xF0000000LL) return false;  // offsets stay 32-bit
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray directory;
  const QByteArray holeName = "xl/media/hole.bin";
  bool ok = file.write(zipHeader(false, holeName, 0, quint32(holeBytes), 0)) > 0;
  directory += zipHeader(true, holeName, 0, quint32(holeBytes), 0);
  // Written past the end: the file system leaves the gap as a hole.
  ok = ok && file.seek(file.pos() + holeBytes);
  int entries = 1;
  for (const auto& [name, content] : xlsxParts(book)) {
    // The directory must point at each local header, so the position is taken before writing it.
    // The hole's header is 30 bytes plus a 17-byte name, so with a hole of 1000 bytes the first
    // part starts at 1047.
    const quint32 offset = quint32(file.pos());
    const QByteArray n = name.toUtf8();
    ok = ok && file.write(zipHeader(false, n, zipCrc(content), quint32(content.size()), offset)) > 0;
    ok = ok && file.write(content) == content.size();
    directory += zipHeader(true, n, zipCrc(content), quint32(content.size()), offset);
    ++entries;
  }
  QByteArray end;
  putLe(end, 0x06054b50, 4);
  putLe(end, 0, 4);  // this disk, the directory's disk
  putLe(end, quint64(entries), 2);
  putLe(end, quint64(entries), 2);
  putLe(end, quint64(directory.size()), 4);
  // Nothing of the directory is written yet, so the current position is where it will start.
  putLe(end, quint64(file.pos()), 4);
  putLe(end, 0, 2);  // comment
  ok = ok && file.write(directory + end) == directory.size() + end.size();
  return ok && file.flush();
}

}  // namespace ztest
