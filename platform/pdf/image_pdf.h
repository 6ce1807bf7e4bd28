#pragma once
// PDF documents whose pages each hold one picture, written with cairo:
// page sizes in real points (85.04 x 113.39, not rounded to whole points)
// and pictures embedded losslessly. The picture is resampled by us to the
// size it takes on the page at the requested resolution, so a document's
// size follows the label and the printer, not the capture.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

struct PdfPageFormat {
  double width = 0;   // points
  double height = 0;  // points
  double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;

  static constexpr double kPointsPerMm = 72.0 / 25.4;
  static PdfPageFormat fromMm(double widthMm, double heightMm) {
    return {widthMm * kPointsPerMm, heightMm * kPointsPerMm};
  }
};

// The pixel size a picture of `imageSize` gets on a page of `format` at
// `dpi`: fitted into the page with its aspect kept, the width the placed
// picture's width in inches times dpi, truncated; the height by the aspect.
QSize resampledSize(const QSize& imageSize, const PdfPageFormat& format, double dpi);

// Writes pages one at a time into memory or a file, so a long run never
// holds more than the page being added.
class ImagePdfWriter {
 public:
  ImagePdfWriter();
  ~ImagePdfWriter();
  ImagePdfWriter(const ImagePdfWriter&) = delete;
  ImagePdfWriter& operator=(const ImagePdfWriter&) = delete;

  // Into memory (take the bytes with finish()) or into a file.
  bool open(const PdfPageFormat& format);
  bool openFile(const QString& path, const PdfPageFormat& format);

  // One page holding `image` centred and fitted, resampled for `dpi`.
  bool addPage(const QImage& image, double dpi);
  int pageCount() const;

  // Ends the document; the bytes in memory (empty for a file) or nothing on
  // failure, `error()` then says why.
  std::optional<QByteArray> finish();
  QString error() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One document with a page per picture, in order; nothing and `error` when
// a picture is empty or the writer fails.
std::optional<QByteArray> imagesToPdf(const PdfPageFormat& format, const QList<QImage>& images, double dpi,
                                      QString* error = nullptr);

}  // namespace platform
