// The client's form and multipart encoders against the sandbox's readers:
// every field the client sends arrives as it was given, and the readers take
// any bytes without a crash.
#include "fuzz/FuzzInput.h"
#include "platform/network/HttpClient.h"
#include "sandbox/SandboxWire.h"

namespace {

// Field names of the protocol are ASCII words; values are anything.
QString asName(const QString& s) {
  QString out;
  for (QChar c : s)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_') out += c;
  return out.isEmpty() ? QStringLiteral("f") : out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = fuzz::bytes(data, size);
  // The readers on the raw input.
  (void)sandbox::decodeForm(input);
  const qsizetype cut = input.indexOf('\n');
  if (cut >= 0) (void)sandbox::decodeMultipart(input.left(cut), input.mid(cut + 1));

  // Form round trip: names and values as given, order and repeats kept.
  const auto fields = fuzz::fields(input);
  const sandbox::FieldList back = sandbox::decodeForm(lumo::FormRequest::encodeForm(fields));
  if (back.size() != fields.size()) __builtin_trap();
  for (qsizetype i = 0; i < back.size(); ++i)
    if (back[i].first != fields[i].first || back[i].second != fields[i].second) __builtin_trap();

  // Multipart round trip: text fields, then the file part with any bytes.
  lumo::FormRequest request(QUrl(QStringLiteral("http://127.0.0.1/file/upload/headimage")));
  for (const auto& f : fields) request.addField(asName(f.first), f.second);
  request.setFile(QStringLiteral("ID_A"), input, QStringLiteral("ID_A.jpg"), QStringLiteral("image/jpeg"));
  const auto parts = sandbox::decodeMultipart(request.contentType().toUtf8(), request.body());
  if (parts.size() != fields.size() + 1) __builtin_trap();
  for (qsizetype i = 0; i < fields.size(); ++i)
    if (parts[i].isFile || parts[i].name != asName(fields[i].first) || parts[i].data != fields[i].second.toUtf8())
      __builtin_trap();
  const auto& file = parts.last();
  if (!file.isFile || file.name != QLatin1String("ID_A") || file.data != input) __builtin_trap();
  return 0;
}
