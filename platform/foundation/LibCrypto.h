#pragma once
// OpenSSL's libcrypto, loaded on first use rather than with the program: the
// launch needs none of it, and loading it (a few thousand symbols bound at
// once) costs the first frame several milliseconds and 1.5 MB. The functions
// are the ones the program calls, with OpenSSL's own signatures; a program
// whose libcrypto cannot be loaded stops with a message, as it would have
// when the library was linked in.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

namespace lumo::libcrypto {

struct Functions {
  // Digests: libcrypto's MD5 and SHA routines (deprecated in OpenSSL 3 but
  // kept by it), which unlike EVP need no provider to be loaded and indexed.
  decltype(&::MD5_Init) MD5_Init;
  decltype(&::MD5_Update) MD5_Update;
  decltype(&::MD5_Final) MD5_Final;
  decltype(&::SHA1_Init) SHA1_Init;
  decltype(&::SHA1_Update) SHA1_Update;
  decltype(&::SHA1_Final) SHA1_Final;
  decltype(&::SHA256_Init) SHA256_Init;
  decltype(&::SHA256_Update) SHA256_Update;
  decltype(&::SHA256_Final) SHA256_Final;
  // Ciphers.
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
  decltype(&::EVP_aes_256_cbc) EVP_aes_256_cbc;
  decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex;
  decltype(&::EVP_CipherUpdate) EVP_CipherUpdate;
  decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex;
};

// Loads the library on the first call (from any thread).
const Functions& functions();

}  // namespace lumo::libcrypto
