#pragma once
// The WinZip AES entry scheme shared by our writer and by the reader's AE-2
// path: PBKDF2-HMAC-SHA1 (1000 rounds) key derivation, AES in WinZip's
// counter mode, HMAC-SHA1 authentication code. Internal to platform/zip.
#include "platform/zip/zip_error.h"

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
Keys deriveKeys(const QByteArray& password, const QByteArray& salt, int keyBytes);

// Encrypts or decrypts in place (CTR is its own inverse).
void ctrXor(QByteArray& data, const QByteArray& aesKey);

// The first 10 bytes of HMAC-SHA1 over `data`.
QByteArray authCode(const QByteArray& macKey, const QByteArray& data);

}  // namespace platform::zip::winzip
