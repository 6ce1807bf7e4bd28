#pragma once
// Symbol encoding for the code elements: data, never pictures. A linear
// code comes back as bar and space runs in modules, a 2-D code as a module
// matrix; a text the symbology cannot take comes back as the refusal's
// reason. Painting is the renderer's business.
//
// Linear kinds, PDF417, Data Matrix and Aztec are encoded with zint; QR
// with qrcodegen (byte mode, level L, smallest version, no level boost).
// Every function is reentrant.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::codes {

enum class LinearKind { code128, code39, code93, codabar, ean8, ean13, upca, upce, itf16 };
enum class MatrixKind { qr, pdf417, dataMatrix, aztec };

struct LinearSymbol {
  // Module widths from the first bar: bar, space, bar, ... ending on a bar.
  std::vector<std::uint16_t> runs;
  int modules = 0;
  bool operator==(const LinearSymbol&) const = default;
};

// Dark modules forming one rectangle, in modules.
struct ModuleBlock {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const ModuleBlock&) const = default;
};

struct MatrixSymbol {
  int columns = 0;
  int rows = 0;
  std::vector<std::uint8_t> cells;  // rows x columns, row-major; 1 is dark
  // Relative height of each row (PDF417 rows are taller than wide); 1 each
  // for the square kinds.
  std::vector<float> rowHeights;
  // The dark modules as rectangles, for painting: each row's runs, a run
  // continued downwards while the next row has the same one. Filled by the
  // encoder; moduleBlocks() gives them for a symbol made elsewhere.
  std::vector<ModuleBlock> blocks;
  [[nodiscard]] bool dark(int row, int column) const { return cells[std::size_t(row) * columns + column] != 0; }
  bool operator==(const MatrixSymbol&) const = default;
};

[[nodiscard]] std::vector<ModuleBlock> moduleBlocks(const MatrixSymbol& symbol);

template <class Symbol>
struct Encoded {
  std::optional<Symbol> symbol;
  QString refusal;  // why the text was refused; empty on success
  [[nodiscard]] bool ok() const { return symbol.has_value(); }
};

// The shortest and longest text a linear kind takes, in characters of the
// text it is given (for EAN, UPC and ITF-16: all digits, the check digit
// included).
struct LengthLimits {
  int minLength = 1;
  int maxLength = 1;
};
[[nodiscard]] LengthLimits linearLimits(LinearKind kind);

// `text` is what the symbology draws:
//   code128   ASCII, at most 60 symbol characters (code set changes count)
//   code39    0-9 A-Z space - . $ / + %, at most 85 (lower case is refused,
//             not upper-cased)
//   code93    ASCII, at most 107 symbol characters (lower case and
//             controls take two each)
//   codabar   0-9 - $ : / . +, at most 58; start A and stop B are added
//   ean8      8 digits, ean13 13 digits, upca 12 digits: check digit last
//   upce      8 digits: number system 0, six data digits, the check digit
//             of its UPC-A expansion
//   itf16     exactly 16 digits
[[nodiscard]] Encoded<LinearSymbol> encodeLinear(LinearKind kind, const QString& text);

// `bytes` are the content's UTF-8 bytes, encoded as they are (no ECI):
//   qr          byte mode, level L, versions 1 to 40 (2,953 bytes at most)
//   pdf417      security level 2, columns chosen by the encoder, at most
//               1,101 bytes
//   dataMatrix  ECC 200, size chosen by the encoder
//   aztec       at least 33 % error correction, layers chosen by the encoder
[[nodiscard]] Encoded<MatrixSymbol> encodeMatrix(MatrixKind kind, const QByteArray& bytes);

inline constexpr int kPdf417MaxBytes = 1101;

// How many times the encoders ran in this process (tests check that a
// repaint or a move encodes nothing).
[[nodiscard]] std::uint64_t encoderCalls();

}  // namespace platform::codes
