#pragma once
// CRC-32 of IEEE 802.3 (the ZIP and PNG one) over a run of bytes.
#include <QtGlobal>

namespace kesto {

struct Crc32 {
  static quint32 compute(const char* bytes, qint64 offset, qint64 length);
};

}  // namespace kesto
