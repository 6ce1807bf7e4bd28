#pragma once
// AES-256-GCM sealing of small secrets at rest, over OpenSSL. A sealed blob
// is the 12-byte random nonce, the ciphertext and the 16-byte tag.
#include "platform/failure/result.h"

#include <QByteArray>
#include <optional>

namespace platform::crypto {

enum class AesGcmFailure {
  noRandomBytes,  // the system's random source gave none
  wrongKeySize,   // a key that is not 32 bytes (a key file of another size)
  sealingFailed,  // OpenSSL refused
};
QString failureText(const Failure<AesGcmFailure>& failure);

inline constexpr int kAesGcmKeyBytes = 32;
inline constexpr int kAesGcmNonceBytes = 12;
inline constexpr int kAesGcmTagBytes = 16;

// Bytes from the operating system's random source.
Result<QByteArray, AesGcmFailure> secureRandomBytes(int count);

// Fails for a key that is not 32 bytes, without random bytes for the nonce,
// or when OpenSSL fails.
Result<QByteArray, AesGcmFailure> aes256GcmSeal(const QByteArray& key, const QByteArray& plain,
                                                const QByteArray& associated);

// Nothing when the blob is too short, was sealed under another key or
// associated data, or was altered.
std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& sealed, const QByteArray& associated);

}  // namespace platform::crypto
