#pragma once
// Reads PDF files with poppler's command-line tools, independent of the
// writer under test: page count and sizes (pdfinfo), embedded picture
// sizes and encodings (pdfimages -list), stored pictures (pdfimages) and
// pages as pictures (pdftoppm).
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

namespace ztest {

struct PdfFacts {
  bool ok = false;
  int pages = 0;
  QList<QSizeF> pageSizes;  // points, as pdfinfo prints them (two decimals)
};

struct PdfImageFacts {
  int page = 0;
  QSize size;
  QString encoding;  // "image" (Flate, lossless), "jpeg", ...
  QString colour;    // "rgb", "gray", ...
  int bits = 0;      // per component
  QString type;      // "image", "smask", ...
};

PdfFacts pdfFacts(const QString& file);
// The pictures (type "image"); with `masks` the soft masks as well.
QList<PdfImageFacts> pdfImages(const QString& file, bool masks = false);
// The first picture of a page as it is stored, pixel for pixel (pdfimages,
// no rasterising), in RGB32; null when the page has none.
QImage pdfPageImage(const QString& file, int page);
// One page at `dpi`, or a null picture.
QImage pdfPage(const QString& file, int page, int dpi);
// Writes bytes into `dir` under `name` and gives the path.
QString writeBytes(const QString& dir, const QString& name, const QByteArray& bytes);

}  // namespace ztest
