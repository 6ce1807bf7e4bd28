#pragma once
// Writes a ZIP image in memory whose every entry is deflated and then
// encrypted after the WinZip AES scheme in its AE-1 form with 256-bit keys
// (CRC kept, PBKDF2-HMAC-SHA1 x1000, 16-byte salt, AES-CTR, 10-byte
// HMAC-SHA1 code). Headers say version 20, flags 0x0801 (encrypted, UTF-8
// name), method 99, which the backup files are known by; libzip's own writer
// uses AE-2 and other flags, hence this small writer.
#include "platform/zip/zip_failure.h"

#include <QByteArray>
#include <QDateTime>

namespace platform::zip {

class AesZipWriter {
 public:
  explicit AesZipWriter(QByteArray password);

  // Compresses and encrypts at once, so the caller need not keep `data`.
  // `name` is stored as given (UTF-8 bytes). A failed entry adds nothing.
  // Adding to a finished archive is a programming error.
  ZipResult<void> addFile(const QByteArray& name, const QByteArray& data, const QDateTime& modified);

  // Appends the central directory and returns the finished image; once.
  ZipResult<QByteArray> finish();

  int entryCount() const { return int(centralCount_); }

 private:
  QByteArray password_;
  QByteArray image_;
  QByteArray central_;
  quint32 centralCount_ = 0;
  bool finished_ = false;
};

}  // namespace platform::zip
