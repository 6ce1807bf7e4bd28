// The picture-per-page PDF writer: objects written as pages come, the page
// tree and the cross-reference table at the end.
#include "platform/pdf/image_pdf.h"

#include <zlib.h>
#include <QFile>
#include <QHash>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

QRectF placeOnPage(const QSize& imageSize, const PdfPageFormat& f) {
  const double aw = f.width - f.marginLeft - f.marginRight;
  const double ah = f.height - f.marginTop - f.marginBottom;
  if (imageSize.isEmpty() || aw <= 0 || ah <= 0) return {};
  const double scale = std::min(aw / imageSize.width(), ah / imageSize.height());
  const double w = imageSize.width() * scale;
  const double h = imageSize.height() * scale;
  return QRectF(f.marginLeft + (aw - w) / 2, f.marginTop + (ah - h) / 2, w, h);
}

// The Adler-32 sum of a zlib stream. zlib's own takes a byte at a time;
// here sixteen go at a step where SSE2 is there, in blocks short enough
// that no lane overflows before the sums are reduced.
std::uint32_t adler32Of(const unsigned char* data, std::size_t size) {
  constexpr std::uint32_t kBase = 65521;
  std::uint64_t s1 = 1, s2 = 0;
#if defined(__SSE2__)
  constexpr std::size_t kChunksPerBlock = 347;  // 5,552 bytes, as zlib's own limit
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  auto sum32 = [](__m128i v) {
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return std::uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
  };
  while (size >= 16) {
    const std::size_t chunks = std::min(size / 16, kChunksPerBlock);
    __m128i bytes = zero, before = zero, weighted = zero;
    for (std::size_t k = 0; k < chunks; ++k) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
      before = _mm_add_epi32(before, bytes);
      bytes = _mm_add_epi32(bytes, _mm_sad_epu8(c, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(c, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(c, zero), weightsHigh));
    }
    s2 = (s2 + 16 * chunks * s1 + 16 * sum32(before) + sum32(weighted)) % kBase;
    s1 = (s1 + sum32(bytes)) % kBase;
    data += 16 * chunks;
    size -= 16 * chunks;
  }
#endif
  for (std::size_t i = 0; i < size; ++i) {
    s1 = (s1 + data[i]) % kBase;
    s2 = (s2 + s1) % kBase;
  }
  return std::uint32_t((s2 << 16) | s1);
}

// A compressor per thread, reset for each picture rather than made anew.
// Run-length matches only: the rows go in through the PNG "Up" predictor,
// which turns a label page's white and its rows that repeat the row above
// (bars, code modules, blank lines) into runs of zeros, and runs are all
// such a stream needs; no hashing of every byte as in zlib's other
// strategies. On label pages this packs smaller than level 3 of the
// default strategy on the raw rows, in about three quarters of its time.
// The stream is raw deflate inside a zlib header and sum of our own.
class PdfDeflater {
 public:
  PdfDeflater() { ok_ = deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK; }
  ~PdfDeflater() {
    if (ok_) deflateEnd(&z_);
  }
  PdfDeflater(const PdfDeflater&) = delete;
  PdfDeflater& operator=(const PdfDeflater&) = delete;

  // The zlib stream of the bytes; the compressor's output buffer is kept
  // for the next picture, only the result is a fresh (small) allocation.
  std::optional<QByteArray> pack(const unsigned char* data, std::size_t size) {
    if (!ok_ || deflateReset(&z_) != Z_OK) return std::nullopt;
    const auto bound = qsizetype(deflateBound(&z_, uLong(size))) + 6;
    if (out_.size() < bound) out_.resize(bound);
    // Deflate with a 32 KB window at the fastest level; 0x7801 is a whole
    // multiple of 31, as the header's check wants.
    out_[0] = char(0x78);
    out_[1] = char(0x01);
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = uInt(size);
    z_.next_out = reinterpret_cast<Bytef*>(out_.data()) + 2;
    z_.avail_out = uInt(out_.size() - 2);
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return std::nullopt;
    const std::uint32_t sum = adler32Of(data, size);
    char* end = out_.data() + 2 + z_.total_out;
    for (int i = 0; i < 4; ++i) end[i] = char(sum >> (24 - 8 * i));
    return QByteArray(out_.constData(), qsizetype(z_.total_out) + 6);
  }

 private:
  z_stream z_{};
  bool ok_ = false;
  QByteArray out_;
};

PdfDeflater& threadDeflater() {
  thread_local PdfDeflater deflater;
  return deflater;
}

// A worker's buffers for the page in hand, reused page after page: a run's
// pages share one size, so nothing is allocated or cleared per page.
struct PageScratch {
  std::vector<unsigned char> flat;
  std::vector<unsigned char> bits;
  std::vector<unsigned char> rows;
};

PageScratch& threadScratch() {
  thread_local PageScratch scratch;
  return scratch;
}

// The picture over white paper: grey bytes, or RGB when it has colour.
struct FlatPixels {
  int components = 1;
  bool bilevel = true;
};

// Premultiplied pixels over white as grey values, a row at a time: each
// pixel's red plus the white showing through (255 - (alpha - red)); false
// when a pixel has colour. `bilevel` stays true while every value is black
// or white. Sixteen pixels a step where SSE2 is there (every x86-64).
inline bool greyRowOverWhite(const QRgb* row, int w, unsigned char* dst, bool& bilevel) {
  std::uint32_t colour = 0;
  bool between = false;
  int x = 0;
#if defined(__SSE2__)
  const __m128i low8 = _mm_set1_epi32(0xFF), low16 = _mm_set1_epi32(0xFFFF), ones = _mm_set1_epi8(-1);
  const __m128i zero = _mm_setzero_si128();
  __m128i colourSeen = zero, twoLevels = ones;
  for (; x + 16 <= w; x += 16) {
    __m128i value[4];
    for (int k = 0; k < 4; ++k) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4 * k));
      // Bytes of each pixel less the byte below: green - blue, red - green,
      // alpha - red.
      const __m128i d = _mm_sub_epi8(_mm_srli_epi32(p, 8), p);
      colourSeen = _mm_or_si128(colourSeen, _mm_and_si128(d, low16));
      value[k] = _mm_and_si128(_mm_srli_epi32(d, 16), low8);
    }
    const __m128i bytes =
        _mm_xor_si128(_mm_packus_epi16(_mm_packs_epi32(value[0], value[1]), _mm_packs_epi32(value[2], value[3])), ones);
    twoLevels = _mm_and_si128(twoLevels, _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, ones)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), bytes);
  }
  colour = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(colourSeen, zero)) != 0xFFFF);
  between = _mm_movemask_epi8(twoLevels) != 0xFFFF;
#endif
  for (; x < w; ++x) {
    const std::uint32_t p = row[x];
    const auto value = static_cast<unsigned char>((p >> 16) - (p >> 24) + 255u);
    colour |= (p ^ (p >> 8)) & 0xFFFFu;
    between = between || static_cast<unsigned char>(value + 1u) > 1u;
    dst[x] = value;
  }
  bilevel = bilevel && !between;
  return colour == 0;
}

FlatPixels flatten(const QImage& source, std::vector<unsigned char>& bytes) {
  const QImage img = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                              : source.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  FlatPixels out;
  bytes.resize(std::size_t(w) * h);
  bool grey = true;
  bool bilevel = true;
  for (int y = 0; y < h && grey; ++y)
    grey = greyRowOverWhite(reinterpret_cast<const QRgb*>(img.constScanLine(y)), w, bytes.data() + std::size_t(y) * w,
                            bilevel);
  out.bilevel = bilevel;
  if (grey) return out;
  out.components = 3;
  out.bilevel = false;
  bytes.resize(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    unsigned char* dst = bytes.data() + std::size_t(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      const QRgb p = row[x];
      const int white = 255 - qAlpha(p);
      dst[3 * x] = static_cast<unsigned char>(qRed(p) + white);
      dst[3 * x + 1] = static_cast<unsigned char>(qGreen(p) + white);
      dst[3 * x + 2] = static_cast<unsigned char>(qBlue(p) + white);
    }
  }
  return out;
}

// One bit per pixel, rows padded to whole bytes; 1 is white.
void packBits(const std::vector<unsigned char>& grey, int w, int h, std::vector<unsigned char>& out) {
  const int stride = (w + 7) / 8;
  out.resize(std::size_t(stride) * h);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = grey.data() + std::size_t(y) * w;
    unsigned char* dst = out.data() + std::size_t(y) * stride;
    for (int b = 0; b < stride; ++b) {
      unsigned bits = 0;
      const int first = 8 * b, last = std::min(w, first + 8);
      for (int x = first; x < last; ++x)
        if (src[x]) bits |= 0x80u >> (x - first);
      dst[b] = static_cast<unsigned char>(bits);
    }
  }
}

// PNG "Up" rows: each row of `rowBytes` led by its filter type (2) and
// holding its difference from the row above (the first row's from zeros,
// which is the row itself).
void upRows(const unsigned char* src, std::size_t rowBytes, int rows, std::vector<unsigned char>& out) {
  out.resize((rowBytes + 1) * std::size_t(rows));
  for (int y = 0; y < rows; ++y) {
    unsigned char* dst = out.data() + (rowBytes + 1) * std::size_t(y);
    const unsigned char* row = src + rowBytes * std::size_t(y);
    dst[0] = 2;
    if (y == 0) {
      std::copy(row, row + rowBytes, dst + 1);
      continue;
    }
    const unsigned char* above = row - rowBytes;
    for (std::size_t x = 0; x < rowBytes; ++x) dst[1 + x] = static_cast<unsigned char>(row[x] - above[x]);
  }
}

QByteArray pdfReal(double v) {
  QByteArray s = QByteArray::number(v, 'f', 4);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s;
}

}  // namespace

namespace {
bool finiteFormat(const PdfPageFormat& f) {
  return std::isfinite(f.width) && std::isfinite(f.height) && std::isfinite(f.marginTop) &&
         std::isfinite(f.marginBottom) && std::isfinite(f.marginLeft) && std::isfinite(f.marginRight);
}
Result<PdfPageImage, PdfFailure> encodeAtSize(const QImage& image, QSize target);
}  // namespace

int pageDots(double length, double pixelsPerUnit) {
  // A hair below a whole dot is that dot: 400.0000001 of float noise is 400.
  // Nothing and NaN are no dots; a length past int's range is held at its
  // end (the page's pixel bound refuses it), never converted out of range.
  const double dots = std::ceil(length * pixelsPerUnit - 1e-6);
  if (!(dots > 0)) return 0;
  return dots >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(dots);
}

QSize pageDots(const QSizeF& size, double pixelsPerUnit) {
  return {pageDots(size.width(), pixelsPerUnit), pageDots(size.height(), pixelsPerUnit)};
}

QSize resampledSize(const QSize& imageSize, const PdfPageFormat& format, double dpi) {
  const QRectF p = placeOnPage(imageSize, format);
  if (p.isEmpty() || !(dpi > 0) || !std::isfinite(dpi)) return {};
  const QSize dots = pageDots(p.size(), dpi / 72.0);
  // Already drawn at the page's dots (to a dot: a side may round the other
  // way when the picture's aspect is the page's to a dot): no resampling.
  if (std::abs(dots.width() - imageSize.width()) <= 1 && std::abs(dots.height() - imageSize.height()) <= 1)
    return imageSize;
  const int w = dots.width();
  if (w <= 0) return {};
  const double h = std::round(double(w) * imageSize.height() / imageSize.width());
  return {w, h >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : std::max(1, int(h))};
}

Result<PdfPageImage, PdfFailure> encodePageImage(const QImage& image, const PdfPageFormat& format, double dpi) {
  if (image.isNull()) return platform::failure(PdfFailure::pictureEmpty);
  if (!finiteFormat(format)) return platform::failure(PdfFailure::pageSizeNotFinite);
  const QSize target = resampledSize(image.size(), format, dpi);
  if (target.isEmpty()) return platform::failure(PdfFailure::noSizeAtResolution);
  const auto tooLarge = [&] {
    return platform::failure(
        PdfFailure::pageTooLarge,
        {QString::number(target.width()), QString::number(target.height()), QString::number(kMaxPagePixels)});
  };
  if (qint64(target.width()) * target.height() > kMaxPagePixels) return tooLarge();
  try {
    return encodeAtSize(image, target);
  } catch (const std::bad_alloc&) {
    // Within the bound, yet more than this machine has free.
    return tooLarge();
  }
}

namespace {
Result<PdfPageImage, PdfFailure> encodeAtSize(const QImage& image, QSize target) {
  const QImage px =
      image.size() == target ? image : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (px.isNull()) throw std::bad_alloc();  // QImage says so by an empty picture
  PageScratch& scratch = threadScratch();
  const FlatPixels flat = flatten(px, scratch.flat);
  PdfPageImage out;
  out.size = px.size();
  out.components = flat.components;
  const unsigned char* pixels = scratch.flat.data();
  std::size_t rowBytes = std::size_t(px.width()) * std::size_t(flat.components);
  if (flat.bilevel) {
    out.bits = 1;
    packBits(scratch.flat, px.width(), px.height(), scratch.bits);
    pixels = scratch.bits.data();
    rowBytes = std::size_t(px.width() + 7) / 8;
  }
  upRows(pixels, rowBytes, px.height(), scratch.rows);
  const std::optional<QByteArray> packed = threadDeflater().pack(scratch.rows.data(), scratch.rows.size());
  if (!packed) return platform::failure(PdfFailure::notCompressed);
  out.deflated = std::move(*packed);
  return out;
}
}  // namespace

struct ImagePdfWriter::State {
  PdfPageFormat format;
  QByteArray bytes;
  QFile file;
  bool toFile = false;
  bool open = false;
  qint64 written = 0;
  std::vector<qint64> offsets;  // by object number - 1; 0 until written
  std::vector<int> pageObjects;
  QHash<QByteArray, int> contents;  // placement → its content stream
  // The previous page's picture, reused when a page repeats it: its bytes
  // alone do not say it (two widths can pack to the same rows).
  QByteArray lastImage;
  QSize lastSize;
  int lastBits = 0, lastComponents = 0;
  int lastImageObject = 0;
  std::optional<Failure<PdfFailure>> failed;  // the first failure of the document

  Failure<PdfFailure> fail(PdfFailure kind, QStringList args = {}) {
    if (!failed) failed = platform::failure(kind, std::move(args));
    return *failed;
  }
  [[nodiscard]] Result<void, PdfFailure> soFar() const {
    if (failed) return *failed;
    return {};
  }
  int reserve() {
    offsets.push_back(0);
    return int(offsets.size());
  }
  bool put(const QByteArray& b) {
    if (toFile) {
      if (file.write(b) != b.size()) {
        fail(PdfFailure::notWritten, {file.errorString()});
        return false;
      }
    } else {
      bytes.append(b);
    }
    written += b.size();
    return true;
  }
  bool object(int number, const QByteArray& body) {
    offsets[std::size_t(number) - 1] = written;
    return put(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
  }
  bool stream(int number, const QByteArray& dict, const QByteArray& data) {
    offsets[std::size_t(number) - 1] = written;
    return put(QByteArray::number(number) + " 0 obj\n<<" + dict + " /Length " + QByteArray::number(data.size()) +
               ">>\nstream\n") &&
           put(data) && put("\nendstream\nendobj\n");
  }
  Result<void, PdfFailure> begin(const PdfPageFormat& f) {
    offsets.clear();
    pageObjects.clear();
    contents.clear();
    lastImage.clear();
    lastImageObject = 0;
    written = 0;
    bytes.clear();
    format = f;
    open = false;
    if (!finiteFormat(f)) return fail(PdfFailure::pageSizeNotFinite);
    if (!(f.width > 0) || !(f.height > 0)) return fail(PdfFailure::pageWithoutArea);
    open = true;
    reserve();  // 1: catalog
    reserve();  // 2: page tree, written at the end
    if (put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")) object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    return soFar();
  }
};

ImagePdfWriter::ImagePdfWriter() : state_(std::make_unique<State>()) {}
ImagePdfWriter::~ImagePdfWriter() = default;

Result<void, PdfFailure> ImagePdfWriter::open(const PdfPageFormat& format) {
  State& s = *state_;
  if (s.file.isOpen()) s.file.close();
  s.toFile = false;
  s.failed.reset();
  return s.begin(format);
}

Result<void, PdfFailure> ImagePdfWriter::openFile(const QString& path, const PdfPageFormat& format) {
  State& s = *state_;
  if (s.file.isOpen()) s.file.close();
  s.toFile = true;
  s.failed.reset();
  s.open = false;
  if (!finiteFormat(format)) return s.fail(PdfFailure::pageSizeNotFinite);
  if (!(format.width > 0) || !(format.height > 0)) return s.fail(PdfFailure::pageWithoutArea);
  s.file.setFileName(path);
  if (!s.file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return s.fail(PdfFailure::notOpened, {s.file.errorString()});
  return s.begin(format);
}

Result<void, PdfFailure> ImagePdfWriter::addPage(const QImage& image, double dpi) {
  State& s = *state_;
  if (!s.open) return s.fail(PdfFailure::notOpen);
  if (s.failed) return *s.failed;
  const Result<PdfPageImage, PdfFailure> encoded = encodePageImage(image, s.format, dpi);
  if (!encoded) return s.fail(encoded.kind(), encoded.failure().args);
  return addPage(*encoded);
}

Result<void, PdfFailure> ImagePdfWriter::addPage(const PdfPageImage& image) {
  State& s = *state_;
  if (!s.open) return s.fail(PdfFailure::notOpen);
  if (s.failed) return *s.failed;
  if (image.size.isEmpty() || image.deflated.isEmpty()) return s.fail(PdfFailure::pictureEmpty);
  if ((image.bits != 1 && image.bits != 8) || (image.components != 1 && image.components != 3))
    return s.fail(PdfFailure::pictureEmpty);
  const PdfPageFormat& f = s.format;
  const QRectF r = placeOnPage(image.size, f);
  if (r.isEmpty()) return s.fail(PdfFailure::noSizeOnPage);
  // PDF's origin is the bottom-left corner.
  const QByteArray placement = pdfReal(r.width()) + " 0 0 " + pdfReal(r.height()) + " " + pdfReal(r.x()) + " " +
                               pdfReal(f.height - r.bottom()) + " cm";
  int content = s.contents.value(placement);
  if (!content) {
    content = s.reserve();
    s.contents.insert(placement, content);
    if (!s.stream(content, QByteArray(), "q " + placement + " /I0 Do Q")) return s.soFar();
  }
  int picture = s.lastImageObject;
  if (!picture || image.size != s.lastSize || image.bits != s.lastBits || image.components != s.lastComponents ||
      image.deflated != s.lastImage) {
    picture = s.reserve();
    const QByteArray bits = QByteArray::number(image.bits), width = QByteArray::number(image.size.width());
    const QByteArray colours = QByteArray::number(image.components);
    const QByteArray dict = " /Type /XObject /Subtype /Image /Width " + width + " /Height " +
                            QByteArray::number(image.size.height()) + " /ColorSpace " +
                            (image.components == 3 ? "/DeviceRGB" : "/DeviceGray") + " /BitsPerComponent " + bits +
                            " /Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors " + colours +
                            " /BitsPerComponent " + bits + " /Columns " + width + " >>";
    if (!s.stream(picture, dict, image.deflated)) return s.soFar();
    s.lastImage = image.deflated;
    s.lastSize = image.size;
    s.lastBits = image.bits;
    s.lastComponents = image.components;
    s.lastImageObject = picture;
  }
  const int page = s.reserve();
  s.pageObjects.push_back(page);
  s.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdfReal(f.width) + " " + pdfReal(f.height) +
                     "] /Resources << /XObject << /I0 " + QByteArray::number(picture) + " 0 R >> >> /Contents " +
                     QByteArray::number(content) + " 0 R >>");
  return s.soFar();
}

int ImagePdfWriter::pageCount() const { return int(state_->pageObjects.size()); }

Result<QByteArray, PdfFailure> ImagePdfWriter::finish() {
  State& s = *state_;
  if (!s.open) return s.fail(PdfFailure::notOpen);
  s.open = false;
  bool ok = !s.failed;
  if (ok && s.pageObjects.empty()) {
    s.fail(PdfFailure::noPages);
    ok = false;
  }
  if (ok) {
    QByteArray kids;
    kids.reserve(qsizetype(s.pageObjects.size()) * 8);
    for (int p : s.pageObjects) kids += QByteArray::number(p) + " 0 R ";
    ok = s.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                         QByteArray::number(qsizetype(s.pageObjects.size())) + " >>");
  }
  if (ok) {
    const qint64 xref = s.written;
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(s.offsets.size()) + 1) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + qsizetype(s.offsets.size()) * 20 + 100);
    char entry[32];
    for (qint64 off : s.offsets) {
      std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(off));
      table += entry;
    }
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(s.offsets.size()) + 1) +
             " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    ok = s.put(table);
  }
  if (s.toFile) {
    if (ok && !s.file.flush()) {
      s.fail(PdfFailure::notWritten, {s.file.errorString()});
      ok = false;
    }
    s.file.close();
  }
  s.contents.clear();
  s.lastImage.clear();
  if (!ok) return *s.failed;
  return s.toFile ? QByteArray() : std::move(s.bytes);
}

QString failureText(const Failure<PdfFailure>& failure) {
  switch (failure.kind) {
    case PdfFailure::pictureEmpty: return QStringLiteral("a page picture is empty");
    case PdfFailure::noSizeAtResolution: return QStringLiteral("the picture has no size at this resolution");
    case PdfFailure::notCompressed: return QStringLiteral("the picture could not be compressed");
    case PdfFailure::pageWithoutArea: return QStringLiteral("the page has no area");
    case PdfFailure::notOpen: return QStringLiteral("the document is not open");
    case PdfFailure::noSizeOnPage: return QStringLiteral("the picture has no size on the page");
    case PdfFailure::notOpened:
    case PdfFailure::notWritten: return failure.arg(0);
    case PdfFailure::noPages: return QStringLiteral("the document has no page");
    case PdfFailure::pageSizeNotFinite: return QStringLiteral("the page size is not a finite number");
    case PdfFailure::pageTooLarge:
      return QStringLiteral("the page picture of %1 x %2 pixels is larger than %3 pixels")
          .arg(failure.arg(0), failure.arg(1), failure.arg(2));
  }
  throw std::logic_error("unknown PDF failure");
}

Result<QByteArray, PdfFailure> imagesToPdf(const PdfPageFormat& format, const QList<QImage>& images, double dpi) {
  ImagePdfWriter writer;
  if (auto opened = writer.open(format); !opened) return opened.failure();
  for (const QImage& image : images)
    if (auto added = writer.addPage(image, dpi); !added) return added.failure();
  return writer.finish();
}

}  // namespace platform
