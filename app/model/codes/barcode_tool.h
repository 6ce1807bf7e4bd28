#pragma once
// Content rules of the barcode element: which encoder a stored symbology
// code uses and what text a content draws as (check digits added, padding,
// cutting), or "" when the symbology cannot draw it. Stored content is never
// changed by these; they only say what the bars show.
#include "app/model/codes/code_cache.h"
#include "app/model/ribbon_enum.h"

#include <QString>

class BarcodeTool {
 public:
  // The encoder of a stored symbology code (1 to 9); any other code throws
  // std::invalid_argument "Invalid value for BarcodeEncodingType: <code>".
  [[nodiscard]] platform::codes::LinearKind getBarcode(qint64 code) const;
  [[nodiscard]] platform::codes::LengthLimits limits(qint64 code) const;

  // The text the bars of `code` will show for `content`, or "" when the
  // content is not acceptable: the symbology's cleaning, then the encoder's
  // acceptance of the cleaned text. Logs one console line unless quiet.
  [[nodiscard]] QString validContentFilter(qint64 code, const QString& content, bool quiet = false) const;

  // Cleaning of one symbology; "" when the content is not acceptable. EAN-8,
  // EAN-13 and UPC-A complete a shorter number with zeros and the check
  // digit and cut a longer one; a number of the full length whose last
  // digit is not its check digit is not acceptable.
  [[nodiscard]] QString validCode128(const QString& content, bool quiet = false) const;
  [[nodiscard]] QString validEAN8(const QString& content, bool quiet = false) const;
  [[nodiscard]] QString validEAN13(const QString& content, bool quiet = false) const;
  [[nodiscard]] QString validUPCA(const QString& content, bool quiet = false) const;
  // UPC-E: the six data digits (cut, or padded with their own digit), then
  // the number system 0 in front and the check digit of the UPC-A expansion
  // behind, as a scanner reads it: 123 -> "00012362".
  [[nodiscard]] QString validUPCE(const QString& content, bool quiet = false) const;

  // The six UPC-E data digits of a content, "" when it is no digit string.
  [[nodiscard]] static QString upceDataDigits(const QString& content);
  // The check digit of a UPC-E symbol with number system 0 and six data
  // digits, through its UPC-A expansion.
  [[nodiscard]] static int upceCheckDigit(const QString& sixDigits);
};

// The process-wide instance.
const BarcodeTool& barcodeTool();
