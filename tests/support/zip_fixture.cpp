/*
 * Builds encrypted archives through libzip and damages finished ones in memory. Writing goes to a
 * path, while the two edits work on a byte image the caller has loaded. Both edits first look the
 * entry up through the central directory, then change bytes at fixed header offsets or in the
 * packed data, so the image keeps its length.
 */
#include "support/zip_fixture.h"

#include <zip.h>
#include <optional>

namespace ztest {
namespace {
// Little-endian, built from the highest byte down: 50 4b 01 02 gives 0x02014b50. The quint8 cast
// keeps bytes from 0x80 up from sign-extending into the higher bits.
quint32 zipFixtureGet32(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}
quint16 zipFixtureGet16(const QByteArray& b, qsizetype at) { return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8)); }
void zipFixturePut32(QByteArray& b, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}
}  // namespace

bool writeLibzipAesArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries,
                           const QByteArray& password) {
  int err = 0;
  zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  bool ok = true;
  for (const auto& [name, data] : entries) {
    // Folder entries take no content and stay unencrypted; their data is ignored.
    if (name.endsWith('/')) {
      ok = ok && zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8) >= 0;
      continue;
    }
    // The final 0 leaves the buffer with `entries`. libzip reads it only in zip_close, so the list
    // must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
    const zip_int64_t idx = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      // zip_file_add takes over the source only when it succeeds, so a refused one is freed here.
      if (src) zip_source_free(src);
      ok = false;
      continue;
    }
    ok = ok && zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 0) == 0;
    ok = ok && zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, password.constData()) == 0;
  }
  if (!ok) {
    zip_discard(za);
    return false;
  }
  return zip_close(za) == 0;
}

namespace {
// The central directory record of the entry `name` and its local header:
// both offsets checked to lie in the image; nullopt when there is no such
// entry or the archive's directory is damaged.
struct ZipFixtureEntry {
  qsizetype central = 0;
  qsizetype local = 0;
};
std::optional<ZipFixtureEntry> zipFixtureFind(const QByteArray& image, const QByteArray& name) {
  // End of central directory: the last "PK\5\6" with room for its 22 bytes.
  const qsizetype eocd = image.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (eocd < 0 || eocd + 22 > image.size()) return std::nullopt;
  const quint16 count = zipFixtureGet16(image, eocd + 10);
  qsizetype at = qsizetype(zipFixtureGet32(image, eocd + 16));
  for (int i = 0; i < count; ++i) {
    if (at + 46 > image.size() || zipFixtureGet32(image, at) != 0x02014b50) return std::nullopt;
    const quint16 nameLen = zipFixtureGet16(image, at + 28);
    const quint16 extraLen = zipFixtureGet16(image, at + 30);
    const quint16 commentLen = zipFixtureGet16(image, at + 32);
    const qsizetype local = qsizetype(zipFixtureGet32(image, at + 42));
    if (image.mid(at + 46, nameLen) == name) {
      if (local + 30 > image.size() || zipFixtureGet32(image, local) != 0x04034b50) return std::nullopt;
      return ZipFixtureEntry{at, local};
    }
    // Records vary in length: with a 5-byte name, 11 extra bytes and no comment, the next starts
    // 62 bytes on.
    at += 46 + nameLen + extraLen + commentLen;
  }
  return std::nullopt;
}
}  // namespace

bool patchZipDeclaredSize(QByteArray& image, const QByteArray& name, quint32 size) {
  const auto entry = zipFixtureFind(image, name);
  if (!entry) return false;
  zipFixturePut32(image, entry->central + 24, size);
  zipFixturePut32(image, entry->local + 22, size);
  return true;
}

bool flipZipEntryDataByte(QByteArray& image, const QByteArray& name, qint64 offset) {
  const auto entry = zipFixtureFind(image, name);
  if (!entry) return false;
  const qint64 packed = zipFixtureGet32(image, entry->central + 20);
  if (offset < 0 || offset >= packed) return false;
  const qsizetype local = entry->local;
  // The lengths come from the local header because its extra field may differ in size from the
  // central one.
  const qsizetype data = local + 30 + zipFixtureGet16(image, local + 26) + zipFixtureGet16(image, local + 28);
  if (data + offset >= image.size()) return false;
  // XOR keeps the other seven bits, and a second call with the same offset restores the byte.
  image[data + offset] = char(image[data + offset] ^ 0x01);
  return true;
}

}  // namespace ztest
