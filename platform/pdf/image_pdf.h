#pragma once
// PDF documents whose pages each hold one picture, written directly: page
// sizes in real points (85.04 x 113.39, not rounded to whole points), one
// opaque image per page, lossless. Label pages are black and white or
// grey: a page is stored as 1-bit when it has only black and white, as
// 8-bit grey when it has no colour, else as RGB, its rows through the PNG
// "Up" predictor and deflated with run-length matches by a compressor
// reused per thread. Transparent parts are
// flattened onto the white paper. A picture already at the size it takes
// on the page at the requested resolution goes in as it is; any other is
// resampled to that size, so a document's size follows the label and the
// printer, not the capture.
#include "platform/failure/result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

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

// The whole device pixels `length` covers at `pixelsPerUnit`, rounded up:
// the last part-dot of a label is a dot of its own (50 mm at 203 dpi is
// 400 dots, not 399). The one rule for page pictures in print, export and
// previews.
int pageDots(double length, double pixelsPerUnit);
QSize pageDots(const QSizeF& size, double pixelsPerUnit);

// The pixel size a picture of `imageSize` gets on a page of `format` at
// `dpi`: fitted into the page with its aspect kept, the width the placed
// picture's width in inches times dpi, rounded up; the height by the
// aspect. A picture already at the page's dots keeps its size.
QSize resampledSize(const QSize& imageSize, const PdfPageFormat& format, double dpi);

// Why a picture or a document was not made; the arguments each kind takes.
enum class PdfFailure {
  pictureEmpty,        // a page's picture is empty
  noSizeAtResolution,  // the picture takes no pixels at the resolution
  notCompressed,       // the compressor failed
  pageWithoutArea,     // the page format has no area
  notOpen,             // a page or the end came to a writer that is not open
  noSizeOnPage,        // the picture takes no room on the page
  notOpened,           // the file could not be opened: the system's reason
  notWritten,          // the file could not be written: the system's reason
  noPages,             // the document ended without a page
  pageSizeNotFinite,   // a page size or margin is infinite or NaN
  pageTooLarge,        // the page's pixels at the resolution: width, height, the bound
};

// The most pixels one page picture may have (a label a metre square at
// 400 dpi, 248 million, still fits): a resolution or size past it is
// refused before anything is allocated.
inline constexpr qint64 kMaxPagePixels = qint64(1) << 28;
// In English, for the log.
QString failureText(const Failure<PdfFailure>& failure);

// One page's picture ready for the document: flattened, classified, its
// rows through the PNG "Up" predictor and deflated. Made on any thread;
// the writer only copies its bytes.
struct PdfPageImage {
  QSize size;          // pixels
  int bits = 8;        // 1 or 8 per component
  int components = 1;  // 1 grey, 3 RGB
  QByteArray deflated;
};
Result<PdfPageImage, PdfFailure> encodePageImage(const QImage& image, const PdfPageFormat& format, double dpi);

// Writes pages one at a time into memory or a file, so a long run never
// holds more than the page being added.
class ImagePdfWriter {
 public:
  ImagePdfWriter();
  ~ImagePdfWriter();
  ImagePdfWriter(const ImagePdfWriter&) = delete;
  ImagePdfWriter& operator=(const ImagePdfWriter&) = delete;

  // Into memory (take the bytes with finish()) or into a file.
  Result<void, PdfFailure> open(const PdfPageFormat& format);
  Result<void, PdfFailure> openFile(const QString& path, const PdfPageFormat& format);

  // One page holding `image` centred and fitted, at `dpi`. After a failure
  // every later page and the end give that first failure again.
  Result<void, PdfFailure> addPage(const QImage& image, double dpi);
  // One page of a picture made by encodePageImage for this format.
  Result<void, PdfFailure> addPage(const PdfPageImage& image);
  int pageCount() const;

  // Ends the document: the bytes in memory (empty for a file), or the
  // first failure of the document.
  Result<QByteArray, PdfFailure> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One document with a page per picture, in order, or the first failure.
Result<QByteArray, PdfFailure> imagesToPdf(const PdfPageFormat& format, const QList<QImage>& images, double dpi);

}  // namespace platform
