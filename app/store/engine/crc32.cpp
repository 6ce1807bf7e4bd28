#include "app/store/engine/crc32.h"

#include <zlib.h>

#include <climits>

namespace kesto {

// zlib's crc32 is the same reflected 0xEDB88320 register with the 0xFFFFFFFF
// preset and final XOR, and much faster than a byte-wise table.
quint32 Crc32::compute(const char* bytes, qint64 offset, qint64 length) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(bytes + offset);
  while (length > 0) {
    const uInt chunk = length > qint64(UINT_MAX / 2) ? UINT_MAX / 2 : uInt(length);
    crc = crc32(crc, p, chunk);
    p += chunk;
    length -= chunk;
  }
  return quint32(crc);
}

}  // namespace kesto
