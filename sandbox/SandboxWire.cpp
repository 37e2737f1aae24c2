/*
 * Decodes the client's request bodies and checks their signatures. decodeForm splits a URL-encoded
 * form into name/value pairs in body order, keeping repeats. decodeMultipart cuts a multipart body
 * at the boundary named in its Content-Type and reads each part's name, file flag, file name, type
 * and data. signChecks takes the last `sign` field and compares it with the MD5 hex of
 * signatureText, which joins every other name with its last value in signNameLess order.
 */
#include "sandbox/SandboxWire.h"

#include <openssl/evp.h>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace sandbox {

namespace {

QString decodeComponent(QByteArray part) {
  // '+' becomes a space before percent-decoding, so an encoded "%2B" still comes out as a plus.
  part.replace('+', ' ');
  const QString s = QString::fromUtf8(QByteArray::fromPercentEncoding(part));
  return s.isNull() ? QString::fromUtf8("", 0) : s;  // present but empty is not null
}

// The value of a parameter (name="value" or name=value) in a header line.
QByteArray headerParameter(const QByteArray& line, const QByteArray& name) {
  // Anchoring at the start or after ';' keeps a search for "name" from matching inside "filename".
  // Group 1 takes a quoted value, which may hold ';' or spaces; group 2 takes an unquoted one up
  // to ';' or whitespace.
  const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(?:\"([^\"]*)\"|([^;\\s]*))")
                                  .arg(QRegularExpression::escape(QString::fromLatin1(name))),
                              QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(QString::fromUtf8(line));
  if (!m.hasMatch()) return {};
  // Checking group 1's start tells an empty quoted value apart from an unquoted match.
  return (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).toUtf8();
}

}  // namespace

FieldList decodeForm(const QByteArray& body) {
  FieldList out;
  if (body.isEmpty()) return out;
  for (const QByteArray& pair : body.split('&')) {
    // Empty pairs, from "&&" or a trailing '&', are skipped.
    if (pair.isEmpty()) continue;
    const int eq = pair.indexOf('=');
    // "a&b=" gives ("a", null) and ("b", ""), a null value and an empty one.
    if (eq < 0)
      out.append({decodeComponent(pair), QString()});
    else
      out.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
  }
  return out;
}

QList<MultipartPart> decodeMultipart(const QByteArray& contentType, const QByteArray& body) {
  QList<MultipartPart> parts;
  const QByteArray boundary = headerParameter(contentType, "boundary");
  if (boundary.isEmpty()) return parts;
  const QByteArray delimiter = "--" + boundary;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    // A "--" after the delimiter marks the closing delimiter.
    if (body.mid(pos, 2) == "--") break;  // closing delimiter
    if (body.mid(pos, 2) == "\r\n") pos += 2;
    // A part ends at the CRLF before the next delimiter, so that CRLF is not in its data. A last
    // part with no delimiter after it is dropped.
    const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
    if (next < 0) break;
    const QByteArray raw = body.mid(pos, next - pos);
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd >= 0) {
      MultipartPart part;
      for (const QByteArray& line : raw.left(headerEnd).split('\n')) {
        const QByteArray l = line.trimmed();
        const int colon = l.indexOf(':');
        if (colon < 0) continue;
        const QByteArray key = l.left(colon).trimmed().toLower();
        const QByteArray value = l.mid(colon + 1).trimmed();
        if (key == "content-disposition") {
          part.name = QString::fromUtf8(headerParameter(value, "name"));
          // A filename parameter counts even when it is empty, which headerParameter cannot tell
          // from absent.
          part.isFile =
              QRegularExpression(QStringLiteral("(?:^|;)\\s*filename\\s*="), QRegularExpression::CaseInsensitiveOption)
                  .match(QString::fromUtf8(value))
                  .hasMatch();
          part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
        } else if (key == "content-type") {
          part.contentType = value;
        }
      }
      part.data = raw.mid(headerEnd + 4);
      parts.append(part);
    }
    // next + 2 is where the next delimiter starts, for the loop to step over.
    pos = next + 2;
  }
  return parts;
}

// The client's order: case-insensitive in the full Unicode sense (so "éa"
// comes before "Éz"), then plainly.
bool signNameLess(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

QString signatureText(const FieldList& fields) {
  // Repeated names keep their last value.
  QMap<QString, QString> last;
  for (const auto& f : fields)
    if (f.first != QLatin1String("sign")) last.insert(f.first, f.second);
  QStringList names = last.keys();
  std::sort(names.begin(), names.end(), signNameLess);
  QString text;
  // Fields b=2, a=1, a=3 give "a3b2".
  for (const QString& name : names) text += name + last.value(name);
  return text;
}

QString md5HexUtf8(const QString& text) {
  const QByteArray data = text.toUtf8();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.constData(), size_t(data.size()), digest, &len, EVP_md5(), nullptr) != 1) return {};
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(len)).toHex());
}

QString lastValue(const FieldList& fields, const QString& name) {
  for (qsizetype i = fields.size() - 1; i >= 0; --i)
    if (fields.at(i).first == name) return fields.at(i).second;
  return {};
}

bool signChecks(const FieldList& fields) {
  const QString sign = lastValue(fields, QStringLiteral("sign"));
  if (sign.isEmpty()) return false;
  return sign == md5HexUtf8(signatureText(fields));
}

}  // namespace sandbox
