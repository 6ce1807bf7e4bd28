#include "app/store/engine/crc32.h"

#include <zlib.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kesto {
namespace {

// zlib's crc32 is the same reflected 0xEDB88320 register with the 0xFFFFFFFF
// preset and final XOR; it takes the final value and hands one back.
quint32 zlibCrc(quint32 crc, const unsigned char* p, std::size_t length) {
  while (length > 0) {
    const uInt chunk = length > std::size_t(UINT_MAX / 2) ? UINT_MAX / 2 : uInt(length);
    crc = quint32(crc32(crc, p, chunk));
    p += chunk;
    length -= chunk;
  }
  return crc;
}

#if defined(__x86_64__)
__m128i load(const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// A lane times x^(distance), folded onto the lane that distance further on.
__attribute__((target("pclmul"))) inline __m128i fold(__m128i lane, __m128i k, __m128i onto) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11)), onto);
}

// Carry-less multiplication folds 64 bytes a step into four 128-bit lanes,
// then the lanes into one, and a Barrett step reduces that to the 32-bit
// register. A box file is checked whole when it opens; zlib's table walk
// took a fifth of reading one. The constants are powers of x modulo the
// polynomial (bit-reflected): x^(4*128+32), x^(4*128-32), x^(128+32),
// x^(128-32), x^64, then the polynomial and floor(x^64 / polynomial).
// `reg` is the working register (inverted); `length` is a multiple of 16,
// at least 64.
__attribute__((target("pclmul"))) quint32 foldedCrc(quint32 reg, const unsigned char* p, std::size_t length) {
  const __m128i by4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i by1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i to32 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

  __m128i a = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(reg)));
  __m128i b = load(p + 16), c = load(p + 32), d = load(p + 48);
  p += 64;
  length -= 64;
  for (; length >= 64; p += 64, length -= 64) {
    a = fold(a, by4, load(p));
    b = fold(b, by4, load(p + 16));
    c = fold(c, by4, load(p + 32));
    d = fold(d, by4, load(p + 48));
  }
  a = fold(a, by1, b);
  a = fold(a, by1, c);
  a = fold(a, by1, d);
  for (; length >= 16; p += 16, length -= 16) a = fold(a, by1, load(p));

  // 128 bits to 64: the low half times x^(128-32) onto the high half.
  a = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, by1, 0x10));
  // 64 to 32 (kept in the high 32 bits of the low quadword).
  a = _mm_xor_si128(_mm_srli_si128(a, 4), _mm_clmulepi64_si128(_mm_and_si128(a, low32), to32, 0x00));
  // Barrett: q = (a mod x^32) * mu, then a - q * P.
  __m128i q = _mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10);
  q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), barrett, 0x00);
  a = _mm_xor_si128(a, q);
  return quint32(_mm_cvtsi128_si32(_mm_srli_si128(a, 4)));
}

bool hasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul");
  return has;
}
#endif

}  // namespace

quint32 Crc32::compute(const char* bytes, qint64 offset, qint64 length) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes + offset);
  std::size_t left = length > 0 ? std::size_t(length) : 0;
  quint32 crc = quint32(crc32(0L, Z_NULL, 0));
#if defined(__x86_64__)
  if (left >= 64 && hasCarrylessMultiply()) {
    const std::size_t folded = left & ~std::size_t(15);
    crc = ~foldedCrc(~crc, p, folded);
    p += folded;
    left -= folded;
  }
#endif
  return zlibCrc(crc, p, left);
}

}  // namespace kesto
