#pragma once
// Decodes keys, values and frames from bytes held in memory.
#include "app/store/engine/frame.h"
#include "app/store/engine/type_registry.h"

#include <QByteArray>

namespace kesto {

class KestoListImpl;

// What record adapters see of a reader. Every read fails with the range
// error "Not enough bytes available." when it would pass the limit.
class BinaryReader {
 public:
  virtual ~BinaryReader() = default;
  virtual qint64 availableBytes() const = 0;
  virtual qint64 usedBytes() const = 0;
  virtual void skip(qint64 bytes) = 0;
  virtual int readByte() = 0;
  virtual int readWord() = 0;
  virtual qint32 readInt32() = 0;
  virtual quint32 readUint32() = 0;
  virtual qint64 readInt() = 0;
  virtual double readDouble() = 0;
  virtual bool readBool() = 0;
  virtual QString readString(std::optional<qint64> byteCount = std::nullopt) = 0;
  virtual QByteArray readByteList(std::optional<qint64> length = std::nullopt) = 0;
  virtual QList<qint64> readIntList() = 0;
  virtual QList<double> readDoubleList() = 0;
  virtual QList<bool> readBoolList() = 0;
  virtual QStringList readStringList() = 0;
  virtual KestoValueList readList() = 0;
  virtual KestoMap readMap() = 0;
  virtual KestoListImpl readKestoList() = 0;
  virtual KestoValue read() = 0;
  virtual KestoKey readKey() = 0;
  virtual QByteArray peekBytes(qint64 bytes) = 0;
};

class BinaryReaderImpl : public BinaryReader {
 public:
  // Deeper nesting than this is taken for a damaged value, not a stack to
  // exhaust.
  static constexpr int kMaxNesting = 256;

  // Raw bytes must outlive the reader; a QByteArray is kept by the reader.
  // The registry may be null for no adapters.
  BinaryReaderImpl(const char* data, qint64 length, const TypeRegistry* registry);
  BinaryReaderImpl(QByteArray bytes, const TypeRegistry* registry);

  qint64 availableBytes() const override { return limit_ - offset_; }
  qint64 usedBytes() const override { return offset_; }
  void skip(qint64 bytes) override;
  int readByte() override;
  int readWord() override;
  qint32 readInt32() override;
  quint32 readUint32() override;
  qint64 readInt() override;
  double readDouble() override;
  bool readBool() override;
  QString readString(std::optional<qint64> byteCount = std::nullopt) override;
  QByteArray readByteList(std::optional<qint64> length = std::nullopt) override;
  QList<qint64> readIntList() override;
  QList<double> readDoubleList() override;
  QList<bool> readBoolList() override;
  QStringList readStringList() override;
  KestoValueList readList() override;
  KestoMap readMap() override;
  KestoListImpl readKestoList() override;
  KestoValue read() override;
  KestoKey readKey() override;
  QByteArray peekBytes(qint64 bytes) override;

  // One frame at the read position, or null when the bytes there are not a
  // whole frame with a matching CRC.
  FramePtr readFrame(qint64 frameOffset = 0);

  void limitAvailableBytes(qint64 bytes);
  void resetLimit() { limit_ = length_; }
  // Moves the read position (and lifts any limit), for scanning past damage.
  void seek(qint64 offset) {
    limit_ = length_;
    offset_ = offset < 0 ? 0 : (offset > length_ ? length_ : offset);
  }
  // Whether a frame with a matching CRC starts at the offset; nothing is
  // decoded.
  bool frameChecksAt(qint64 offset) const;
  qint64 length() const { return length_; }

 private:
  void requireBytes(qint64 bytes) const;
  [[noreturn]] static void throwRange();
  QString decodeUtf8(const char* p, qint64 size) const;
  void checkCount(quint32 count, qint64 bytesEach) const;
  // A count, then that many items; each item takes at least bytesEach bytes,
  // so a damaged count fails before anything is reserved.
  template <class L, class ReadOne>
  L readCounted(qint64 bytesEach, ReadOne readOne) {
    const quint32 n = readUint32();
    checkCount(n, bytesEach);
    L list;
    list.reserve(n);
    for (quint32 i = 0; i < n; ++i) list.append(readOne());
    return list;
  }

  QByteArray keep_;
  const char* data_;
  qint64 length_;
  const TypeRegistry* registry_;
  qint64 offset_ = 0;
  qint64 limit_;
  int depth_ = 0;
};

}  // namespace kesto
