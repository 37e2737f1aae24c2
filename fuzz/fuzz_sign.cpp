// The signature text: the client's and the sandbox's computations agree on
// any fields (names and values of any text), so a request the client signs is
// one the server side checks.
#include "core/MyRequest.h"
#include "fuzz/FuzzInput.h"
#include "sandbox/SandboxWire.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto fields = fuzz::fields(fuzz::bytes(data, size));
  QMap<QString, QString> signedFields;  // the client's record: the last value of a name wins
  for (const auto& f : fields)
    if (f.first != QLatin1String("sign")) signedFields.insert(f.first, f.second);
  const QString client = MyRequest::signText(signedFields);
  const QString server = sandbox::signatureText(fields);
  if (client != server) __builtin_trap();
  // Signed as the client sends it, the sandbox's check accepts it.
  sandbox::FieldList sent = fields;
  sent.append({QStringLiteral("sign"), sandbox::md5HexUtf8(client)});
  if (!sandbox::signChecks(sent)) __builtin_trap();
  return 0;
}
