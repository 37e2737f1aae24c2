/*
 * Binds the listed libcrypto functions by name into one table, built once on first use: load()
 * opens the library and resolves each symbol, stopping the program on any failure, and functions()
 * hands the table out.
 */
#include "platform/foundation/LibCrypto.h"

#include <openssl/opensslv.h>

#include <QLibrary>
#include <QtGlobal>

namespace lumo::libcrypto {

namespace {
Functions load() {
  // The library of the major version the program was built against
  // (libcrypto.so.3), kept loaded for the rest of the run.
  QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
  if (!library.load()) qFatal("libcrypto cannot be loaded: %s", qPrintable(library.errorString()));
  Functions f{};
  // Casts the untyped symbol to the exact pointer type of the member it fills.
  auto resolve = [&library](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(library.resolve(name));
    if (!pointer) qFatal("libcrypto has no %s", name);
  };
#define LUMO_RESOLVE(name) resolve(f.name, #name)
  LUMO_RESOLVE(MD5_Init);
  LUMO_RESOLVE(MD5_Update);
  LUMO_RESOLVE(MD5_Final);
  LUMO_RESOLVE(SHA1_Init);
  LUMO_RESOLVE(SHA1_Update);
  LUMO_RESOLVE(SHA1_Final);
  LUMO_RESOLVE(SHA256_Init);
  LUMO_RESOLVE(SHA256_Update);
  LUMO_RESOLVE(SHA256_Final);
  LUMO_RESOLVE(EVP_CIPHER_CTX_new);
  LUMO_RESOLVE(EVP_CIPHER_CTX_free);
  LUMO_RESOLVE(EVP_aes_256_cbc);
  LUMO_RESOLVE(EVP_CipherInit_ex);
  LUMO_RESOLVE(EVP_CipherUpdate);
  LUMO_RESOLVE(EVP_CipherFinal_ex);
#undef LUMO_RESOLVE
  return f;
}
}  // namespace

const Functions& functions() {
  // A function-local static is initialised once even when several threads make the first call
  // together, so the library loads a single time.
  static const Functions f = load();
  return f;
}

}  // namespace lumo::libcrypto
