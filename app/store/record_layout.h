#pragma once
// How a record is laid out in a box file: a field-count byte, then for each
// field its number byte and its value in the engine's value encoding. One
// table per record kind lists the fields with their numbers and read rule;
// fields are written in number order, and reading and writing both follow
// that table, so they cannot drift apart. The table comes from the record's
// own field list (the fields given rec::boxField numbers there).
//
// Reading: a field that is absent or null keeps the record's own default,
// unless it is required. Numbers convert to the field's kind (integers are
// cut toward zero); any other kind is a decoding error (KestoTypeError), and
// so is a number that is not finite in an integer field. Unknown field
// numbers are ignored; a number given twice keeps its later value.
#include "app/model/record/record.h"
#include "app/store/engine/binary_reader.h"
#include "app/store/engine/binary_writer.h"
#include "app/store/engine/type_registry.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kesto {

enum class LayoutRule { defaulted, required };

// Where a value is being read, for the error text.
struct LayoutPlace {
  const char* record;
  int number;
  const char* field;
};

[[noreturn]] void layoutFail(const LayoutPlace& at, const QString& problem);
[[noreturn]] void layoutFailKind(const LayoutPlace& at, const char* expected, const KestoValue& found);

// ---- field values to stored values ----------------------------------------------
inline KestoValue layoutToValue(qint64 v) { return KestoValue(v); }
inline KestoValue layoutToValue(double v) { return KestoValue(v); }
inline KestoValue layoutToValue(bool v) { return KestoValue(v); }
inline KestoValue layoutToValue(const QString& v) { return KestoValue(v); }
inline KestoValue layoutToValue(const QStringList& v) { return KestoValue(v); }
inline KestoValue layoutToValue(const QList<qint64>& v) { return KestoValue(v); }
template <class T>
KestoValue layoutToValue(const std::optional<T>& v) {
  return v ? layoutToValue(*v) : KestoValue();
}
// A list of records: the engine's general list, each item a record value.
template <class R>
  requires requires { R::kRecordName; }
KestoValue layoutToValue(const QList<R>& list) {
  KestoValueList items;
  items.reserve(list.size());
  for (const R& item : list) items.append(KestoValue(item));
  return KestoValue(std::move(items));
}

// ---- stored values to field values (never called with null) -------------------------
void layoutFromValue(const KestoValue& v, qint64& out, const LayoutPlace& at);
void layoutFromValue(const KestoValue& v, double& out, const LayoutPlace& at);
void layoutFromValue(const KestoValue& v, bool& out, const LayoutPlace& at);
void layoutFromValue(const KestoValue& v, QString& out, const LayoutPlace& at);
void layoutFromValue(const KestoValue& v, QStringList& out, const LayoutPlace& at);
void layoutFromValue(const KestoValue& v, QList<qint64>& out, const LayoutPlace& at);
template <class T>
void layoutFromValue(const KestoValue& v, std::optional<T>& out, const LayoutPlace& at) {
  T value{};
  layoutFromValue(v, value, at);
  out = std::move(value);
}
template <class R>
  requires requires { R::kRecordName; }
void layoutFromValue(const KestoValue& v, QList<R>& out, const LayoutPlace& at) {
  const KestoValueList* items = v.getIf<KestoValueList>();
  if (!items) layoutFailKind(at, "a list", v);
  QList<R> list;
  list.reserve(items->size());
  for (const KestoValue& item : *items) {
    const R* record = item.getIf<R>();
    if (!record) layoutFailKind(at, R::kRecordName, item);
    list.append(*record);
  }
  out = std::move(list);
}

template <class R>
class RecordLayout {
 public:
  struct Field {
    int number;
    const char* name;
    LayoutRule rule;
    std::function<KestoValue(const R&)> get;
    std::function<void(R&, const KestoValue&, const LayoutPlace&)> set;
  };

  // Two fields under one number would read back into one: refused.
  explicit RecordLayout(std::vector<Field> fields) : fields_(std::move(fields)) {
    std::stable_sort(fields_.begin(), fields_.end(),
                     [](const Field& a, const Field& b) { return a.number < b.number; });
    const auto twin = std::adjacent_find(fields_.begin(), fields_.end(),
                                         [](const Field& a, const Field& b) { return a.number == b.number; });
    if (twin != fields_.end())
      throw std::logic_error(std::string(R::kRecordName) + ": box field number " + std::to_string(twin->number) +
                             " given twice");
  }

  const std::vector<Field>& fields() const { return fields_; }

  void write(BinaryWriter& writer, const R& record) const {
    writer.writeByte(int(fields_.size()));
    for (const Field& f : fields_) {
      writer.writeByte(f.number);
      writer.write(f.get(record));
    }
  }

  R read(BinaryReader& reader) const {
    const int count = reader.readByte();
    QHash<int, KestoValue> stored;
    for (int i = 0; i < count; ++i) {
      const int number = reader.readByte();
      stored.insert(number, reader.read());
    }
    R record{};
    for (const Field& f : fields_) {
      const LayoutPlace at{R::kRecordName, f.number, f.name};
      const auto it = stored.constFind(f.number);
      if (it == stored.constEnd() || it->isNull()) {
        if (f.rule == LayoutRule::required) layoutFail(at, QStringLiteral("is required"));
        continue;
      }
      f.set(record, *it, at);
    }
    return record;
  }

 private:
  std::vector<Field> fields_;
};

// A row of a layout table for a plain member.
template <class R, class T>
typename RecordLayout<R>::Field layoutField(int number, const char* name, T R::*member,
                                            LayoutRule rule = LayoutRule::defaulted) {
  return {number, name, rule, [member](const R& r) { return layoutToValue(r.*member); },
          [member](R& r, const KestoValue& v, const LayoutPlace& at) { layoutFromValue(v, r.*member, at); }};
}

// A text member kept in another form in the file (encode on write, decode
// on read).
template <class R>
typename RecordLayout<R>::Field layoutTextField(int number, const char* name, QString R::*member, LayoutRule rule,
                                                std::function<QString(const QString&)> encode,
                                                std::function<QString(const QString&)> decode) {
  return {number, name, rule, [member, encode](const R& r) { return KestoValue(encode(r.*member)); },
          [member, decode](R& r, const KestoValue& v, const LayoutPlace& at) {
            QString stored;
            layoutFromValue(v, stored, at);
            r.*member = decode(stored);
          }};
}

// Collects the numbered fields of a record's field list: expand the list
// with ZANTRO_BOX_LAYOUT_FIELD inside a function that declares
// `std::vector<RecordLayout<Record>::Field> fields` for `using Record = ...`.
// A field is required in the box when JSON requires it or it says
// rec::kBoxRequired.
template <unsigned Flags, class R, class T>
void addBoxField(std::vector<typename RecordLayout<R>::Field>& fields, T R::*member, const char* name) {
  if constexpr (rec::boxFieldOf(Flags) >= 0) {
    constexpr bool required = (Flags & (rec::kRequired | rec::kBoxRequired)) != 0;
    fields.push_back(
        layoutField<R>(rec::boxFieldOf(Flags), name, member, required ? LayoutRule::required : LayoutRule::defaulted));
  }
}
#define ZANTRO_BOX_LAYOUT_FIELD(T, name, key, def, flags) ::kesto::addBoxField<(flags)>(fields, &Record::name, key);

// Puts make(number, rule) in place of the table's field keyed `name`, for a
// field the box keeps in another form than the record's member.
template <class R, class Make>
void replaceBoxField(std::vector<typename RecordLayout<R>::Field>& fields, const char* name, Make make) {
  for (auto& f : fields)
    if (std::strcmp(f.name, name) == 0) {
      f = make(f.number, f.rule);
      return;
    }
  throw std::logic_error(std::string(R::kRecordName) + ": no box field " + name + " to replace");
}

// A record adapter that follows a layout table.
template <class R>
class RecordLayoutAdapter : public TypeAdapter<R> {
 public:
  RecordLayoutAdapter(int typeId, QString className, std::shared_ptr<const RecordLayout<R>> layout)
      : typeId_(typeId), className_(std::move(className)), layout_(std::move(layout)) {}
  int typeId() const override { return typeId_; }
  QString className() const override { return className_; }
  R read(BinaryReader& reader) const override { return layout_->read(reader); }
  void write(BinaryWriter& writer, const R& value) const override { layout_->write(writer, value); }
  const RecordLayout<R>& layout() const { return *layout_; }

 private:
  int typeId_;
  QString className_;
  std::shared_ptr<const RecordLayout<R>> layout_;
};

}  // namespace kesto
