#pragma once
// Message digests on OpenSSL's libcrypto (loaded with the first digest), and
// Base64.
#include <QByteArray>
#include <QString>

namespace lumo {

QByteArray md5(const QByteArray& data);
QByteArray sha1(const QByteArray& data);
QByteArray sha256(const QByteArray& data);

// Lower-case hexadecimal forms.
QString md5Hex(const QByteArray& data);
QString sha1Hex(const QByteArray& data);

// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
QString base64Encode(const QByteArray& data);
// Strict decoding: nothing for text that is not canonical standard Base64.
bool base64Decode(const QString& text, QByteArray* out);

}  // namespace lumo
