#pragma once
// Small helpers shared by the store tests.
#include "app/store/engine/binary_reader.h"
#include "app/store/engine/binary_writer.h"
#include "app/store/engine/type_registry.h"

#include <QByteArray>
#include <QString>

namespace kesto {
// Readable QCOMPARE output.
inline char* toString(const KestoValue& v) { return qstrdup(qPrintable(v.toString())); }
inline char* toString(const KestoKey& k) { return qstrdup(qPrintable(k.toString())); }
}  // namespace kesto

namespace storetest {

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

inline QString spaced(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// A registry with the store's own adapters, as every store has.
class DefaultRegistry : public kesto::TypeRegistryImpl {
 public:
  DefaultRegistry() { registerDefaultAdapters(); }
};

inline QByteArray encodeValue(const kesto::TypeRegistry& registry, const kesto::KestoValue& value) {
  kesto::BinaryWriterImpl w(registry);
  w.write(value);
  return w.toBytes();
}

inline kesto::KestoValue decodeValue(const kesto::TypeRegistry& registry, const QByteArray& bytes) {
  kesto::BinaryReaderImpl r(bytes, &registry);
  return r.read();
}

inline QByteArray encodeFrame(const kesto::TypeRegistry& registry, const kesto::Frame& frame) {
  kesto::BinaryWriterImpl w(registry);
  w.writeFrame(frame);
  return w.toBytes();
}

}  // namespace storetest
