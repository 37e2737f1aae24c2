#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

namespace lumo {

namespace {
QByteArray digest(const EVP_MD* md, const QByteArray& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.constData(), static_cast<size_t>(data.size()), out, &len, md, nullptr);
  return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(len));
}

// The algorithm looked up in the providers once. EVP_md5() and the like are
// looked up again by every EVP_Digest call, and md5 signs every request.
const EVP_MD* fetchedOnce(const char* name, const EVP_MD* fallback) {
  const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  return md ? md : fallback;
}
}  // namespace

QByteArray md5(const QByteArray& data) {
  static const EVP_MD* const md = fetchedOnce("MD5", EVP_md5());
  return digest(md, data);
}
QByteArray sha1(const QByteArray& data) {
  static const EVP_MD* const md = fetchedOnce("SHA1", EVP_sha1());
  return digest(md, data);
}
QByteArray sha256(const QByteArray& data) {
  static const EVP_MD* const md = fetchedOnce("SHA256", EVP_sha256());
  return digest(md, data);
}

QString md5Hex(const QByteArray& data) { return QString::fromLatin1(md5(data).toHex()); }
QString sha1Hex(const QByteArray& data) { return QString::fromLatin1(sha1(data).toHex()); }

QString base64Encode(const QByteArray& data) { return QString::fromLatin1(data.toBase64()); }

bool base64Decode(const QString& text, QByteArray* out) {
  const QByteArray in = text.toLatin1();
  if (text.size() % 4 != 0 || in.size() != text.size()) return false;
  auto r = QByteArray::fromBase64Encoding(in, QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return false;
  // Only canonical text: encoding the bytes again must give the same text.
  if (r.decoded.toBase64() != in) return false;
  *out = r.decoded;
  return true;
}

}  // namespace lumo
