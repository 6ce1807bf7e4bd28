/*
 * Seals and opens byte strings with AES-256-GCM and draws random bytes from OpenSSL. Sealing draws
 * a fresh nonce for each call, puts it in front of the ciphertext and appends the tag, so opening
 * needs just the key, the associated data and the blob. Sealing reports which step failed, while
 * opening gives the same empty optional whatever went wrong. The functions share no state of their
 * own.
 */
#include "platform/crypto/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace platform::crypto {

namespace {

struct AesGcmCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using AesGcmCtx = std::unique_ptr<EVP_CIPHER_CTX, AesGcmCtxFree>;

unsigned char* aesGcmBytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }
const unsigned char* aesGcmBytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

}  // namespace

QString failureText(const Failure<AesGcmFailure>& failure) {
  switch (failure.kind) {
    case AesGcmFailure::noRandomBytes: return QStringLiteral("no random bytes available");
    case AesGcmFailure::wrongKeySize: return QStringLiteral("AES-256-GCM needs a 32-byte key");
    case AesGcmFailure::sealingFailed: return QStringLiteral("AES-256-GCM sealing failed");
  }
  throw std::logic_error("unknown AES-GCM failure");
}

Result<QByteArray, AesGcmFailure> secureRandomBytes(int count) {
  QByteArray out(count, '\0');
  if (count > 0 && RAND_bytes(aesGcmBytes(out), count) != 1) return failure(AesGcmFailure::noRandomBytes);
  return out;
}

Result<QByteArray, AesGcmFailure> aes256GcmSeal(const QByteArray& key, const QByteArray& plain,
                                                const QByteArray& associated) {
  if (key.size() != kAesGcmKeyBytes) return failure(AesGcmFailure::wrongKeySize);
  const auto random = secureRandomBytes(kAesGcmNonceBytes);
  if (!random) return random.failure();
  const QByteArray& nonce = *random;
  AesGcmCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  QByteArray out = nonce;
  // A 5-byte text gives 12 + 5 + 16 = 33 bytes. The size must be final before body is taken, as a
  // later resize could move the buffer.
  out.resize(kAesGcmNonceBytes + plain.size() + kAesGcmTagBytes);
  unsigned char* body = aesGcmBytes(out) + kAesGcmNonceBytes;
  // Associated data goes in with a null output: it is authenticated but not stored, so the opener
  // must supply the same bytes. GCM adds no padding, so the tag starts right at body +
  // plain.size(); it can be read only after the final call.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, aesGcmBytes(key), aesGcmBytes(nonce)) != 1 ||
      (!associated.isEmpty() &&
       EVP_EncryptUpdate(ctx.get(), nullptr, &len, aesGcmBytes(associated), int(associated.size())) != 1) ||
      EVP_EncryptUpdate(ctx.get(), body, &len, aesGcmBytes(plain), int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), body + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagBytes, body + plain.size()) != 1)
    return failure(AesGcmFailure::sealingFailed);
  return out;
}

std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& sealed, const QByteArray& associated) {
  // The shortest blob accepted is 28 bytes; it has no ciphertext and, if its tag matches, opens to
  // an empty array, not to nullopt.
  if (key.size() != kAesGcmKeyBytes || sealed.size() < kAesGcmNonceBytes + kAesGcmTagBytes) return std::nullopt;
  const qsizetype bodySize = sealed.size() - kAesGcmNonceBytes - kAesGcmTagBytes;
  const unsigned char* nonce = aesGcmBytes(sealed);
  const unsigned char* body = nonce + kAesGcmNonceBytes;
  QByteArray tag = sealed.right(kAesGcmTagBytes);
  QByteArray plain(bodySize, '\0');
  AesGcmCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, aesGcmBytes(key), nonce) != 1 ||
      (!associated.isEmpty() &&
       EVP_DecryptUpdate(ctx.get(), nullptr, &len, aesGcmBytes(associated), int(associated.size())) != 1) ||
      EVP_DecryptUpdate(ctx.get(), aesGcmBytes(plain), &len, body, int(bodySize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagBytes, aesGcmBytes(tag)) != 1)
    return std::nullopt;
  // The tag is checked here; a mismatch leaves nothing to trust.
  if (EVP_DecryptFinal_ex(ctx.get(), aesGcmBytes(plain) + len, &len) != 1) return std::nullopt;
  // plain was filled before the tag was checked, so no path may return it earlier.
  return plain;
}

}  // namespace platform::crypto
