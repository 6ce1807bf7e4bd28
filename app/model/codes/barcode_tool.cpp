/*
 * Works out the text that a barcode shows for a content. validContentFilter leads the way: it maps
 * the stored code to an encoder kind, runs the cleaning of that symbology, then tries the cleaned
 * text on the encoder. EAN-8, EAN-13 and UPC-A share barcodeCheckDigits and differ only in their
 * rule, while UPC-E goes through its UPC-A expansion. An empty string means "refused" at each
 * stage, and no state is kept between calls.
 */
#include "app/model/codes/barcode_tool.h"

#include "app/core/llog.h"

namespace {

// Accepts only ASCII 0 to 9, because the sums below subtract '0' from each unit; QChar::isDigit
// would also let digits of other scripts through.
bool barcodeAllDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
  return true;
}

// Sum of the digits, weight 3 where (position % 2) == threePosition.
int barcodeWeightedSum(const QString& digits, int threePosition) {
  int sum = 0;
  for (int i = 0; i < digits.size(); ++i) {
    const int d = digits[i].unicode() - u'0';
    sum += (i % 2 == threePosition) ? 3 * d : d;
  }
  return sum;
}

// The outer % 10 turns 10 into 0 when the sum is already a multiple of ten. For 400638133393 with
// weight 3 on odd positions the sum is 20 + 3 * 23 = 89, so the check digit is 1.
int barcodeCheckOf(int sum) { return (10 - sum % 10) % 10; }

// keep and threePosition belong together: the last data digit has weight 3, so the parity of index
// keep - 1 must equal threePosition. That gives 6 and 0 for EAN-8, 11 and 1 for EAN-13, 10 and 0
// for UPC-A.
struct BarcodeCheckRule {
  int keep;           // digits kept
  int threePosition;  // 0: weight 3 on even positions, 1: on odd ones
  const char* refusal;
  const char* sumLabel;
  const char* resultLabel;
};

QString barcodeCheckDigits(const QString& content, const BarcodeCheckRule& rule, bool quiet) {
  if (!barcodeAllDigits(content)) {
    if (!quiet) llog().d(QString::fromUtf8(rule.refusal));
    return {};
  }
  // A content longer than keep + 1 is cut here, and its surplus digits are not compared with the
  // check digit.
  const QString kept = content.left(rule.keep);
  const int check = barcodeCheckOf(barcodeWeightedSum(kept, rule.threePosition));
  // A content with its own check digit is an article number as printed:
  // a wrong one is refused, never replaced by the right one in silence.
  if (content.size() == rule.keep + 1 && content.back().unicode() - u'0' != check) {
    if (!quiet) llog().d(QString::fromUtf8(rule.refusal));
    return {};
  }
  // The zeros go behind the digits, so they shift no position and add nothing to the sum; the
  // check digit taken before padding still holds. EAN-8 content 12345 has the sum 33 and becomes
  // 12345007.
  const QString result = kept.leftJustified(rule.keep, QLatin1Char('0')) + QString::number(check);
  if (!quiet)
    llog().d(QString::fromUtf8(rule.sumLabel) + QString::number(check) + QString::fromUtf8(rule.resultLabel) + result +
             QLatin1Char(' '));
  return result;
}

}  // namespace

const BarcodeTool& barcodeTool() {
  static const BarcodeTool tool;
  return tool;
}

platform::codes::LinearKind BarcodeTool::getBarcode(qint64 code) const {
  using platform::codes::LinearKind;
  switch (fromValue<BarcodeEncodingType>(code)) {
    case BarcodeEncodingType::code128: return LinearKind::code128;
    case BarcodeEncodingType::code39: return LinearKind::code39;
    case BarcodeEncodingType::code93: return LinearKind::code93;
    case BarcodeEncodingType::codeBar: return LinearKind::codabar;
    case BarcodeEncodingType::ean8: return LinearKind::ean8;
    case BarcodeEncodingType::ean13: return LinearKind::ean13;
    case BarcodeEncodingType::upca: return LinearKind::upca;
    case BarcodeEncodingType::upce: return LinearKind::upce;
    // The names differ: the stored itf25 type is drawn by the itf16 encoder.
    case BarcodeEncodingType::itf25: return LinearKind::itf16;
  }
  throw std::invalid_argument("Invalid value for BarcodeEncodingType: " + std::to_string(code));
}

platform::codes::LengthLimits BarcodeTool::limits(qint64 code) const {
  return platform::codes::linearLimits(getBarcode(code));
}

QString BarcodeTool::validContentFilter(qint64 code, const QString& content, bool quiet) const {
  const BarcodeEncodingType type = fromValue<BarcodeEncodingType>(code);
  // Resolved before the cleaning, so an unknown code throws whatever the content is.
  const platform::codes::LinearKind kind = getBarcode(code);
  QString text;
  switch (type) {
    case BarcodeEncodingType::ean8: text = validEAN8(content, quiet); break;
    case BarcodeEncodingType::ean13: text = validEAN13(content, quiet); break;
    case BarcodeEncodingType::upca: text = validUPCA(content, quiet); break;
    case BarcodeEncodingType::upce: text = validUPCE(content, quiet); break;
    case BarcodeEncodingType::code128: text = validCode128(content, quiet); break;
    // These have no cleaning of their own; the trial encoding below alone decides.
    case BarcodeEncodingType::code39:
    case BarcodeEncodingType::code93:
    case BarcodeEncodingType::codeBar:
    case BarcodeEncodingType::itf25: text = content; break;
  }
  // A cleaned text the encoder refuses draws nothing readable: it counts as
  // unacceptable, for the element, the panel and the spreadsheet check alike.
  if (!text.isEmpty() && !codes::cachedLinear(kind, text)->ok()) text.clear();
  if (!quiet) {
    const platform::codes::LengthLimits l = platform::codes::linearLimits(kind);
    llog().d(displayName(type) + QStringLiteral("  minLength: ") + QString::number(l.minLength) +
             QStringLiteral(", maxLength: ") + QString::number(l.maxLength) + QStringLiteral("   newContent:") + text);
  }
  return text;
}

QString BarcodeTool::validCode128(const QString& content, bool quiet) const {
  // Starting from false for an empty content sends it to the refusal below.
  bool ascii = !content.isEmpty();
  for (QChar c : content)
    if (c.unicode() > 0x7F) {
      ascii = false;
      break;
    }
  if (!ascii) {
    if (!quiet) llog().d(QStringLiteral("128 无效"));
    return {};
  }
  return content;
}

QString BarcodeTool::validEAN8(const QString& content, bool quiet) const {
  return barcodeCheckDigits(content, {7, 0, "EAN8  无效", "EAN8 sum :", "  newean8:"}, quiet);
}

QString BarcodeTool::validEAN13(const QString& content, bool quiet) const {
  return barcodeCheckDigits(content, {12, 1, "EAN13 无效", "EAN13 sum :", "  newean13:"}, quiet);
}

QString BarcodeTool::validUPCA(const QString& content, bool quiet) const {
  return barcodeCheckDigits(content, {11, 0, "UPC-A 无效", "UPC-A sum :", "  newupca:"}, quiet);
}

QString BarcodeTool::upceDataDigits(const QString& content) {
  if (!barcodeAllDigits(content)) return {};
  const QString kept = content.left(6);
  if (kept.size() == 6) return kept;
  // A shorter content keeps its own digit behind, padded in front to five.
  return kept.rightJustified(5, QLatin1Char('0')) + QString::number(barcodeCheckOf(barcodeWeightedSum(kept, 0)));
}

// Needs exactly six digits, since d[5] is read unchecked.
int BarcodeTool::upceCheckDigit(const QString& six) {
  // The UPC-A number with number system 0 that the six digits stand for.
  const QString d = six;
  QString a = QStringLiteral("0");
  // The last digit tells where the zeros were dropped; each branch restores eleven digits. 123451
  // becomes 01210000345 and 123453 becomes 01230000045. For 001236 the result is 00012300006, with
  // sum 28 and check digit 2.
  switch (d[5].unicode()) {
    case u'0':
    case u'1':
    case u'2': a += d.mid(0, 2) + d[5] + QStringLiteral("0000") + d.mid(2, 3); break;
    case u'3': a += d.mid(0, 3) + QStringLiteral("00000") + d.mid(3, 2); break;
    case u'4': a += d.mid(0, 4) + QStringLiteral("00000") + d[4]; break;
    default: a += d.mid(0, 5) + QStringLiteral("0000") + d[5]; break;
  }
  return barcodeCheckOf(barcodeWeightedSum(a, 0));
}

QString BarcodeTool::validUPCE(const QString& content, bool quiet) const {
  const QString six = upceDataDigits(content);
  if (six.isEmpty()) {
    if (!quiet) llog().d(QStringLiteral("UPC-E 无效"));
    return {};
  }
  const int check = upceCheckDigit(six);
  const QString result = QLatin1Char('0') + six + QString::number(check);
  if (!quiet)
    llog().d(QStringLiteral("UPC-E sum :") + QString::number(check) + QStringLiteral("  newupce:") + result +
             QLatin1Char(' '));
  return result;
}
