#pragma once
// Reads a ZIP image held in memory through libzip: stored, deflated and
// WinZip AES (AE-1 and AE-2) entries. Nothing here touches the file system.
#include "platform/zip/zip_error.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::zip {

struct ZipEntryInfo {
  QString name;               // as stored, decoded to Unicode (UTF-8 or CP437)
  quint64 size = 0;           // declared uncompressed size
  quint64 compressedSize = 0;
  bool encrypted = false;
};

class ZipReader {
 public:
  // Throws ZipError when the image is no ZIP file or its directory is damaged.
  ZipReader(QByteArray image, const QByteArray& password);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  qint64 count() const;
  ZipEntryInfo entry(qint64 index) const;

  // The entry's whole content. Throws ZipError for a wrong password, a
  // damaged entry (CRC, authentication code, inconsistent size) or content
  // longer than `maxBytes`.
  QByteArray read(qint64 index, qint64 maxBytes) const;

 private:
  QByteArray readWinzipAes(qint64 index, const ZipEntryInfo& info) const;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::zip
