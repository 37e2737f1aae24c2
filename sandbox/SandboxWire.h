#pragma once
// Wire formats the sandbox reads: form bodies, multipart bodies and the
// request signature. Kept apart from the client's code on purpose: the sandbox
// checks the client's signature with its own computation.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sandbox {

using FieldList = QList<QPair<QString, QString>>;

// application/x-www-form-urlencoded, UTF-8: fields in body order, repeats kept;
// "+" is a space, %XX a byte.
FieldList decodeForm(const QByteArray& body);

struct MultipartPart {
  QString name;
  QString fileName;  // empty for a text field
  bool isFile = false;
  QByteArray contentType;
  QByteArray data;
};

// multipart/form-data: the parts in body order. An empty list when the content
// type names no boundary or the body does not hold one part.
QList<MultipartPart> decodeMultipart(const QByteArray& contentType, const QByteArray& body);

// Name order of the signature: ASCII letters folded to lower case, ties broken
// by the plain comparison.
bool signNameLess(const QString& a, const QString& b);

// The signature text: every field but "sign" (a repeated name once, with its
// last value), names in signNameLess order, each written as name then value.
QString signatureText(const FieldList& fields);

// Lower-case hexadecimal MD5 of the UTF-8 bytes of the text.
QString md5HexUtf8(const QString& text);

// The last value of a name, or a null string when the name is absent.
QString lastValue(const FieldList& fields, const QString& name);

// True when the fields hold a "sign" whose (last) value equals the MD5 of the
// signature text.
bool signChecks(const FieldList& fields);

}  // namespace sandbox
