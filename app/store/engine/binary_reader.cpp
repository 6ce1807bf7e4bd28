/*
 * Decodes values, keys and whole frames from a little-endian byte buffer. The small readers check
 * the range against limit_ and then advance offset_; the larger ones are built from them, and
 * read() picks one by type id, calling itself for nested values. readFrame verifies the checksum
 * first and then narrows limit_ to the frame's body while its key and value are decoded. Position,
 * limit and nesting depth are state of the reader, so the order of calls decides what is read.
 */
#include "app/store/engine/binary_reader.h"

#include "app/store/engine/crc32.h"
#include "app/store/engine/kesto_list.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace kesto {

// Copies nothing: the caller's bytes must outlive the reader.
BinaryReaderImpl::BinaryReaderImpl(const char* data, qint64 length, const TypeRegistry* registry)
    : data_(data), length_(length), registry_(registry), limit_(length) {}

// data_ points into keep_, so keep_ has to be declared before data_ and length_: members are
// initialised in declaration order.
BinaryReaderImpl::BinaryReaderImpl(QByteArray bytes, const TypeRegistry* registry)
    : keep_(std::move(bytes)), data_(keep_.constData()), length_(keep_.size()), registry_(registry), limit_(length_) {}

void BinaryReaderImpl::throwRange() { throw KestoRangeError(kNotEnoughBytes); }

// Compares with limit_, not length_, so inside a frame a value cannot run into the checksum or the
// next frame.
void BinaryReaderImpl::requireBytes(qint64 bytes) const {
  if (bytes < 0 || offset_ + bytes > limit_) throwRange();
}

// Tests a stored count against the bytes left before it is used. The product is taken in 64 bits:
// 4294967295 entries of 8 bytes give 34359738360 instead of wrapping round.
void BinaryReaderImpl::checkCount(quint32 count, qint64 bytesEach) const { requireBytes(qint64(count) * bytesEach); }

void BinaryReaderImpl::skip(qint64 bytes) {
  requireBytes(bytes);
  offset_ += bytes;
}

int BinaryReaderImpl::readByte() {
  requireBytes(1);
  return quint8(data_[offset_++]);
}

int BinaryReaderImpl::readWord() {
  requireBytes(2);
  const int v = qFromLittleEndian<quint16>(data_ + offset_);
  offset_ += 2;
  return v;
}

qint32 BinaryReaderImpl::readInt32() {
  requireBytes(4);
  const qint32 v = qFromLittleEndian<qint32>(data_ + offset_);
  offset_ += 4;
  return v;
}

quint32 BinaryReaderImpl::readUint32() {
  requireBytes(4);
  const quint32 v = qFromLittleEndian<quint32>(data_ + offset_);
  offset_ += 4;
  return v;
}

double BinaryReaderImpl::readDouble() {
  requireBytes(8);
  const quint64 bits = qFromLittleEndian<quint64>(data_ + offset_);
  offset_ += 8;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

namespace {
// Integers are stored as doubles, so whole numbers are exact only up to 2^53. A fraction is cut
// towards zero: -2.7 gives -2.
qint64 brTruncate(double d) {
  if (!std::isfinite(d)) throw KestoUnsupportedError(QStringLiteral("Infinity or NaN toInt"));
  // Reals beyond the integer range saturate instead of overflowing.
  if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return qint64(d);
}
}  // namespace

qint64 BinaryReaderImpl::readInt() { return brTruncate(readDouble()); }

bool BinaryReaderImpl::readBool() { return readByte() != 0; }

QString BinaryReaderImpl::decodeUtf8(const char* p, qint64 size) const {
  // Most stored text is ASCII: tested eight bytes at a time, it is widened
  // without the decoder.
  quint64 high = 0;
  qint64 i = 0;
  for (; i + 8 <= size; i += 8) {
    quint64 word;
    std::memcpy(&word, p + i, 8);
    high |= word;
  }
  // The last 0 to 7 bytes land in the lowest byte of high, which the same mask covers.
  for (; i < size; ++i) high |= quint8(p[i]);
  // ASCII bytes mean the same in Latin-1, so this conversion is exact. An "é" (C3 A9) sets a top
  // bit and goes to the decoder.
  if (!(high & 0x8080808080808080ull)) return QString::fromLatin1(p, qsizetype(size));
  // ConvertInitialBom keeps a leading byte order mark as a character, where the decoder would
  // otherwise drop it.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString s = decoder.decode(QByteArrayView(p, qsizetype(size)));
  if (decoder.hasError()) throw KestoFormatError(QStringLiteral("Invalid UTF-8 byte sequence."));
  return s;
}

// A given byteCount means that no length prefix is read; readKey uses this after reading its own
// one-byte length. The count is in bytes, not characters.
QString BinaryReaderImpl::readString(std::optional<qint64> byteCount) {
  const qint64 count = byteCount ? *byteCount : qint64(readUint32());
  requireBytes(count);
  QString s = decodeUtf8(data_ + offset_, count);
  offset_ += count;
  return s;
}

QByteArray BinaryReaderImpl::readByteList(std::optional<qint64> length) {
  const qint64 count = length ? *length : qint64(readUint32());
  requireBytes(count);
  QByteArray bytes(data_ + offset_, qsizetype(count));
  offset_ += count;
  return bytes;
}

QList<qint64> BinaryReaderImpl::readIntList() {
  return readCounted<QList<qint64>>(8, [this] { return readInt(); });
}

QList<double> BinaryReaderImpl::readDoubleList() {
  return readCounted<QList<double>>(8, [this] { return readDouble(); });
}

QList<bool> BinaryReaderImpl::readBoolList() {
  return readCounted<QList<bool>>(1, [this] { return readBool(); });
}

// 4 is the least a string can take: an empty one is just its length prefix.
QStringList BinaryReaderImpl::readStringList() {
  return readCounted<QStringList>(4, [this] { return readString(); });
}

KestoValueList BinaryReaderImpl::readList() {
  return readCounted<KestoValueList>(1, [this] { return read(); });
}

KestoMap BinaryReaderImpl::readMap() {
  const quint32 n = readUint32();
  // Key and value each take at least a type id byte, hence 2: a count of 1000 with 1999 bytes left
  // throws before the loop.
  checkCount(n, 2);
  KestoMap map;
  for (quint32 i = 0; i < n; ++i) {
    // Key and value are read in separate statements because the order in which call arguments are
    // evaluated is not fixed.
    KestoValue key = read();
    KestoValue value = read();
    map.insert(key, value);
  }
  return map;
}

KestoListImpl BinaryReaderImpl::readKestoList() {
  const quint32 n = readUint32();
  const int nameLength = readByte();
  requireBytes(nameLength);
  const QString name = QString::fromLatin1(data_ + offset_, nameLength);
  offset_ += nameLength;
  // The shortest key is an empty string key: its kind byte and a length byte.
  checkCount(n, 2);
  QList<KestoKey> keys;
  keys.reserve(n);
  for (quint32 i = 0; i < n; ++i) keys.append(readKey());
  // The cast gives null when there is no registry or when it is not also a KestoListBoxes.
  return KestoListImpl(name, keys, dynamic_cast<const KestoListBoxes*>(registry_));
}

KestoValue BinaryReaderImpl::read() {
  // Counts nested read() calls, including those made through lists, maps and adapters, so damaged
  // bytes cannot exhaust the stack.
  struct Depth {
    int& d;
    explicit Depth(int& depth) : d(depth) {
      if (++d > kMaxNesting) {
        // The destructor does not run when the constructor throws, so the count is taken back
        // here.
        --d;
        throw KestoError(QStringLiteral("Value nesting is too deep. Frame might be corrupted."));
      }
    }
    ~Depth() { --d; }
  } depth(depth_);

  int typeId = readByte();
  // Id 21 announces a two-byte id: the bytes 21, 44, 1 give 44 + 256 = 300.
  if (typeId == 21) typeId = readWord();
  switch (typeId) {
    case 0: return {};
    case 1: return readInt();
    case 2: return readDouble();
    case 3: return readBool();
    case 4: return readString();
    case 5: return readByteList();
    case 6: return readIntList();
    case 7: return readDoubleList();
    case 8: return readBoolList();
    case 9: return readStringList();
    case 10: return readList();
    case 11: return readMap();
    case 12: return readKestoList();
    case 13: {
      KestoIntSet set;
      for (qint64 i : readIntList()) set.insert(i);
      return set;
    }
    case 14: {
      KestoDoubleSet set;
      for (double d : readDoubleList()) set.insert(d);
      return set;
    }
    case 15: {
      KestoStringSet set;
      for (const QString& s : readStringList()) set.insert(s);
      return set;
    }
    case 19: {
      KestoValueSet set;
      for (const KestoValue& v : readList()) set.insert(v);
      return set;
    }
    default: break;
  }
  // Adapters are asked only for ids the switch does not handle. Without a registry every such id
  // is unknown.
  const ResolvedAdapter* resolved = registry_ ? registry_->findAdapterForTypeId(typeId) : nullptr;
  if (!resolved) {
    throw KestoError(
        QStringLiteral("Cannot read, unknown typeId: %1. Did you forget to register an adapter?\n\n"
                       "If this type id never existed in the application, the box is damaged and cannot be "
                       "repaired automatically. That happens when several users of the store write one box "
                       "without a shared way of access.")
            .arg(typeId));
  }
  // The adapter reads from this same reader, so the frame's limit and the nesting count hold for
  // it too.
  return resolved->adapter->readValue(*this);
}

// Kind 0 is a four-byte unsigned number; kind 1 is a string with a one-byte length, so at most 255
// bytes. The bytes 1, 2, 'a', 'b' give "ab".
KestoKey BinaryReaderImpl::readKey() {
  const int kind = readByte();
  if (kind == 0) return KestoKey(qint64(readUint32()));
  if (kind == 1) {
    const int n = readByte();
    return KestoKey(readString(n));
  }
  throw KestoError(QStringLiteral("Unsupported key type. Frame might be corrupted."));
}

QByteArray BinaryReaderImpl::peekBytes(qint64 bytes) {
  requireBytes(bytes);
  return QByteArray(data_ + offset_, qsizetype(bytes));
}

// Checked against the present limit, so it can only narrow the range; resetLimit has to follow
// before reading beyond it.
void BinaryReaderImpl::limitAvailableBytes(qint64 bytes) {
  requireBytes(bytes);
  limit_ = offset_ + bytes;
}

// Tells whether a valid frame starts at the offset, leaving the reader's position alone and
// measuring against the whole buffer. The minimum of 10 is a four-byte length, a two-byte empty
// string key and a four-byte checksum. The cheap tests come before the checksum.
bool BinaryReaderImpl::frameChecksAt(qint64 offset) const {
  if (offset < 0 || length_ - offset < 10) return false;
  const qint64 length = qFromLittleEndian<quint32>(data_ + offset);
  // Every frame holds at least a key: its kind byte is 0 or 1.
  if (length < 10 || length > length_ - offset) return false;
  const quint8 keyKind = quint8(data_[offset + 4]);
  if (keyKind > 1) return false;
  return Crc32::compute(data_, offset, length - 4) == qFromLittleEndian<quint32>(data_ + offset + length - 4);
}

// Returns null for a cut-off frame or a wrong checksum, and offset_ may then already be past the
// length field. Once the checksum matches, content that cannot be decoded throws instead.
FramePtr BinaryReaderImpl::readFrame(qint64 frameOffset) {
  const qint64 start = offset_;
  if (availableBytes() < 4) return nullptr;
  const qint64 length = readUint32();
  if (length < 8 || availableBytes() < length - 4) return nullptr;
  // The checksum covers the length field and the body, everything but its own last four bytes.
  const quint32 computed = Crc32::compute(data_, start, length - 4);
  const quint32 stored = qFromLittleEndian<quint32>(data_ + start + length - 4);
  if (computed != stored) return nullptr;
  // Takes off the length already read and the checksum: a frame of 30 bytes leaves a body of 22.
  limitAvailableBytes(length - 8);
  KestoKey key = readKey();
  FramePtr frame;
  // A frame with nothing after its key records a deletion.
  if (availableBytes() == 0)
    frame = std::make_shared<Frame>(Frame::deletion(std::move(key)));
  else
    frame = std::make_shared<Frame>(std::move(key), read());
  frame->length = length;
  frame->offset = frameOffset;
  // Moves to the end of the body even if the value used fewer bytes. The limit must be reset
  // before skip(4), which would otherwise throw at the checksum.
  offset_ = limit_;
  resetLimit();
  skip(4);
  return frame;
}

}  // namespace kesto
