#include "platform/barcode/code_encoder.h"

#include <zint.h>
#include <qrcodegen.hpp>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform::codes {

namespace {

std::atomic<std::uint64_t> codesEncoderCalls{0};

struct ZintDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using ZintPtr = std::unique_ptr<zint_symbol, ZintDeleter>;

bool zintModule(const zint_symbol& s, int row, int column) {
  return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

struct ZintRun {
  ZintPtr symbol;
  QString refusal;
};

ZintRun runZint(int symbology, const QByteArray& input, int option1 = -1, int option3 = 0) {
  ZintRun out;
  ZintPtr s(ZBarcode_Create());
  if (!s) {
    out.refusal = QStringLiteral("encoder out of memory");
    return out;
  }
  s->symbology = symbology;
  s->show_hrt = 0;
  s->input_mode = DATA_MODE;
  s->option_1 = option1;
  s->option_3 = option3;
  const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(input.constData()),
                                 static_cast<int>(input.size()));
  if (rc >= ZINT_ERROR) {
    out.refusal = QString::fromUtf8(s->errtxt);
    if (out.refusal.isEmpty()) out.refusal = QStringLiteral("refused (%1)").arg(rc);
    return out;
  }
  out.symbol = std::move(s);
  return out;
}

bool allOf(const QString& text, bool (*pred)(char16_t)) {
  for (QChar c : text)
    if (!pred(c.unicode())) return false;
  return true;
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAscii(char16_t c) { return c < 0x80; }
bool isCode39(char16_t c) {
  return isDigit(c) || (c >= u'A' && c <= u'Z') || c == u' ' || c == u'-' || c == u'.' || c == u'$' || c == u'/' ||
         c == u'+' || c == u'%';
}
bool isCodabar(char16_t c) {
  return isDigit(c) || c == u'-' || c == u'$' || c == u':' || c == u'/' || c == u'.' || c == u'+';
}

struct LinearRule {
  int symbology;
  LengthLimits limits;
  bool exactLength;  // fixed-length kinds take exactly maxLength characters
  bool (*accepts)(char16_t);
  const char* charsetText;
};

LinearRule ruleOf(LinearKind kind) {
  switch (kind) {
    case LinearKind::code128: return {BARCODE_CODE128, {1, 60}, false, isAscii, "ASCII"};
    case LinearKind::code39: return {BARCODE_CODE39, {1, 85}, false, isCode39, "0-9, A-Z, space and - . $ / + %"};
    case LinearKind::code93: return {BARCODE_CODE93, {1, 107}, false, isAscii, "ASCII"};
    case LinearKind::codabar: return {BARCODE_CODABAR, {1, 58}, false, isCodabar, "0-9 and - $ : / . +"};
    case LinearKind::ean8: return {BARCODE_EANX_CHK, {8, 8}, true, isDigit, "digits"};
    case LinearKind::ean13: return {BARCODE_EANX_CHK, {13, 13}, true, isDigit, "digits"};
    case LinearKind::upca: return {BARCODE_UPCA_CHK, {12, 12}, true, isDigit, "digits"};
    case LinearKind::upce: return {BARCODE_UPCE_CHK, {8, 8}, true, isDigit, "digits"};
    case LinearKind::itf16: return {BARCODE_C25INTER, {16, 16}, true, isDigit, "digits"};
  }
  throw std::invalid_argument("unknown linear kind");
}

}  // namespace

LengthLimits linearLimits(LinearKind kind) { return ruleOf(kind).limits; }

Encoded<LinearSymbol> encodeLinear(LinearKind kind, const QString& text) {
  ++codesEncoderCalls;
  const LinearRule rule = ruleOf(kind);
  Encoded<LinearSymbol> out;
  // Length first: a long outside text is refused before any character walk.
  if (text.isEmpty()) {
    out.refusal = QStringLiteral("no data");
    return out;
  }
  if (rule.exactLength ? text.size() != rule.limits.maxLength : text.size() > rule.limits.maxLength * 4) {
    out.refusal = rule.exactLength ? QStringLiteral("needs exactly %1 characters").arg(rule.limits.maxLength)
                                   : QStringLiteral("too long");
    return out;
  }
  if (!allOf(text, rule.accepts)) {
    out.refusal = QStringLiteral("takes only %1").arg(QLatin1String(rule.charsetText));
    return out;
  }
  // Symbol-character limits (Code 128, Code 93) are the encoder's own; the
  // plain character limits are checked here.
  if (kind != LinearKind::code128 && kind != LinearKind::code93 && text.size() > rule.limits.maxLength) {
    out.refusal = QStringLiteral("at most %1 characters").arg(rule.limits.maxLength);
    return out;
  }
  QByteArray input = text.toLatin1();
  if (kind == LinearKind::codabar) input = "A" + input + "B";
  ZintRun run = runZint(rule.symbology, input);
  if (!run.symbol) {
    out.refusal = run.refusal;
    return out;
  }
  const zint_symbol& s = *run.symbol;
  LinearSymbol sym;
  sym.modules = s.width;
  bool dark = true;
  int length = 0;
  for (int c = 0; c < s.width; ++c) {
    const bool m = zintModule(s, 0, c);
    if (c == 0 && !m) {
      out.refusal = QStringLiteral("symbol starts with a space");
      return out;
    }
    if (m == dark) {
      ++length;
    } else {
      sym.runs.push_back(static_cast<std::uint16_t>(length));
      dark = m;
      length = 1;
    }
  }
  if (length > 0) sym.runs.push_back(static_cast<std::uint16_t>(length));
  out.symbol = std::move(sym);
  return out;
}

namespace {

// QR masks. The library picks the mask itself by drawing and scoring all
// eight on its own matrix, most of an encode. The same choice, cheaper:
// one encode with mask 0; the symbol with mask m differs from it only by
// the mask over the data modules and by the format bits, a difference
// that depends on the version alone and is taken once from a reference
// symbol of that version. Each candidate is then scored here on bytes by
// the library's rules, and the first lowest wins, as in the library.
constexpr int kQrMasks = 8;

using QrCells = std::vector<std::uint8_t>;  // size x size, row-major; 1 is dark

QrCells qrCells(const qrcodegen::QrCode& qr) {
  const int n = qr.getSize();
  QrCells cells(std::size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) cells[std::size_t(y) * n + x] = qr.getModule(x, y) ? 1 : 0;
  return cells;
}

qrcodegen::QrCode encodeQr(const std::vector<std::uint8_t>& data, int minVersion, int maxVersion, int mask) {
  return qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(data)}, qrcodegen::QrCode::Ecc::LOW,
                                           minVersion, maxVersion, mask, false);
}

// For one version: what turns the mask-0 symbol into the mask-m one.
struct QrMaskDifferences {
  std::once_flag made;
  std::array<QrCells, kQrMasks> flip;  // flip[0] is all zero
};

const std::array<QrCells, kQrMasks>& qrMaskDifferences(int version) {
  static std::array<QrMaskDifferences, qrcodegen::QrCode::MAX_VERSION + 1> byVersion;
  QrMaskDifferences& d = byVersion.at(std::size_t(version));
  std::call_once(d.made, [&d, version] {
    const std::vector<std::uint8_t> one{0};
    const QrCells base = qrCells(encodeQr(one, version, version, 0));
    for (int m = 0; m < kQrMasks; ++m) {
      QrCells other = qrCells(encodeQr(one, version, version, m));
      for (std::size_t i = 0; i < other.size(); ++i) other[i] ^= base[i];
      d.flip[std::size_t(m)] = std::move(other);
    }
  });
  return d.flip;
}

// One row or column: runs of five or more alike, and dark-light runs of
// 1:1:3:1:1 with four light modules on a side, the symbol standing on
// light paper as wide as itself on either end. `runs` holds n + 2. The
// modules of a symbol alternate at random, so the loops decide by
// arithmetic, not by branches the processor would mispredict.
long qrLinePenalty(const std::uint8_t* line, std::ptrdiff_t step, int n, int* runs) {
  // Runs alternate light, dark, ... from a light one (empty when the line
  // starts dark) to a light one (empty when it ends dark).
  runs[0] = 0;
  int count = line[0] ? 1 : 0;
  int length = 1;
  std::uint8_t previous = line[0];
  for (int i = 1; i < n; ++i) {
    const std::uint8_t module = line[i * step];
    const int change = module != previous;
    runs[count] = length;
    count += change;
    length = 1 + (length & (change - 1));
    previous = module;
  }
  runs[count++] = length;
  if (previous) runs[count++] = 0;
  long score = 0;
  for (int j = 0; j < count; ++j) score += runs[j] >= 5 ? runs[j] - 2 : 0;
  runs[0] += n;
  runs[count - 1] += n;
  int patterns = 0;
  for (int j = 6; j < count; j += 2) {
    const int k = runs[j - 1];
    if (runs[j - 2] != k || runs[j - 3] != 3 * k || runs[j - 4] != k || runs[j - 5] != k) continue;
    const int after = runs[j], before = runs[j - 6];
    patterns += (after >= 4 * k && before >= k) + (before >= 4 * k && after >= k);
  }
  return score + 40L * patterns;
}

long qrPenalty(const QrCells& cells, int n, std::vector<int>& runs) {
  runs.resize(std::size_t(n) + 2);
  long score = 0;
  for (int i = 0; i < n; ++i) {
    score += qrLinePenalty(cells.data() + std::size_t(i) * n, 1, n, runs.data());
    score += qrLinePenalty(cells.data() + i, n, n, runs.data());
  }
  int dark = 0, blocks = 0;
  for (int y = 0; y < n; ++y) {
    const std::uint8_t* row = cells.data() + std::size_t(y) * n;
    for (int x = 0; x < n; ++x) dark += row[x];
    if (y + 1 == n) break;
    const std::uint8_t* below = row + n;
    for (int x = 0; x + 1 < n; ++x)
      blocks += int(row[x] == row[x + 1]) & int(row[x] == below[x]) & int(row[x] == below[x + 1]);
  }
  score += 3L * blocks;
  // Ten for each five percent the dark share strays beyond 45 to 55 %.
  const long total = long(n) * n;
  const long k = (std::labs(dark * 20L - total * 10L) + total - 1) / total - 1;
  return score + k * 10;
}

// The library's symbol for `bytes` with the mask it would choose.
QrCells encodeQrCells(const QByteArray& bytes, int& size) {
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  const qrcodegen::QrCode plain = encodeQr(data, qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, 0);
  size = plain.getSize();
  const QrCells base = qrCells(plain);
  const auto& flips = qrMaskDifferences(plain.getVersion());
  QrCells candidate(base.size()), best = base;
  std::vector<int> runs;
  long lowest = qrPenalty(base, size, runs);
  for (int m = 1; m < kQrMasks; ++m) {
    const QrCells& flip = flips[std::size_t(m)];
    for (std::size_t i = 0; i < base.size(); ++i) candidate[i] = base[i] ^ flip[i];
    const long score = qrPenalty(candidate, size, runs);
    if (score < lowest) {
      lowest = score;
      best.swap(candidate);
      candidate.resize(base.size());
    }
  }
  return best;
}

}  // namespace

std::vector<ModuleBlock> moduleBlocks(const MatrixSymbol& symbol) {
  std::vector<ModuleBlock> blocks;
  // Blocks still growing: those that reached the previous row, by column.
  std::vector<std::size_t> open, next;
  for (int r = 0; r < symbol.rows; ++r) {
    next.clear();
    std::size_t o = 0;
    int c = 0;
    while (c < symbol.columns) {
      if (!symbol.dark(r, c)) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < symbol.columns && symbol.dark(r, c)) ++c;
      while (o < open.size() && blocks[open[o]].column < start) ++o;
      if (o < open.size() && blocks[open[o]].column == start && blocks[open[o]].columns == c - start) {
        ++blocks[open[o]].rows;
        next.push_back(open[o]);
      } else {
        blocks.push_back({start, r, c - start, 1});
        next.push_back(blocks.size() - 1);
      }
    }
    open.swap(next);
  }
  return blocks;
}

Encoded<MatrixSymbol> encodeMatrix(MatrixKind kind, const QByteArray& bytes) {
  ++codesEncoderCalls;
  Encoded<MatrixSymbol> out;
  MatrixSymbol sym;
  if (kind == MatrixKind::qr) {
    try {
      int size = 0;
      sym.cells = encodeQrCells(bytes, size);
      sym.columns = sym.rows = size;
      sym.rowHeights.assign(sym.rows, 1.0f);
      sym.blocks = moduleBlocks(sym);
      out.symbol = std::move(sym);
    } catch (const std::exception& e) {
      out.refusal = QString::fromUtf8(e.what());
    }
    return out;
  }
  if (bytes.isEmpty()) {
    out.refusal = QStringLiteral("no data");
    return out;
  }
  ZintRun run;
  switch (kind) {
    case MatrixKind::pdf417:
      if (bytes.size() > kPdf417MaxBytes) {
        out.refusal = QStringLiteral("more than %1 bytes").arg(kPdf417MaxBytes);
        return out;
      }
      run = runZint(BARCODE_PDF417, bytes, 2);
      break;
    case MatrixKind::dataMatrix: run = runZint(BARCODE_DATAMATRIX, bytes, -1, DM_SQUARE); break;
    case MatrixKind::aztec: run = runZint(BARCODE_AZTEC, bytes, 3); break;
    case MatrixKind::qr: break;
  }
  if (!run.symbol) {
    out.refusal = run.refusal;
    return out;
  }
  const zint_symbol& s = *run.symbol;
  sym.columns = s.width;
  sym.rows = s.rows;
  sym.cells.resize(std::size_t(sym.columns) * sym.rows);
  for (int r = 0; r < sym.rows; ++r)
    for (int c = 0; c < sym.columns; ++c) sym.cells[std::size_t(r) * sym.columns + c] = zintModule(s, r, c) ? 1 : 0;
  for (int r = 0; r < sym.rows; ++r) sym.rowHeights.push_back(s.row_height[r] > 0 ? s.row_height[r] : 1.0f);
  sym.blocks = moduleBlocks(sym);
  out.symbol = std::move(sym);
  return out;
}

std::uint64_t encoderCalls() { return codesEncoderCalls.load(); }

}  // namespace platform::codes
