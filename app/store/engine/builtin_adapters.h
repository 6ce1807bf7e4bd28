#pragma once
// The store's own adapters (date-times, big integers, durations) and the two
// registered at engine start (colour, time of day).
#include "app/store/engine/type_registry.h"

#include <QColor>
#include <QDateTime>

#include <chrono>

namespace kesto {

// A date-time read from the form without UTC flag: always local time.
struct DateTimeWithoutTZ : QDateTime {
  DateTimeWithoutTZ() = default;
  explicit DateTimeWithoutTZ(const QDateTime& dt) : QDateTime(dt.toLocalTime()) {}
  bool operator==(const DateTimeWithoutTZ& other) const {
    return static_cast<const QDateTime&>(*this) == static_cast<const QDateTime&>(other);
  }
};

template <>
struct KestoBases<DateTimeWithoutTZ> {
  using type = std::tuple<QDateTime>;
};

// An integer of any size, kept as its normalised decimal text.
class KestoBigInt {
 public:
  KestoBigInt() : text_(QStringLiteral("0")) {}
  explicit KestoBigInt(qint64 v) : text_(QString::number(v)) {}
  // A format error unless the text is a decimal integer.
  static KestoBigInt parse(const QString& text);
  const QString& toString() const { return text_; }
  bool operator==(const KestoBigInt& other) const = default;

 private:
  QString text_;
};

using KestoDuration = std::chrono::microseconds;

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  bool operator==(const TimeOfDay& other) const = default;
  QString toString() const { return QStringLiteral("TimeOfDay(%1:%2)").arg(hour).arg(minute, 2, 10, QChar(u'0')); }
};

// A storable copy of a colour.
struct KestoColor {
  double alpha = 1;
  double red = 0;
  double green = 0;
  double blue = 0;
  QString colorSpace = QStringLiteral("sRGB");

  static KestoColor fromColor(const QColor& color);
  // An argument error for a colour space other than the three stored names.
  QColor toColor() const;
  bool operator==(const KestoColor& other) const = default;
};

class DateTimeWithTimezoneAdapter final : public TypeAdapter<QDateTime> {
 public:
  int typeId() const override { return 18; }
  QDateTime read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const QDateTime& value) const override;
};

class DateTimeAdapter final : public TypeAdapter<DateTimeWithoutTZ> {
 public:
  int typeId() const override { return 16; }
  DateTimeWithoutTZ read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const DateTimeWithoutTZ& value) const override;
};

class BigIntAdapter final : public TypeAdapter<KestoBigInt> {
 public:
  int typeId() const override { return 17; }
  KestoBigInt read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const KestoBigInt& value) const override;
};

class DurationAdapter final : public TypeAdapter<KestoDuration> {
 public:
  int typeId() const override { return 20; }
  KestoDuration read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const KestoDuration& value) const override;
};

class TimeOfDayAdapter final : public TypeAdapter<TimeOfDay> {
 public:
  int typeId() const override { return 201; }
  TimeOfDay read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const TimeOfDay& value) const override;
};

class KestoColorAdapter final : public TypeAdapter<KestoColor> {
 public:
  int typeId() const override { return 200; }
  KestoColor read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const KestoColor& value) const override;
};

class ColorAdapter final : public TypeAdapter<QColor> {
 public:
  int typeId() const override { return 200; }
  QColor read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const QColor& value) const override;

 private:
  KestoColorAdapter _adapter;
};

template <>
struct KestoTypeName<QDateTime> {
  static QString name() { return QStringLiteral("DateTime"); }
};
template <>
struct KestoTypeName<DateTimeWithoutTZ> {
  static QString name() { return QStringLiteral("DateTimeWithoutTZ"); }
};
template <>
struct KestoTypeName<KestoBigInt> {
  static QString name() { return QStringLiteral("BigInt"); }
};
template <>
struct KestoTypeName<KestoDuration> {
  static QString name() { return QStringLiteral("Duration"); }
};
template <>
struct KestoTypeName<QColor> {
  static QString name() { return QStringLiteral("Color"); }
};
template <>
struct KestoTypeName<TimeOfDay> {
  static QString name() { return QStringLiteral("TimeOfDay"); }
};

// Puts the store's own date-time, big-integer and duration adapters into a
// registry (every store has them; the registry itself knows no adapter).
void registerDefaultAdapters(TypeRegistryImpl& registry);

}  // namespace kesto
