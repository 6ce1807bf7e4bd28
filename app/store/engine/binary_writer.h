#pragma once
// Encodes keys, values and whole frames into a growing byte buffer.
#include "app/store/engine/frame.h"
#include "app/store/engine/type_registry.h"

#include <QByteArray>

#include <algorithm>

namespace kesto {

class KestoListImpl;

// What record adapters see of a writer.
class BinaryWriter {
 public:
  virtual ~BinaryWriter() = default;
  virtual void writeByte(int byte) = 0;
  virtual void writeWord(int value) = 0;
  virtual void writeInt32(qint32 value) = 0;
  virtual void writeUint32(quint32 value) = 0;
  virtual void writeInt(qint64 value) = 0;
  virtual void writeDouble(double value) = 0;
  virtual void writeBool(bool value) = 0;
  virtual void writeString(const QString& value, bool writeByteCount = true) = 0;
  virtual void writeByteList(const QByteArray& bytes, bool writeLength = true) = 0;
  virtual void writeIntList(const QList<qint64>& list) = 0;
  virtual void writeDoubleList(const QList<double>& list) = 0;
  virtual void writeBoolList(const QList<bool>& list) = 0;
  virtual void writeStringList(const QStringList& list) = 0;
  virtual void writeList(const KestoValueList& list) = 0;
  virtual void writeMap(const KestoMap& map) = 0;
  virtual void writeKestoList(const KestoListImpl& list) = 0;
  // The value's stored type id, then its payload.
  virtual void write(const KestoValue& value) = 0;
};

class BinaryWriterImpl : public BinaryWriter {
 public:
  static constexpr qsizetype kInitialBufferSize = 4096;
  explicit BinaryWriterImpl(const TypeRegistry& registry);

  void writeByte(int byte) override;
  void writeWord(int value) override;
  void writeInt32(qint32 value) override;
  void writeUint32(quint32 value) override;
  void writeInt(qint64 value) override;
  void writeDouble(double value) override;
  void writeBool(bool value) override;
  void writeString(const QString& value, bool writeByteCount = true) override;
  void writeByteList(const QByteArray& bytes, bool writeLength = true) override;
  void writeIntList(const QList<qint64>& list) override;
  void writeDoubleList(const QList<double>& list) override;
  void writeBoolList(const QList<bool>& list) override;
  void writeStringList(const QStringList& list) override;
  void writeList(const KestoValueList& list) override;
  void writeMap(const KestoMap& map) override;
  void writeKestoList(const KestoListImpl& list) override;
  void write(const KestoValue& value) override;

  void writeKey(const KestoKey& key);
  // Fails for a key the format cannot hold (an integer outside 0 to
  // 4,294,967,295, a text of more than 255 UTF-8 bytes).
  static void checkKey(const KestoKey& key);
  // One whole frame; returns its length.
  qint64 writeFrame(const Frame& frame);
  QByteArray toBytes() const { return buffer_.left(offset_); }
  qsizetype size() const { return offset_; }
  // Drops what was written after the first size bytes.
  void truncate(qsizetype size) { offset_ = std::min(offset_, std::max<qsizetype>(0, size)); }
  qsizetype bufferSize() const { return buffer_.size(); }

 protected:
  void writeTypeId(int typeId);
  const TypeRegistry& registry() const { return registry_; }
  [[noreturn]] static void throwUnknownType(const KestoValue& value);

 private:
  void increaseBufferSize(qsizetype count);
  char* reserve(qsizetype count);

  const TypeRegistry& registry_;
  QByteArray buffer_;
  qsizetype offset_ = 0;
};

// The inspector form: records carry an enum flag and their byte count.
class RawObjectWriter : public BinaryWriterImpl {
 public:
  using BinaryWriterImpl::BinaryWriterImpl;
  void write(const KestoValue& value) override;
};

}  // namespace kesto
