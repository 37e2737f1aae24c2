/*
 * Computes MD5, SHA-1 and SHA-256 through function pointers from the libcrypto table, and encodes
 * and strictly decodes Base64 with Qt. One template runs the init, update and final steps over the
 * whole input in a single pass and copies out the fixed-size result.
 */
#include "platform/foundation/Digest.h"

#include "platform/foundation/LibCrypto.h"

namespace lumo {

namespace {
template <typename Ctx, int Size>
QByteArray digest(int (*init)(Ctx*), int (*update)(Ctx*, const void*, size_t), int (*final)(unsigned char*, Ctx*),
                  const QByteArray& data) {
  Ctx ctx;
  // Size is the digest length: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256.
  unsigned char out[Size];
  init(&ctx);
  update(&ctx, data.constData(), static_cast<size_t>(data.size()));
  final(out, &ctx);
  return QByteArray(reinterpret_cast<const char*>(out), Size);
}
}  // namespace

QByteArray md5(const QByteArray& data) {
  const auto& c = libcrypto::functions();
  return digest<MD5_CTX, MD5_DIGEST_LENGTH>(c.MD5_Init, c.MD5_Update, c.MD5_Final, data);
}
QByteArray sha1(const QByteArray& data) {
  const auto& c = libcrypto::functions();
  return digest<SHA_CTX, SHA_DIGEST_LENGTH>(c.SHA1_Init, c.SHA1_Update, c.SHA1_Final, data);
}
QByteArray sha256(const QByteArray& data) {
  const auto& c = libcrypto::functions();
  return digest<SHA256_CTX, SHA256_DIGEST_LENGTH>(c.SHA256_Init, c.SHA256_Update, c.SHA256_Final, data);
}

QString md5Hex(const QByteArray& data) { return QString::fromLatin1(md5(data).toHex()); }
QString sha1Hex(const QByteArray& data) { return QString::fromLatin1(sha1(data).toHex()); }

QString base64Encode(const QByteArray& data) { return QString::fromLatin1(data.toBase64()); }

bool base64Decode(const QString& text, QByteArray* out) {
  const QByteArray in = text.toLatin1();
  // The length must be a multiple of 4, so text with its padding left off fails.
  if (text.size() % 4 != 0 || in.size() != text.size()) return false;
  auto r = QByteArray::fromBase64Encoding(in, QByteArray::AbortOnBase64DecodingErrors);
  // A character outside the Base64 alphabet ends decoding with failure here.
  if (!r) return false;
  // Only canonical text: encoding the bytes again must give the same text.
  if (r.decoded.toBase64() != in) return false;
  *out = r.decoded;
  // Reached only by canonical text: "QR==" also decodes to "A" but encodes back as "QQ==", so it
  // is refused above. Empty text gets here with empty bytes. On any false return *out is left
  // untouched.
  return true;
}

}  // namespace lumo
