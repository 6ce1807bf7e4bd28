/*
 * Opens a ZIP image held in memory and returns the contents of its entries. open hands the image
 * to libzip, then walks the central directory itself to note which entries use WinZip AES. read
 * takes the sizes from entry, applies the caller's cap and sends the noted entries to
 * readWinzipAes, which checks and decrypts the raw bytes; the rest go through libzip. The methods
 * share one State, whose aes list must follow the order of libzip's indexes.
 */
#include "platform/zip/zip_reader.h"

#include "platform/zip/winzip_aes.h"

#include <openssl/crypto.h>
#include <zip.h>
#include <zlib.h>

#include <array>
#include <vector>

namespace platform::zip {

namespace reader_detail {

// What the reader needs of one central-directory record for entries that it
// decrypts itself (libzip keeps the WinZip AES extra field to itself).
struct ZipReaderAesInfo {
  int vendorVersion = 0;  // 1 = AE-1, 2 = AE-2, 0 = not WinZip AES
  int strength = 0;
  int method = 0;  // the actual compression method
  quint64 localOffset = 0;
};

}  // namespace reader_detail
using reader_detail::ZipReaderAesInfo;

struct ZipReader::State {
  QByteArray image;  // libzip reads from this buffer; it must outlive `archive`
  QByteArray password;
  zip_t* archive = nullptr;
  std::vector<ZipReaderAesInfo> aes;  // by index; empty when the walk failed
  // This body runs before the members are destroyed, so libzip lets go of the image while its
  // bytes still exist.
  ~State() {
    if (archive) zip_discard(archive);
  }
};

namespace {

// Reads a little-endian number of up to 8 bytes from its highest byte down, so 34 12 gives 0x1234.
// It tests no bounds; callers first make sure that the bytes are there.
quint64 zipReaderGet(const QByteArray& b, qsizetype at, int bytes) {
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

bool zipReaderHas(const QByteArray& b, quint64 at, quint64 len) {
  // Subtracts rather than adds, because at + len could wrap with a 64-bit offset from the file. In
  // 100 bytes, at 90 allows a len of 10 but not 11.
  return at <= quint64(b.size()) && len <= quint64(b.size()) - at;
}

// Walks the central directory (ZIP64 included) and records the WinZip AES
// extra field and local header offset of every entry. Returns an empty list
// when the directory does not hold `expected` records it can read; the
// caller then leaves every entry to libzip.
std::vector<ZipReaderAesInfo> zipReaderWalkDirectory(const QByteArray& b, qint64 expected) {
  std::vector<ZipReaderAesInfo> out;
  const qsizetype eocd = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (eocd < 0 || !zipReaderHas(b, quint64(eocd), 22)) return {};
  quint64 count = zipReaderGet(b, eocd + 10, 2);
  quint64 at = zipReaderGet(b, eocd + 16, 4);
  // All-ones values point to ZIP64, whose 20-byte locator stands right before the end record.
  // Without a locator they are taken as they are, since 65535 is also a possible real count.
  if ((count == 0xFFFF || at == 0xFFFFFFFF) && eocd >= 20 && zipReaderGet(b, eocd - 20, 4) == 0x07064b50) {
    const quint64 rec = zipReaderGet(b, eocd - 20 + 8, 8);
    if (!zipReaderHas(b, rec, 56) || zipReaderGet(b, qsizetype(rec), 4) != 0x06064b50) return {};
    count = zipReaderGet(b, qsizetype(rec) + 32, 8);
    at = zipReaderGet(b, qsizetype(rec) + 48, 8);
  }
  // The list is looked up by libzip's index, so a different count could pair entries with the
  // wrong records.
  if (count != quint64(expected)) return {};
  for (quint64 i = 0; i < count; ++i) {
    if (!zipReaderHas(b, at, 46) || zipReaderGet(b, qsizetype(at), 4) != 0x02014b50) return {};
    const qsizetype rec = qsizetype(at);
    const quint64 nameLen = zipReaderGet(b, rec + 28, 2);
    const quint64 extraLen = zipReaderGet(b, rec + 30, 2);
    const quint64 commentLen = zipReaderGet(b, rec + 32, 2);
    if (!zipReaderHas(b, at + 46, nameLen + extraLen + commentLen)) return {};
    ZipReaderAesInfo info;
    info.localOffset = zipReaderGet(b, rec + 42, 4);
    // The ZIP64 field holds just the values whose 32-bit places are all ones, in the order size,
    // compressed size, offset. With both sizes there, the offset is 16 bytes in and len must be at
    // least 24.
    const bool bigUsize = zipReaderGet(b, rec + 24, 4) == 0xFFFFFFFF;
    const bool bigCsize = zipReaderGet(b, rec + 20, 4) == 0xFFFFFFFF;
    qsizetype x = rec + 46 + qsizetype(nameLen);
    const qsizetype xEnd = x + qsizetype(extraLen);
    while (x + 4 <= xEnd) {
      const quint64 id = zipReaderGet(b, x, 2);
      const quint64 len = zipReaderGet(b, x + 2, 2);
      if (x + 4 + qsizetype(len) > xEnd) break;
      // The seven data bytes are the version at x + 4, the letters AE at x + 6, the strength at x
      // + 8 and the method at x + 9.
      if (id == 0x9901 && len == 7 && b.mid(x + 6, 2) == "AE") {
        info.vendorVersion = int(zipReaderGet(b, x + 4, 2));
        info.strength = quint8(b[x + 8]);
        info.method = int(zipReaderGet(b, x + 9, 2));
      } else if (id == 0x0001 && info.localOffset == 0xFFFFFFFF) {
        const qsizetype skip = (bigUsize ? 8 : 0) + (bigCsize ? 8 : 0);
        if (qsizetype(len) >= skip + 8) info.localOffset = zipReaderGet(b, x + 4 + skip, 8);
      }
      x += 4 + qsizetype(len);
    }
    out.push_back(info);
    at += 46 + nameLen + extraLen + commentLen;
  }
  return out;
}

// libzip's error as a failure: its step and its words, the kind by its code.
Failure<ZipFailure> zipReaderError(const zip_error_t* err, const char* what, bool encrypted = false) {
  const int code = zip_error_code_zip(err);
  // A CRC error becomes an authentication failure for encrypted entries; for a plain one the kind
  // stays refused, as for codes not named below.
  ZipFailure kind = ZipFailure::refused;
  if (code == ZIP_ER_WRONGPASSWD)
    kind = ZipFailure::wrongPassword;
  else if (code == ZIP_ER_NOPASSWD)
    kind = ZipFailure::noPassword;
  else if (code == ZIP_ER_CRC && encrypted)
    kind = ZipFailure::authenticationDiffers;
  // zip_error_strerror wants a non-const error it may cache a text in.
  zip_error_t copy;
  zip_error_init(&copy);
  zip_error_set(&copy, code, zip_error_code_system(err));
  const QString words = QString::fromUtf8(zip_error_strerror(&copy));
  zip_error_fini(&copy);
  return failure(kind, {QString::fromLatin1(what), words});
}

struct ZipReaderFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Unpacks raw deflate data, hence the negative window bits: no zlib header or trailer is expected.
// limit is the declared size, tested before each append so that out cannot outgrow it.
ZipResult<QByteArray> zipReaderInflate(const QByteArray& in, quint64 limit) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
    return failure(ZipFailure::libraryFailed, {QStringLiteral("inflate setup")});
  QByteArray out;
  std::array<unsigned char, 64 * 1024> buf;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  zs.avail_in = uInt(in.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = buf.data();
    zs.avail_out = uInt(buf.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      return failure(ZipFailure::badDeflateData);
    }
    const qsizetype got = qsizetype(buf.size() - zs.avail_out);
    if (quint64(out.size()) + quint64(got) > limit) {
      inflateEnd(&zs);
      return failure(ZipFailure::longerThanDeclared);
    }
    out.append(reinterpret_cast<const char*>(buf.data()), got);
    if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
      inflateEnd(&zs);
      return failure(ZipFailure::deflateEndsEarly);
    }
  }
  inflateEnd(&zs);
  return out;
}

}  // namespace

ZipReader::ZipReader() : state_(std::make_unique<State>()) {}
ZipReader::~ZipReader() = default;
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;

ZipResult<ZipReader> ZipReader::open(QByteArray image, const QByteArray& password) {
  ZipReader reader;
  State& state = *reader.state_;
  state.image = std::move(image);
  state.password = password;
  // libzip takes an empty source for a new, empty archive; a file of no
  // bytes is not a ZIP file.
  if (state.image.isEmpty()) return failure(ZipFailure::noData);
  zip_error_t err;
  zip_error_init(&err);
  // The 0 leaves the buffer ours: libzip neither copies nor frees it.
  zip_source_t* src = zip_source_buffer_create(state.image.constData(), zip_uint64_t(state.image.size()), 0, &err);
  if (!src) {
    Failure<ZipFailure> why = zipReaderError(&err, "cannot open ZIP data");
    zip_error_fini(&err);
    return why;
  }
  state.archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!state.archive) {
    // zip_open_from_source takes over src only on success, so after a failure it must be freed
    // here.
    zip_source_free(src);
    Failure<ZipFailure> why = zipReaderError(&err, "cannot open ZIP file");
    zip_error_fini(&err);
    return why;
  }
  zip_error_fini(&err);
  if (!state.password.isEmpty() && zip_set_default_password(state.archive, state.password.constData()) != 0)
    return zipReaderError(zip_get_error(state.archive), "cannot set password");
  // Must follow the open, since count asks the opened archive.
  state.aes = zipReaderWalkDirectory(state.image, reader.count());
  return reader;
}

qint64 ZipReader::count() const { return qint64(zip_get_num_entries(state_->archive, 0)); }

ZipResult<ZipEntryInfo> ZipReader::entry(qint64 index) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (index < 0 || zip_stat_index(state_->archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS, &st) != 0)
    return zipReaderError(zip_get_error(state_->archive), "cannot read ZIP entry");
  ZipEntryInfo info;
  if (st.valid & ZIP_STAT_NAME) info.name = QString::fromUtf8(st.name);
  if (st.valid & ZIP_STAT_SIZE) info.size = st.size;
  if (st.valid & ZIP_STAT_COMP_SIZE) info.compressedSize = st.comp_size;
  info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  return info;
}

ZipResult<QByteArray> ZipReader::read(qint64 index, qint64 maxBytes) const {
  const ZipResult<ZipEntryInfo> listed = entry(index);
  if (!listed) return listed.failure();
  const ZipEntryInfo& info = *listed;
  if (info.size > quint64(maxBytes)) return failure(ZipFailure::overCap);
  if (size_t(index) < state_->aes.size() && state_->aes[size_t(index)].vendorVersion != 0)
    return readWinzipAes(index, info);
  std::unique_ptr<zip_file_t, ZipReaderFileClose> file(zip_fopen_index(state_->archive, zip_uint64_t(index), 0));
  if (!file) return zipReaderError(zip_get_error(state_->archive), "cannot open ZIP entry", info.encrypted);
  QByteArray out;
  out.reserve(qsizetype(info.size));
  std::array<char, 64 * 1024> buf;
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buf.data(), buf.size());
    if (n < 0) return zipReaderError(zip_file_get_error(file.get()), "cannot read ZIP entry", info.encrypted);
    if (n == 0) break;
    // A stream longer than the directory said is damage (or a bomb): stop
    // before it costs memory.
    if (quint64(out.size()) + quint64(n) > info.size) return failure(ZipFailure::longerThanDeclared);
    out.append(buf.data(), qsizetype(n));
  }
  if (quint64(out.size()) != info.size) return failure(ZipFailure::shorterThanDeclared);
  // Taken out of the unique_ptr so that the file is closed once, and here, where an error from
  // zip_fclose can still fail the read; the deleter drops that result.
  zip_file_t* raw = file.release();
  if (const int rc = zip_fclose(raw); rc != 0) {
    zip_error_t err;
    zip_error_init_with_code(&err, rc);
    Failure<ZipFailure> why = zipReaderError(&err, "cannot read ZIP entry", info.encrypted);
    zip_error_fini(&err);
    return why;
  }
  return out;
}

// WinZip AES entries are decrypted here from the raw entry data that the
// central directory points at: libzip 1.7 checks a CRC that AE-2 entries do
// not carry (entries of 20 bytes and more fail), and it stops reading at the
// end of the deflate stream without checking the authentication code.
ZipResult<QByteArray> ZipReader::readWinzipAes(qint64 index, const ZipEntryInfo& info) const {
  const ZipReaderAesInfo& aes = state_->aes[size_t(index)];
  const QByteArray& b = state_->image;
  const quint64 local = aes.localOffset;
  if (!zipReaderHas(b, local, 30) || zipReaderGet(b, qsizetype(local), 4) != 0x04034b50)
    return failure(ZipFailure::badLocalHeader);
  // The lengths come from the local header, whose extra field may differ in length from the
  // directory's. With local 1000, a name of 8 bytes and an extra field of 11, the data starts at
  // 1049.
  const quint64 start =
      local + 30 + zipReaderGet(b, qsizetype(local) + 26, 2) + zipReaderGet(b, qsizetype(local) + 28, 2);
  if (!zipReaderHas(b, start, info.compressedSize)) return failure(ZipFailure::dataOutOfBounds);
  const int keyBytes = winzip::keyBytesFor(aes.strength);
  const int saltBytes = winzip::saltBytesFor(aes.strength);
  if (keyBytes == 0) return failure(ZipFailure::unknownStrength);
  // The data is salt, verifier, encrypted content, code. For strength 3 that is 16 + 2 + 10 = 28
  // bytes around the content, so 128 bytes hold 100 of content.
  const quint64 overhead = quint64(saltBytes + winzip::kVerifierBytes + winzip::kAuthBytes);
  // Also keeps the unsigned subtraction for body below from wrapping.
  if (info.compressedSize < overhead) return failure(ZipFailure::tooShortForAes);
  if (state_->password.isEmpty()) return failure(ZipFailure::noPassword);

  const QByteArray raw = b.mid(qsizetype(start), qsizetype(info.compressedSize));
  const ZipResult<winzip::Keys> keys = winzip::deriveKeys(state_->password, raw.left(saltBytes), keyBytes);
  if (!keys) return keys.failure();
  // Two bytes let about one wrong password in 65536 through; the code check below then stops it.
  if (raw.mid(saltBytes, winzip::kVerifierBytes) != keys->verifier) return failure(ZipFailure::wrongPassword);
  QByteArray body = raw.mid(saltBytes + winzip::kVerifierBytes, qsizetype(info.compressedSize - overhead));
  // The code covers the encrypted bytes, so it must be computed before ctrXor changes body in
  // place. Altered data is thus refused before it is decrypted or inflated.
  const ZipResult<QByteArray> mac = winzip::authCode(keys->mac, body);
  if (!mac) return mac.failure();
  if (CRYPTO_memcmp(mac->constData(), raw.constData() + raw.size() - winzip::kAuthBytes, winzip::kAuthBytes) != 0)
    return failure(ZipFailure::authenticationDiffers);
  if (const auto plain = winzip::ctrXor(body, keys->aes); !plain) return plain.failure();

  QByteArray out;
  if (aes.method == 0) {
    out = std::move(body);
  } else if (aes.method == 8) {
    ZipResult<QByteArray> inflated = zipReaderInflate(body, info.size);
    if (!inflated) return inflated.failure();
    out = std::move(inflated).value();
  } else {
    return failure(ZipFailure::unsupportedMethod);
  }
  // For a stored entry this is the first test of the declared size; for a deflated one it catches
  // content that is too short.
  if (quint64(out.size()) != info.size) return failure(ZipFailure::sizeDiffers);
  if (aes.vendorVersion == 1) {  // AE-1 keeps the CRC of the plain data
    zip_stat_t st;
    // A CRC that libzip cannot supply counts as a different one.
    zip_stat_init(&st);
    if (zip_stat_index(state_->archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_CRC) ||
        st.crc != quint32(crc32_z(0, reinterpret_cast<const Bytef*>(out.constData()), size_t(out.size()))))
      return failure(ZipFailure::crcDiffers);
  }
  return out;
}

}  // namespace platform::zip
