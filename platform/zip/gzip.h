#pragma once
// gzip data (RFC 1952) unpacked in memory, with a cap on the unpacked size
// so a small hostile file cannot fill the memory.
#include <QByteArray>
#include <optional>

class QIODevice;

namespace platform::zip {

inline constexpr qint64 kGunzipMaxBytes = 256LL * 1024 * 1024;

// The unpacked bytes, or nothing when the data is no complete gzip stream
// or unpacks to more than maxBytes.
std::optional<QByteArray> gunzip(const QByteArray& data, qint64 maxBytes = kGunzipMaxBytes);

// Unpacks gzip data read from `in` into `out` one piece at a time, so that
// neither side is ever held whole; false when the data is no complete gzip
// stream, unpacks to more than maxBytes, or cannot be read or written.
bool gunzipStream(QIODevice& in, QIODevice& out, qint64 maxBytes = kGunzipMaxBytes);

// gzip data of the bytes (for tests and fixtures).
QByteArray gzip(const QByteArray& data);

}  // namespace platform::zip
