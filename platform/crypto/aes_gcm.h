#pragma once
// AES-256-GCM sealing of small secrets at rest, over OpenSSL. A sealed blob
// is the 12-byte random nonce, the ciphertext and the 16-byte tag.
#include <QByteArray>
#include <optional>
#include <stdexcept>

namespace platform::crypto {

class AesGcmError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kAesGcmKeyBytes = 32;
inline constexpr int kAesGcmNonceBytes = 12;
inline constexpr int kAesGcmTagBytes = 16;

// Bytes from the operating system's random source; throws AesGcmError.
QByteArray secureRandomBytes(int count);

// Throws AesGcmError for a key that is not 32 bytes or when OpenSSL fails.
QByteArray aes256GcmSeal(const QByteArray& key, const QByteArray& plain, const QByteArray& associated);

// Nothing when the blob is too short, was sealed under another key or
// associated data, or was altered.
std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& sealed,
                                        const QByteArray& associated);

}  // namespace platform::crypto
