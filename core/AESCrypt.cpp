/*
 * Enciphers and deciphers text for AESCrypt through the OpenSSL functions that LibCrypto provides,
 * using the foundation layer's Base64 and digest helpers. A single routine, run, does both
 * directions: it derives the key and the 16-byte IV, drives one cipher context through init,
 * update and final, and hands back the bytes. The public calls only convert between text and bytes
 * and between bytes and Base64 around it, and the calls without an IV pass an empty IV text.
 */
#include "core/AESCrypt.h"

#include <QStringDecoder>
#include <memory>

#include "platform/foundation/Digest.h"
#include "platform/foundation/LibCrypto.h"

namespace {

constexpr int kBlock = 16;

QByteArray ivBytes(const QString& iv) {
  // The IV text is cut or filled to one block: a 20-byte text keeps its first 16 bytes, and a
  // 3-byte text gets 13 zero bytes after it.
  QByteArray bytes = iv.toUtf8().left(kBlock);
  bytes.append(kBlock - bytes.size(), '\0');
  return bytes;
}

// Frees the context on every return path of run, including the early failures.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { lumo::libcrypto::functions().EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Runs AES-256-CBC with PKCS#7 padding; false when OpenSSL refuses (for
// deciphering: a wrong length or padding).
bool run(bool encrypt, const QByteArray& in, const QString& password, const QString& iv, QByteArray* out) {
  const auto& crypto = lumo::libcrypto::functions();
  const QByteArray key = lumo::sha256(password.toUtf8());
  const QByteArray ivb = ivBytes(iv);
  Ctx ctx(crypto.EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  const auto* v = reinterpret_cast<const unsigned char*>(ivb.constData());
  if (crypto.EVP_CipherInit_ex(ctx.get(), crypto.EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
  // With PKCS#7 the output is at most one block longer than the input: 16 bytes of text encipher
  // to 32, because a full padding block is added. Deciphering never grows.
  QByteArray buf(in.size() + kBlock, Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(buf.data());
  int n = 0;
  int total = 0;
  if (crypto.EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.constData()),
                              static_cast<int>(in.size())) != 1)
    return false;
  total = n;
  // Final writes after what update wrote. When deciphering it checks and strips the padding, so
  // padding that does not check out fails here.
  if (crypto.EVP_CipherFinal_ex(ctx.get(), o + total, &n) != 1) return false;
  total += n;
  // Cut to the bytes actually written.
  buf.resize(total);
  *out = buf;
  return true;
}

}  // namespace

QString AESCrypt::encrypt_password_initializationVector(const QString& text, const QString& password,
                                                        const QString& iv) {
  QByteArray cipher;
  if (!run(true, text.toUtf8(), password, iv, &cipher)) return QString();
  return lumo::base64Encode(cipher);
}

std::optional<QString> AESCrypt::dncrypt_password_initializationVector(const QString& base64, const QString& password,
                                                                       const QString& iv) {
  QByteArray cipher;
  // Input that is not Base64 fails before any cipher work.
  if (!lumo::base64Decode(base64, &cipher)) return std::nullopt;
  QByteArray plain;
  if (!run(false, cipher, password, iv, &plain)) return std::nullopt;
  // Keep a leading byte-order mark as a character: the text comes back as it went in.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(plain);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QString AESCrypt::encrypt_password(const QString& text, const QString& password) {
  return encrypt_password_initializationVector(text, password, QString());
}

std::optional<QString> AESCrypt::decrypt_password(const QString& base64, const QString& password) {
  return dncrypt_password_initializationVector(base64, password, QString());
}

QString AESCrypt::getSha1String(const QString& text) { return lumo::sha1Hex(text.toUtf8()); }
