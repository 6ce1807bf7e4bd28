/*
 * Converts dates, big integers, durations, times of day and colours to and from their stored
 * bytes. Each adapter's read() must take the fields in the order and width its write() gave them.
 * Dates and durations are range-checked on reading, and a value outside the range throws.
 * ColorAdapter works through KestoColorAdapter, with KestoColor as the step between QColor and the
 * bytes, and also reads a colour packed into one integer.
 */
#include "app/store/engine/builtin_adapters.h"

#include "app/store/engine/binary_reader.h"
#include "app/store/engine/binary_writer.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QRegularExpression>

#include <limits>
#include <map>

namespace kesto {
namespace {
// The range of instants a date-time can hold: 100,000,000 days either side
// of the epoch.
constexpr qint64 kBaMaxMillis = 8640000000000000LL;

QDateTime baFromMillis(qint64 ms, Qt::TimeSpec spec) {
  if (ms > kBaMaxMillis || ms < -kBaMaxMillis)
    throw KestoRangeError(QStringLiteral("Time value out of range: %1").arg(ms));
  return QDateTime::fromMSecsSinceEpoch(ms, spec);
}
}  // namespace

QDateTime DateTimeWithTimezoneAdapter::read(BinaryReader& reader) const {
  const qint64 ms = reader.readInt();
  const bool utc = reader.readBool();
  return baFromMillis(ms, utc ? Qt::UTC : Qt::LocalTime);
}

// Only the instant and a UTC flag are kept, so a date-time in another zone or offset comes back as
// local time at the same instant.
void DateTimeWithTimezoneAdapter::write(BinaryWriter& writer, const QDateTime& value) const {
  writer.writeInt(value.toMSecsSinceEpoch());
  writer.writeBool(value.timeSpec() == Qt::UTC);
}

DateTimeWithoutTZ DateTimeAdapter::read(BinaryReader& reader) const {
  return DateTimeWithoutTZ(baFromMillis(reader.readInt(), Qt::LocalTime));
}

void DateTimeAdapter::write(BinaryWriter& writer, const DateTimeWithoutTZ& value) const {
  writer.writeInt(value.toMSecsSinceEpoch());
}

// Accepts surrounding white space and a sign, and drops leading zeros but keeps one digit: "-007"
// becomes -7, "000" becomes 0 and "-0" loses its sign.
KestoBigInt KestoBigInt::parse(const QString& text) {
  static const QRegularExpression decimal(QStringLiteral("^\\s*([+-]?)0*([0-9]+)\\s*$"));
  const QRegularExpressionMatch m = decimal.match(text);
  if (!m.hasMatch()) throw KestoFormatError(QStringLiteral("Could not parse BigInt: %1").arg(text));
  KestoBigInt result;
  QString digits = m.captured(2);
  if (digits.isEmpty()) digits = QStringLiteral("0");
  result.text_ = (m.captured(1) == u"-" && digits != u"0" ? QStringLiteral("-") : QString()) + digits;
  return result;
}

KestoBigInt BigIntAdapter::read(BinaryReader& reader) const {
  const int n = reader.readByte();
  return KestoBigInt::parse(reader.readString(n));
}

void BigIntAdapter::write(BinaryWriter& writer, const KestoBigInt& value) const {
  const QString& text = value.toString();
  // The length goes out as a single byte, and read() takes that many bytes back as the text.
  if (text.size() > 255) throw KestoError(QStringLiteral("A big integer can have at most 255 characters."));
  writer.writeByte(int(text.size()));
  writer.writeString(text, false);
}

KestoDuration DurationAdapter::read(BinaryReader& reader) const {
  const qint64 ms = reader.readInt();
  // The largest millisecond count that still fits 64 bits after being multiplied by 1,000.
  constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1000;
  if (ms > limit || ms < -limit) throw KestoRangeError(QStringLiteral("Duration out of range: %1 ms").arg(ms));
  return std::chrono::milliseconds(ms);
}

void DurationAdapter::write(BinaryWriter& writer, const KestoDuration& value) const {
  writer.writeInt(std::chrono::duration_cast<std::chrono::milliseconds>(value).count());
}

TimeOfDay TimeOfDayAdapter::read(BinaryReader& reader) const {
  const qint64 n = reader.readInt();
  // 9:05 is stored as 545, which gives 545 / 60 = 9 and 545 % 60 = 5. The second modulo keeps the
  // minute within 0 to 59 for a negative n: -5 gives 55.
  return TimeOfDay{int(n / 60), int(((n % 60) + 60) % 60)};
}

void TimeOfDayAdapter::write(BinaryWriter& writer, const TimeOfDay& value) const {
  writer.writeInt(qint64(value.hour) * 60 + value.minute);
}

// Fields may come in any order, and a repeated index keeps its last value. Indexes not used below
// are decoded too, since the reader has to get past their bytes.
KestoColor KestoColorAdapter::read(BinaryReader& reader) const {
  const int count = reader.readByte();
  std::map<int, KestoValue> fields;
  for (int i = 0; i < count; ++i) {
    const int index = reader.readByte();
    fields[index] = reader.read();
  }
  auto number = [&](int index) {
    auto it = fields.find(index);
    if (it == fields.end() || !it->second.isNumber())
      throw KestoTypeError(QStringLiteral("Colour field %1 is not a number.").arg(index));
    return it->second.toDouble();
  };
  KestoColor c;
  c.alpha = number(0);
  c.red = number(1);
  c.green = number(2);
  c.blue = number(3);
  auto space = fields.find(4);
  if (space == fields.end() || !space->second.isString())
    throw KestoTypeError(QStringLiteral("Colour field 4 is not a text."));
  c.colorSpace = space->second.text();
  return c;
}

void KestoColorAdapter::write(BinaryWriter& writer, const KestoColor& value) const {
  writer.writeByte(5);
  writer.writeByte(0);
  writer.write(value.alpha);
  writer.writeByte(1);
  writer.write(value.red);
  writer.writeByte(2);
  writer.write(value.green);
  writer.writeByte(3);
  writer.write(value.blue);
  writer.writeByte(4);
  writer.write(value.colorSpace);
}

KestoColor KestoColor::fromColor(const QColor& color) {
  KestoColor c;
  // Extended components can lie outside 0 to 1, which plain RGB cannot hold, so such a colour
  // keeps its form. Other forms, such as HSV, are converted to RGB.
  const bool extended = color.spec() == QColor::ExtendedRgb;
  const QColor rgb = extended ? color : color.toRgb();
  c.alpha = rgb.alphaF();
  c.red = rgb.redF();
  c.green = rgb.greenF();
  c.blue = rgb.blueF();
  c.colorSpace = extended ? QStringLiteral("extendedSRGB") : QStringLiteral("sRGB");
  return c;
}

QColor KestoColor::toColor() const {
  const auto f = [](double v) { return float(v); };
  if (colorSpace == u"sRGB") {
    QColor c = QColor::fromRgbF(f(red), f(green), f(blue), f(alpha));
    // fromRgbF() gives an extended colour when red, green or blue lies outside 0 to 1, and this
    // brings it back to plain RGB.
    return c.spec() == QColor::Rgb ? c : c.toRgb();
  }
  if (colorSpace == u"extendedSRGB") return QColor::fromRgbF(f(red), f(green), f(blue), f(alpha)).toExtendedRgb();
  if (colorSpace == u"displayP3") {
    // The toolkit's colours carry no colour space: a Display P3 colour comes
    // back as the same colour in extended sRGB.
    const QColorTransform toSrgb =
        QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
    return toSrgb.map(QColor::fromRgbF(f(red), f(green), f(blue), f(alpha)).toExtendedRgb()).toExtendedRgb();
  }
  throw KestoArgumentError(QStringLiteral("Unknown colour space: %1").arg(colorSpace));
}

QColor ColorAdapter::read(BinaryReader& reader) const {
  // Peeking leaves the byte for whichever form is read next. The field form starts with its count,
  // which write() sets to 5; a whole number below 2^32 held as a little-endian double starts with
  // a zero byte.
  const QByteArray next = reader.peekBytes(1);
  if (next.at(0) != 0) return _adapter.read(reader).toColor();
  const qint64 v = reader.readInt();
  // 0xFF336699 gives alpha 1, red 51 / 255 = 0.2, green 0.4 and blue 0.6.
  return KestoColor{double((v >> 24) & 255) / 255, double((v >> 16) & 255) / 255, double((v >> 8) & 255) / 255,
                    double(v & 255) / 255, QStringLiteral("sRGB")}
      .toColor();
}

void ColorAdapter::write(BinaryWriter& writer, const QColor& value) const {
  _adapter.write(writer, KestoColor::fromColor(value));
}

// The colour and time-of-day adapters are not among those added here.
void registerDefaultAdapters(TypeRegistryImpl& registry) {
  registry.registerAdapter<QDateTime>(std::make_shared<DateTimeWithTimezoneAdapter>(), true);
  registry.registerAdapter<DateTimeWithoutTZ>(std::make_shared<DateTimeAdapter>(), true);
  registry.registerAdapter<KestoBigInt>(std::make_shared<BigIntAdapter>(), true);
  registry.registerAdapter<KestoDuration>(std::make_shared<DurationAdapter>(), true);
}

}  // namespace kesto
