#pragma once
// Reads a ZIP image held in memory through libzip: stored, deflated and
// WinZip AES (AE-1 and AE-2) entries. Nothing here touches the file system.
#include "platform/zip/zip_failure.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::zip {

struct ZipEntryInfo {
  QString name;      // as stored, decoded to Unicode (UTF-8 or CP437)
  quint64 size = 0;  // declared uncompressed size
  quint64 compressedSize = 0;
  bool encrypted = false;
};

class ZipReader {
 public:
  // A reader of the image, or why the image is no ZIP file (or its
  // directory is damaged).
  static ZipResult<ZipReader> open(QByteArray image, const QByteArray& password);
  ~ZipReader();
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  qint64 count() const;
  ZipResult<ZipEntryInfo> entry(qint64 index) const;

  // The entry's whole content, or why not: a wrong or missing password, a
  // damaged entry (CRC, authentication code, inconsistent size) or a
  // declared size over `maxBytes`.
  ZipResult<QByteArray> read(qint64 index, qint64 maxBytes) const;

 private:
  ZipReader();
  ZipResult<QByteArray> readWinzipAes(qint64 index, const ZipEntryInfo& info) const;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::zip
