/*
 * Builds an encrypted zip archive in memory. addFile() compresses, encrypts and authenticates one
 * file, then appends the entry to image_ and its directory record to central_; finish() puts the
 * directory behind the entries and hands the image over. The checks that can refuse an entry come
 * before the first byte is appended, so a failed addFile() leaves the archive as it was.
 */
#include "platform/zip/aes_zip_writer.h"

#include "platform/zip/winzip_aes.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <array>

namespace platform::zip {
namespace {

constexpr int kAesZipSaltBytes = 16;  // for 256-bit keys
constexpr int kAesZipKeyBytes = 32;
constexpr quint16 kAesZipVersionNeeded = 20;
constexpr quint16 kAesZipFlags = 0x0801;  // bit 0 encrypted, bit 11 UTF-8 name
// Marks the entry as AES-encrypted; the real compression method stands in the extra field.
constexpr quint16 kAesZipMethod = 99;
constexpr quint16 kAesZipDeflate = 8;
// The largest 32-bit value is itself the Zip64 marker, so sizes and offsets must stay below it.
constexpr quint64 kAesZipMax32 = 0xFFFFFFFFu;

// Low byte first, as zip stores its numbers: 0x9901 becomes 01 99.
void aesZipPut16(QByteArray& out, quint16 v) {
  out += char(v & 0xff);
  out += char(v >> 8);
}
void aesZipPut32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
}

// The 0x9901 extra field: vendor version 1 (AE-1), "AE", strength 3, deflate.
QByteArray aesZipExtraField() {
  QByteArray x;
  aesZipPut16(x, 0x9901);
  // Bytes that follow this field: version 2, vendor 2, strength 1, method 2.
  aesZipPut16(x, 7);
  aesZipPut16(x, 0x0001);
  x += "AE";
  x += char(3);
  aesZipPut16(x, kAesZipDeflate);
  return x;
}

ZipResult<QByteArray> aesZipDeflateRaw(const QByteArray& data) {
  z_stream zs{};
  // Negative window bits give a raw deflate stream without zlib's header and checksum, which is
  // what a zip entry holds.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return failure(ZipFailure::libraryFailed, {QStringLiteral("deflate setup")});
  QByteArray out;
  std::array<unsigned char, 64 * 1024> buf;
  const auto* src = reinterpret_cast<const unsigned char*>(data.constData());
  qsizetype left = data.size();
  int rc = Z_OK;
  do {
    // zlib counts input in 32 bits, so it gets at most 1 GiB a round: 2.5 GiB goes in as 1, 1 and
    // 0.5, and only the last round finishes the stream. Empty input still runs one round and gives
    // a valid empty stream.
    const uInt take = uInt(std::min<qsizetype>(left, 1 << 30));
    zs.next_in = const_cast<unsigned char*>(src);
    zs.avail_in = take;
    src += take;
    left -= take;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that more is pending, so deflate runs until it leaves room; by
    // then it has taken all the input of this round.
    do {
      zs.next_out = buf.data();
      zs.avail_out = uInt(buf.size());
      rc = deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        return failure(ZipFailure::libraryFailed, {QStringLiteral("deflate")});
      }
      out.append(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size() - zs.avail_out));
    } while (zs.avail_out == 0);
  } while (left > 0);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return failure(ZipFailure::deflateUnfinished);
  return out;
}

// Seconds are kept in steps of two: 13:45:30 gives 26624 + 1440 + 15 = 28079.
quint16 aesZipDosTime(const QDateTime& t) {
  const QTime tm = t.time();
  return quint16((tm.hour() << 11) | (tm.minute() << 5) | (tm.second() / 2));
}
// The year has seven bits counted from 1980: 5 March 2024 gives 22528 + 96 + 5 = 22629.
quint16 aesZipDosDate(const QDateTime& t) {
  const QDate d = t.date();
  return quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
}

}  // namespace

AesZipWriter::AesZipWriter(QByteArray password) : password_(std::move(password)) {}

ZipResult<void> AesZipWriter::addFile(const QByteArray& name, const QByteArray& data, const QDateTime& modified) {
  // Use after finish() is a caller's mistake and throws; faults of the data or the libraries come
  // back as failures.
  if (finished_) throw std::logic_error("archive already finished");
  if (name.isEmpty() || name.size() > 0xFFFF) return failure(ZipFailure::badNameLength);
  if (centralCount_ >= 0xFFFF) return failure(ZipFailure::tooManyEntries);

  // Taken over the plain data, before compression.
  const quint32 crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
  ZipResult<QByteArray> deflated = aesZipDeflateRaw(data);
  if (!deflated) return deflated.failure();
  QByteArray body = std::move(deflated).value();

  QByteArray salt(kAesZipSaltBytes, Qt::Uninitialized);
  // A fresh salt for each entry gives it keys of its own, though the password is the same.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
    return failure(ZipFailure::noRandomSalt);
  const ZipResult<winzip::Keys> derived = winzip::deriveKeys(password_, salt, kAesZipKeyBytes);
  if (!derived) return derived.failure();
  const winzip::Keys& keys = *derived;
  if (const auto encrypted = winzip::ctrXor(body, keys.aes); !encrypted) return encrypted.failure();
  // Computed after encryption, over the bytes as they are stored, so a reader can check them
  // before decrypting.
  const ZipResult<QByteArray> coded = winzip::authCode(keys.mac, body);
  if (!coded) return coded.failure();
  const QByteArray& mac = *coded;

  // Salt, verifier and authentication code are stored as part of the entry's data, so they count
  // towards its packed size.
  const quint64 packed = quint64(kAesZipSaltBytes + winzip::kVerifierBytes) + quint64(body.size()) + winzip::kAuthBytes;
  const quint64 offset = quint64(image_.size());
  if (quint64(data.size()) >= kAesZipMax32 || packed >= kAesZipMax32 || offset >= kAesZipMax32)
    return failure(ZipFailure::entryTooLarge);

  // A DOS date reaches from 1980 to 2107; an invalid time or one outside that becomes the start of
  // 1980.
  const QDateTime when = modified.isValid() && modified.date().year() >= 1980 && modified.date().year() <= 2107
                             ? modified.toLocalTime()
                             : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
  const QByteArray extra = aesZipExtraField();

  QByteArray local;
  aesZipPut32(local, 0x04034b50);
  aesZipPut16(local, kAesZipVersionNeeded);
  aesZipPut16(local, kAesZipFlags);
  aesZipPut16(local, kAesZipMethod);
  aesZipPut16(local, aesZipDosTime(when));
  aesZipPut16(local, aesZipDosDate(when));
  aesZipPut32(local, crc);
  aesZipPut32(local, quint32(packed));
  aesZipPut32(local, quint32(data.size()));
  aesZipPut16(local, quint16(name.size()));
  aesZipPut16(local, quint16(extra.size()));
  local += name;
  local += extra;
  image_ += local;
  image_ += salt;
  image_ += keys.verifier;
  image_ += body;
  image_ += mac;

  // The directory record repeats the values of the local header, and the two must agree.
  aesZipPut32(central_, 0x02014b50);
  aesZipPut16(central_, kAesZipVersionNeeded);  // made by: 2.0, MS-DOS attributes
  aesZipPut16(central_, kAesZipVersionNeeded);
  aesZipPut16(central_, kAesZipFlags);
  aesZipPut16(central_, kAesZipMethod);
  aesZipPut16(central_, aesZipDosTime(when));
  aesZipPut16(central_, aesZipDosDate(when));
  aesZipPut32(central_, crc);
  aesZipPut32(central_, quint32(packed));
  aesZipPut32(central_, quint32(data.size()));
  aesZipPut16(central_, quint16(name.size()));
  aesZipPut16(central_, quint16(extra.size()));
  aesZipPut16(central_, 0);  // comment
  aesZipPut16(central_, 0);  // disk
  aesZipPut16(central_, 0);  // internal attributes
  aesZipPut32(central_, 0);  // external attributes
  // Where the local header begins, taken before the entry was appended.
  aesZipPut32(central_, quint32(offset));
  central_ += name;
  central_ += extra;
  ++centralCount_;
  return {};
}

ZipResult<QByteArray> AesZipWriter::finish() {
  if (finished_) throw std::logic_error("archive already finished");
  const quint64 offset = quint64(image_.size());
  // A refusal here comes before anything is changed.
  if (offset >= kAesZipMax32 || quint64(central_.size()) >= kAesZipMax32) return failure(ZipFailure::archiveTooLarge);
  image_ += central_;
  aesZipPut32(image_, 0x06054b50);
  aesZipPut16(image_, 0);
  aesZipPut16(image_, 0);
  // Written twice: entries on this disk and entries in all, the same for an archive in one piece.
  aesZipPut16(image_, quint16(centralCount_));
  aesZipPut16(image_, quint16(centralCount_));
  aesZipPut32(image_, quint32(central_.size()));
  aesZipPut32(image_, quint32(offset));
  aesZipPut16(image_, 0);
  finished_ = true;
  // Cleared only now, since the end record needed its size.
  central_.clear();
  return std::move(image_);
}

}  // namespace platform::zip
