// The response envelope on any answer body: no crash, no undefined behaviour,
// and a success is only ever an object whose `result` reads 0.
#include "core/MyRequest.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = fuzz::bytes(data, size);
  const auto env = Envelope::read(input, QStringLiteral("/api/Fuzz/interface"));
  if (!env) return 0;
  if (!env->body.isObject()) __builtin_trap();
  if (env->ok() && env->body["result"].isPresent() && env->body["result"].toInteger() != 0) __builtin_trap();
  (void)env->message.size();
  return 0;
}
