/*
 * Turns values, keys and frames into little-endian bytes appended to one growing buffer. The basic
 * writes claim their room through reserve(), and the composite ones are built from them. write()
 * puts a type tag before the payload and is called again for the items of mixed lists and maps,
 * while records go to the adapter found in the registry, which writes back through the writer it
 * is given. RawObjectWriter overrides that virtual write(), so records nested at any depth get its
 * header as well.
 */
#include "app/store/engine/binary_writer.h"

#include "app/store/engine/crc32.h"
#include "app/store/engine/kesto_list.h"

#include <QtEndian>

#include <cstring>

namespace kesto {

BinaryWriterImpl::BinaryWriterImpl(const TypeRegistry& registry) : registry_(registry) {
  buffer_.resize(kInitialBufferSize);
}

// Grows to the first power of two that is at least twice the bytes needed, so appends seldom
// reallocate. With 4,090 bytes used and 10 more wanted, 2 * 4,100 = 8,200 gives a buffer of
// 16,384.
void BinaryWriterImpl::increaseBufferSize(qsizetype count) {
  qsizetype size = 1;
  const qsizetype wanted = 2 * (offset_ + count);
  while (size < wanted) size <<= 1;
  buffer_.resize(size);
}

// Claims count bytes and moves the write position past them before they are filled. The pointer
// holds only until the next reserve(), since growing may move the buffer.
char* BinaryWriterImpl::reserve(qsizetype count) {
  if (buffer_.size() - offset_ < count) increaseBufferSize(count);
  char* p = buffer_.data() + offset_;
  offset_ += count;
  return p;
}

void BinaryWriterImpl::writeByte(int byte) { *reserve(1) = char(byte & 0xFF); }

void BinaryWriterImpl::writeWord(int value) { qToLittleEndian<quint16>(quint16(value), reserve(2)); }

void BinaryWriterImpl::writeInt32(qint32 value) { qToLittleEndian<qint32>(value, reserve(4)); }

void BinaryWriterImpl::writeUint32(quint32 value) { qToLittleEndian<quint32>(value, reserve(4)); }

// Integers are stored as doubles, so they are exact up to 2^53 in magnitude and rounded to the
// nearest double beyond that.
void BinaryWriterImpl::writeInt(qint64 value) { writeDouble(double(value)); }

void BinaryWriterImpl::writeDouble(double value) {
  quint64 bits;
  std::memcpy(&bits, &value, 8);
  qToLittleEndian<quint64>(bits, reserve(8));
}

void BinaryWriterImpl::writeBool(bool value) { writeByte(value ? 1 : 0); }

void BinaryWriterImpl::writeString(const QString& value, bool writeByteCount) {
  const QByteArray utf8 = value.toUtf8();
  if (writeByteCount) writeUint32(quint32(utf8.size()));
  std::memcpy(reserve(utf8.size()), utf8.constData(), size_t(utf8.size()));
}

void BinaryWriterImpl::writeByteList(const QByteArray& bytes, bool writeLength) {
  if (writeLength) writeUint32(quint32(bytes.size()));
  std::memcpy(reserve(bytes.size()), bytes.constData(), size_t(bytes.size()));
}

void BinaryWriterImpl::writeIntList(const QList<qint64>& list) {
  writeUint32(quint32(list.size()));
  for (qint64 i : list) writeInt(i);
}

void BinaryWriterImpl::writeDoubleList(const QList<double>& list) {
  writeUint32(quint32(list.size()));
  for (double d : list) writeDouble(d);
}

void BinaryWriterImpl::writeBoolList(const QList<bool>& list) {
  writeUint32(quint32(list.size()));
  for (bool b : list) writeBool(b);
}

void BinaryWriterImpl::writeStringList(const QStringList& list) {
  writeUint32(quint32(list.size()));
  for (const QString& s : list) writeString(s);
}

void BinaryWriterImpl::writeList(const KestoValueList& list) {
  writeUint32(quint32(list.size()));
  for (const KestoValue& v : list) write(v);
}

void BinaryWriterImpl::writeMap(const KestoMap& map) {
  writeUint32(quint32(map.size()));
  for (const auto& [k, v] : map.entries()) {
    write(k);
    write(v);
  }
}

// Stores the key count, the name's length, the name at one byte per character and the keys, but
// not the objects themselves. The checks keep the length and each character within one byte.
void BinaryWriterImpl::writeKestoList(const KestoListImpl& list) {
  const QString& name = list.boxName();
  if (name.size() > 255)
    throw KestoError(QStringLiteral("The name of the box of an object list can have at most 255 characters."));
  for (QChar c : name)
    if (c.unicode() > 255)
      throw KestoError(QStringLiteral("The name of the box of an object list must use characters below 256."));
  writeUint32(quint32(list.keys().size()));
  writeByte(int(name.size()));
  char* p = reserve(name.size());
  for (QChar c : name) *p++ = char(c.unicode());
  for (const KestoKey& key : list.keys()) writeKey(key);
}

// An id above maxTypeId takes three bytes: the marker 21, then the id as a word. Others are the
// tag byte themselves.
void BinaryWriterImpl::writeTypeId(int typeId) {
  if (typeId > maxTypeId) {
    writeByte(21);
    writeWord(typeId);
  } else {
    writeByte(typeId);
  }
}

void BinaryWriterImpl::throwUnknownType(const KestoValue& value) {
  throw KestoError(
      QStringLiteral("Cannot write, unknown type: %1. Did you forget to register an adapter?").arg(value.typeName()));
}

// Stored bytes stay readable only while these tag numbers stay the same. Null is the tag alone,
// and a set has the payload layout of the matching list, so the tag is what separates them.
void BinaryWriterImpl::write(const KestoValue& value) {
  switch (value.kind()) {
    case KestoKind::Null: writeByte(0); return;
    case KestoKind::Int:
      writeByte(1);
      writeInt(value.toInt());
      return;
    case KestoKind::Double:
      writeByte(2);
      writeDouble(value.toDouble());
      return;
    case KestoKind::Bool:
      writeByte(3);
      writeBool(value.toBool());
      return;
    case KestoKind::String:
      writeByte(4);
      writeString(value.text());
      return;
    case KestoKind::ObjectList:
      writeByte(12);
      writeKestoList(value.as<KestoListImpl>());
      return;
    case KestoKind::Bytes:
      writeByte(5);
      writeByteList(value.as<QByteArray>());
      return;
    case KestoKind::IntList:
      writeByte(6);
      writeIntList(value.as<QList<qint64>>());
      return;
    case KestoKind::DoubleList:
      writeByte(7);
      writeDoubleList(value.as<QList<double>>());
      return;
    case KestoKind::BoolList:
      writeByte(8);
      writeBoolList(value.as<QList<bool>>());
      return;
    case KestoKind::StringList:
      writeByte(9);
      writeStringList(value.as<QStringList>());
      return;
    case KestoKind::List:
      writeByte(10);
      writeList(value.as<KestoValueList>());
      return;
    case KestoKind::IntSet:
      writeByte(13);
      writeIntList(value.as<KestoIntSet>().items());
      return;
    case KestoKind::DoubleSet:
      writeByte(14);
      writeDoubleList(value.as<KestoDoubleSet>().items());
      return;
    case KestoKind::StringSet:
      writeByte(15);
      writeStringList(value.as<KestoStringSet>().items());
      return;
    case KestoKind::Set:
      writeByte(19);
      writeList(value.as<KestoValueSet>().items());
      return;
    case KestoKind::Map:
      writeByte(11);
      writeMap(value.as<KestoMap>());
      return;
    case KestoKind::Object: break;
  }
  const ResolvedAdapter* resolved = registry_.findAdapterForValue(value);
  if (!resolved) throwUnknownType(value);
  writeTypeId(resolved->typeId);
  resolved->adapter->writeValue(*this, value);
}

void BinaryWriterImpl::checkKey(const KestoKey& key) {
  if (key.isInt()) {
    if (key.toInt() < 0 || key.toInt() > 0xFFFFFFFFLL)
      throw KestoError(QStringLiteral("Integer keys need to be in the range 0 - 0xFFFFFFFF."));
  } else if (key.text().toUtf8().size() > 255) {
    throw KestoError(QStringLiteral("Text keys can hold at most 255 UTF-8 bytes."));
  }
}

// A key is a kind byte, then four bytes for an integer, or a length byte and the UTF-8 bytes for a
// text.
void BinaryWriterImpl::writeKey(const KestoKey& key) {
  if (key.isInt()) {
    checkKey(key);
    writeByte(0);
    writeUint32(quint32(key.toInt()));
    return;
  }
  const QByteArray utf8 = key.text().toUtf8();
  if (utf8.size() > 255) throw KestoError(QStringLiteral("Text keys can hold at most 255 UTF-8 bytes."));
  writeByte(1);
  writeByte(int(utf8.size()));
  std::memcpy(reserve(utf8.size()), utf8.constData(), size_t(utf8.size()));
}

// The length counts the whole frame, its own four bytes and the CRC included: deleting integer key
// 7 gives 4 + 5 + 4 = 13. If the key or value throws, the bytes already written stay until
// truncate() drops them.
qint64 BinaryWriterImpl::writeFrame(const Frame& frame) {
  const qsizetype start = offset_;
  reserve(4);
  writeKey(frame.key);
  if (!frame.deleted) write(frame.value);
  const qint64 length = (offset_ - start) + 4;
  // Patched through the start offset because writing the value may have moved the buffer, and
  // before the CRC, which covers the length too.
  qToLittleEndian<quint32>(quint32(length), buffer_.data() + start);
  const quint32 crc = Crc32::compute(buffer_.constData(), start, offset_ - start);
  writeUint32(crc);
  return length;
}

void RawObjectWriter::write(const KestoValue& value) {
  if (value.kind() != KestoKind::Object) {
    BinaryWriterImpl::write(value);
    return;
  }
  const ResolvedAdapter* resolved = registry().findAdapterForValue(value);
  if (!resolved) throwUnknownType(value);
  // The payload goes to a separate writer first because its byte count has to precede it. That
  // writer is of this class too, so inner records carry the same header.
  RawObjectWriter inner(registry());
  resolved->adapter->writeValue(inner, value);
  const QByteArray bytes = inner.toBytes();
  writeTypeId(resolved->typeId);
  // Internal types get neither flag nor count, just the id and the payload.
  if (!TypeRegistryImpl::isInternalTypeId(resolved->typeId)) {
    writeByte(value.isEnum() ? 1 : 0);
    writeInt32(qint32(bytes.size()));
  }
  writeByteList(bytes, false);
}

}  // namespace kesto
