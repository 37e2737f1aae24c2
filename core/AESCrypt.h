#pragma once
// Text cipher: AES-256 in CBC mode with PKCS#7 padding. The key is the SHA-256
// digest of the password text's UTF-8 bytes; the IV is the IV text's UTF-8
// bytes, filled with zero bytes (or cut) to the 16-byte block. Cipher text
// travels as standard Base64.
#include <QString>
#include <optional>

class AESCrypt {
 public:
  AESCrypt() = delete;

  // The UTF-8 bytes of `text`, enciphered, as Base64.
  static QString encrypt_password_initializationVector(const QString& text, const QString& password, const QString& iv);
  // The reverse; nothing when the input is not Base64, the padding does not
  // check out, or the deciphered bytes are not UTF-8 text.
  static std::optional<QString> dncrypt_password_initializationVector(const QString& base64, const QString& password,
                                                                      const QString& iv);

  // The same with an all-zero IV.
  static QString encrypt_password(const QString& text, const QString& password);
  static std::optional<QString> decrypt_password(const QString& base64, const QString& password);

  // Lower-case hexadecimal SHA-1 (40 digits) of the text's UTF-8 bytes.
  static QString getSha1String(const QString& text);
};
