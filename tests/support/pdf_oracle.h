#pragma once
// Reads PDF files with poppler's command-line tools, independent of the
// writer under test: page count and sizes (pdfinfo), embedded picture
// sizes and encodings (pdfimages -list) and pages as pictures (pdftoppm).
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
};

PdfFacts pdfFacts(const QString& file);
QList<PdfImageFacts> pdfImages(const QString& file);
// One page at `dpi`, or a null picture.
QImage pdfPage(const QString& file, int page, int dpi);
// Writes bytes into `dir` under `name` and gives the path.
QString writeBytes(const QString& dir, const QString& name, const QByteArray& bytes);

}  // namespace ztest
