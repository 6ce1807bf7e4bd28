/*
 * Makes random identifiers and derives repeatable numbers from UUID texts. labelTagOf first turns
 * its text into a usable UUID, then uuidToInt converts the hex digits to decimal and folds parts
 * of that into a qint64.
 */
#include "app/core/identifiers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>
#include <stdexcept>
#include <vector>

namespace {

// Hex text to decimal text through base-10^9 limbs (least significant first).
QString identifiersHexToDecimal(const QString& hex) {
  if (hex.isEmpty()) throw std::invalid_argument("uuidToInt: empty number");
  constexpr quint32 kBase = 1000000000u;
  std::vector<quint32> limbs{0};
  for (const QChar c : hex) {
    const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    if (digit < 0) throw std::invalid_argument("uuidToInt: not a hexadecimal number");
    quint64 carry = quint64(digit);
    for (quint32& limb : limbs) {
      // At most 999999999 * 16 + 15, which needs 64 bits; the carry passed on is then at most 15.
      const quint64 v = quint64(limb) * 16u + carry;
      limb = quint32(v % kBase);
      carry = v / kBase;
    }
    while (carry) {
      limbs.push_back(quint32(carry % kBase));
      carry /= kBase;
    }
  }
  // The top limb is written bare and the lower ones padded to nine digits: limbs {5, 1} give
  // "1000000005".
  QString out = QString::number(limbs.back());
  for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it)
    out += QStringLiteral("%1").arg(*it, 9, 10, QLatin1Char('0'));
  return out;
}

}  // namespace

QString uuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString randomSHA1() {
  const qint64 t = QDateTime::currentMSecsSinceEpoch();
  const qint64 r = QRandomGenerator::global()->bounded(999999);  // 0 .. 999998
  const char low = char(quint8((t + r) & 0xff));
  // The digest of a single byte has just 256 possible values, so uniqueness rests on the UUID.
  const QByteArray m = QCryptographicHash::hash(QByteArray(1, low), QCryptographicHash::Md5).toHex();
  const QByteArray u = uuidV4().toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(u + m, QCryptographicHash::Sha1).toHex());
}

qint64 uuidToInt(const QString& uuid) {
  QString hex = uuid;
  hex.remove(QLatin1Char('-'));
  const QString dec = identifiersHexToDecimal(hex);
  if (dec.size() < 15) throw std::invalid_argument("uuidToInt: number too short");
  // The digit at index 10 is skipped: "123456789012345" gives 1234567890 + 2345 = 1234570235. The
  // last digit read has index 14, hence the minimum of 15.
  return dec.left(10).toLongLong() + dec.mid(11, 4).toLongLong();
}

qint64 labelTagOf(const QString& localUUID) {
  // Versions 1 to 5 set a nibble above bit 75: their decimal form is long
  // enough for uuidToInt. The nil UUID and other texts are not.
  const QUuid uuid = QUuid::fromString(localUUID);
  // The name-based UUID depends on the text alone, which keeps the number repeatable.
  const QUuid read =
      !uuid.isNull() && uuid.version() != QUuid::VerUnknown ? uuid : QUuid::createUuidV5(QUuid(), localUUID);
  return uuidToInt(read.toString(QUuid::WithoutBraces));
}
