#pragma once
// The WinZip AES entry scheme shared by our writer and by the reader's AE-2
// path: PBKDF2-HMAC-SHA1 (1000 rounds) key derivation, AES in WinZip's
// counter mode, HMAC-SHA1 authentication code. Internal to platform/zip.
#include "platform/zip/zip_failure.h"

#include <QByteArray>

namespace platform::zip::winzip {

constexpr int kIterations = 1000;
constexpr int kVerifierBytes = 2;
constexpr int kAuthBytes = 10;

// Strength 1, 2, 3: AES-128, -192, -256. 0 for an unknown strength.
int keyBytesFor(int strength);
int saltBytesFor(int strength);

struct Keys {
  QByteArray aes;       // keyBytes
  QByteArray mac;       // keyBytes
  QByteArray verifier;  // 2
};
// Each fails only when OpenSSL does (libraryFailed).
ZipResult<Keys> deriveKeys(const QByteArray& password, const QByteArray& salt, int keyBytes);

// Encrypts or decrypts in place (CTR is its own inverse). A key of another
// length than 16, 24 or 32 bytes is a programming error.
ZipResult<void> ctrXor(QByteArray& data, const QByteArray& aesKey);

// The first 10 bytes of HMAC-SHA1 over `data`.
ZipResult<QByteArray> authCode(const QByteArray& macKey, const QByteArray& data);

}  // namespace platform::zip::winzip
