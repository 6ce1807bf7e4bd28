/*
 * Reads RSA keys from Base64 text, encrypts single PKCS #1 v1.5 blocks and signs messages with
 * SHA-256. Both key factories go through one reader, which wraps the text as PEM, lets OpenSSL
 * parse it and puts the result in a shared handle, so copies of a key use one OpenSSL object that
 * is freed with the last of them. Reading, encrypting and signing each empty the thread's OpenSSL
 * error queue before their first OpenSSL call, so the reason added to a failure is not left over
 * from earlier work.
 */
#include "platform/crypto/rsa.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace platform::crypto {

struct RsaKey::Handle {
  EVP_PKEY* pkey = nullptr;
  ~Handle() { EVP_PKEY_free(pkey); }
};

namespace {

// The oldest queued OpenSSL reason, for the error text; empties the queue so
// a later call does not report a stale reason.
QString rsaOpenSslReason() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return QStringLiteral("unknown OpenSSL error");
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  return QString::fromLatin1(buf);
}

// The reason goes last: after {kind} it is arg(1) in failureText, while a call without args leaves
// it as arg(0).
Failure<RsaFailure> rsaFail(RsaFailure kind, QStringList args = {}) {
  args << rsaOpenSslReason();
  return failure(kind, std::move(args));
}

// Never let OpenSSL ask a terminal for a pass phrase.
int rsaNoPassphrase(char*, int, int, void*) { return 0; }

// A character outside Latin-1 becomes '?', which is not Base64, so such a text fails in the PEM
// reader.
QByteArray rsaPemBlock(const char* label, const QString& base64) {
  QByteArray pem;
  pem += "-----BEGIN ";
  pem += label;
  pem += "-----\n";
  pem += base64.toLatin1();
  pem += "\n-----END ";
  pem += label;
  pem += "-----";
  return pem;
}

struct RsaBioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct RsaCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct RsaMdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Public keys read as SubjectPublicKeyInfo, private ones as PKCS #8.
RsaResult<std::shared_ptr<RsaKey::Handle>> rsaReadKey(const QString& base64, bool isPrivate) {
  ERR_clear_error();
  const QString kind = isPrivate ? QStringLiteral("private") : QStringLiteral("public");
  const QByteArray pem = rsaPemBlock(isPrivate ? "PRIVATE KEY" : "PUBLIC KEY", base64);
  // The BIO reads pem in place without copying it, so pem has to outlive bio.
  std::unique_ptr<BIO, RsaBioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
  if (!bio) return rsaFail(RsaFailure::keyNotRead, {kind});
  EVP_PKEY* pkey = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, rsaNoPassphrase, nullptr)
                             : PEM_read_bio_PUBKEY(bio.get(), nullptr, rsaNoPassphrase, nullptr);
  if (!pkey) return rsaFail(RsaFailure::invalidKey, {kind});
  // The handle takes ownership before the type check, so a key refused there is freed when handle
  // goes out of scope.
  auto handle = std::make_shared<RsaKey::Handle>();
  handle->pkey = pkey;
  if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) return failure(RsaFailure::notRsaKey, {kind});
  return handle;
}

}  // namespace

int RsaKey::modulusBytes() const { return key_ ? EVP_PKEY_get_size(key_->pkey) : 0; }

RsaResult<RsaKey> RsaKey::fromPublicKeyBase64(const QString& base64) {
  auto handle = rsaReadKey(base64, false);
  if (!handle) return handle.failure();
  RsaKey key;
  key.key_ = std::move(*handle);
  key.private_ = false;
  return key;
}

RsaResult<RsaKey> RsaKey::fromPrivateKeyBase64(const QString& base64) {
  auto handle = rsaReadKey(base64, true);
  if (!handle) return handle.failure();
  RsaKey key;
  key.key_ = std::move(*handle);
  key.private_ = true;
  return key;
}

QString failureText(const Failure<RsaFailure>& f) {
  switch (f.kind) {
    case RsaFailure::keyNotRead: return QStringLiteral("cannot read %1 key: %2").arg(f.arg(0), f.arg(1));
    case RsaFailure::invalidKey: return QStringLiteral("invalid %1 key: %2").arg(f.arg(0), f.arg(1));
    case RsaFailure::notRsaKey: return QStringLiteral("%1 key is not an RSA key").arg(f.arg(0));
    case RsaFailure::encryptionSetup: return QStringLiteral("RSA encryption setup failed: %1").arg(f.arg(0));
    case RsaFailure::encryptionFailed: return QStringLiteral("RSA encryption failed: %1").arg(f.arg(0));
    case RsaFailure::signingSetup: return QStringLiteral("RSA signing setup failed: %1").arg(f.arg(0));
    case RsaFailure::signingFailed: return QStringLiteral("RSA signing failed: %1").arg(f.arg(0));
  }
  throw std::logic_error("unknown RSA failure");
}

RsaResult<QByteArray> rsaEncryptPkcs1(const RsaKey& key, const QByteArray& block) {
  if (key.isNull()) throw std::logic_error("no RSA key");
  // The padding takes at least 11 bytes: a 2048-bit key has a 256-byte modulus and takes up to 245
  // bytes. The null check comes first because a null key has modulusBytes() 0, and even an empty
  // block would then be reported as too long.
  if (block.size() > key.modulusBytes() - RSA_PKCS1_PADDING_SIZE)
    throw std::logic_error("block too long for the RSA key");
  ERR_clear_error();
  std::unique_ptr<EVP_PKEY_CTX, RsaCtxFree> ctx(EVP_PKEY_CTX_new(key.key_->pkey, nullptr));
  // OpenSSL gives 0 or a negative number on failure (-2 for an unsupported operation), hence <= 0
  // rather than a test for zero.
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
    return rsaFail(RsaFailure::encryptionSetup);
  const auto* in = reinterpret_cast<const unsigned char*>(block.constData());
  size_t outLen = 0;
  // With a null output this call just stores the needed buffer size in outLen; the second call
  // encrypts and sets the actual length.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, size_t(block.size())) <= 0)
    return rsaFail(RsaFailure::encryptionFailed);
  QByteArray out(qsizetype(outLen), Qt::Uninitialized);
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in, size_t(block.size())) <= 0)
    return rsaFail(RsaFailure::encryptionFailed);
  out.resize(qsizetype(outLen));
  return out;
}

RsaResult<QByteArray> rsaSignSha256(const RsaKey& key, const QByteArray& message) {
  if (key.isNull() || !key.isPrivate()) throw std::logic_error("signing needs an RSA private key");
  ERR_clear_error();
  std::unique_ptr<EVP_MD_CTX, RsaMdCtxFree> md(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;  // owned by md
  // The init call fills pctx, so the padding can be set only after it.
  if (!md || EVP_DigestSignInit(md.get(), &pctx, EVP_sha256(), nullptr, key.key_->pkey) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0)
    return rsaFail(RsaFailure::signingSetup);
  const auto* in = reinterpret_cast<const unsigned char*>(message.constData());
  size_t sigLen = 0;
  // A null signature buffer asks for the size alone; the message is signed by the second call.
  if (EVP_DigestSign(md.get(), nullptr, &sigLen, in, size_t(message.size())) <= 0)
    return rsaFail(RsaFailure::signingFailed);
  QByteArray sig(qsizetype(sigLen), Qt::Uninitialized);
  if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &sigLen, in, size_t(message.size())) <= 0)
    return rsaFail(RsaFailure::signingFailed);
  sig.resize(qsizetype(sigLen));
  return sig;
}

}  // namespace platform::crypto
