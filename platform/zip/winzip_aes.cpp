/*
 * Does the key and cipher work of WinZip AES entries with OpenSSL. To read an entry, the caller
 * takes the key and salt lengths from its strength, derives the keys, checks the code over the
 * encrypted bytes and then decrypts with ctrXor. The functions keep no state between calls, and an
 * OpenSSL failure comes back as libraryFailed with the step's name.
 */
#include "platform/zip/winzip_aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <memory>

namespace platform::zip::winzip {
namespace {
struct WinzipCipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
}  // namespace

// Strengths 1, 2 and 3 give 16, 24 and 32 bytes.
int keyBytesFor(int strength) { return strength >= 1 && strength <= 3 ? 8 + 8 * strength : 0; }
// Half the key length: 8, 12 or 16 bytes.
int saltBytesFor(int strength) { return strength >= 1 && strength <= 3 ? 4 + 4 * strength : 0; }

ZipResult<Keys> deriveKeys(const QByteArray& password, const QByteArray& salt, int keyBytes) {
  // One derivation yields all three parts in a row. For 32-byte keys it is 66 bytes: 0 to 31 for
  // AES, 32 to 63 for the code, 64 and 65 the verifier.
  QByteArray out(2 * keyBytes + kVerifierBytes, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), kIterations,
                             int(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
    return failure(ZipFailure::libraryFailed, {QStringLiteral("key derivation")});
  return Keys{out.left(keyBytes), out.mid(keyBytes, keyBytes), out.right(kVerifierBytes)};
}

// WinZip's counter is a 16-byte little-endian number starting at 1, which
// OpenSSL's big-endian CTR mode cannot express; so each counter block is
// enciphered with AES-ECB and XORed in here.
ZipResult<void> ctrXor(QByteArray& data, const QByteArray& aesKey) {
  const EVP_CIPHER* cipher = aesKey.size() == 16   ? EVP_aes_128_ecb()
                             : aesKey.size() == 24 ? EVP_aes_192_ecb()
                             : aesKey.size() == 32 ? EVP_aes_256_ecb()
                                                   : nullptr;
  if (!cipher) throw std::logic_error("unknown AES key length");
  std::unique_ptr<EVP_CIPHER_CTX, WinzipCipherFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(aesKey.constData()),
                         nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    return failure(ZipFailure::libraryFailed, {QStringLiteral("AES setup")});
  std::array<unsigned char, 16> counter{};
  std::array<unsigned char, 16> stream{};
  auto* p = reinterpret_cast<unsigned char*>(data.data());
  const qsizetype n = data.size();
  for (qsizetype at = 0; at < n; at += 16) {
    // Stepped before use, so the first block is enciphered from 1. The lowest byte comes first and
    // the carry moves on while a byte wraps to 0: FF 00 becomes 00 01.
    for (auto& byte : counter)
      if (++byte != 0) break;
    int outLen = 0;
    if (EVP_EncryptUpdate(ctx.get(), stream.data(), &outLen, counter.data(), 16) != 1 || outLen != 16)
      return failure(ZipFailure::libraryFailed, {QStringLiteral("AES")});
    // The last block may be short: with 20 bytes, the second round uses 4 bytes of the stream.
    const qsizetype m = std::min<qsizetype>(16, n - at);
    for (qsizetype i = 0; i < m; ++i) p[at + i] ^= stream[size_t(i)];
  }
  return {};
}

ZipResult<QByteArray> authCode(const QByteArray& macKey, const QByteArray& data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  if (!HMAC(EVP_sha1(), macKey.constData(), int(macKey.size()),
            reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), mac, &macLen))
    return failure(ZipFailure::libraryFailed, {QStringLiteral("authentication code")});
  return QByteArray(reinterpret_cast<const char*>(mac), kAuthBytes);
}

}  // namespace platform::zip::winzip
