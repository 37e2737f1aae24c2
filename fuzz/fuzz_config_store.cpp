// The config store reader on any file, and the value decipher on any text:
// no crash, no undefined behaviour; an unreadable file reads as an empty
// store; what is saved reads back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/AESCrypt.h"
#include "core/ConfigStore.h"
#include "fuzz/FuzzInput.h"

namespace {
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ensureApplication();
  folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/lumo-fuzz-XXXXXX"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = fuzz::bytes(data, size);
  const QString path = folder->filePath(QStringLiteral("AppConfig.plist"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(input);
  }
  const ConfigStore store(path, QStringLiteral("906723312"), QStringLiteral("iPhone8,1"));
  const QVariantMap dic = store.getConfigDic();
  // Whatever was read is written and read back unchanged.
  store.saveConfigDic(dic);
  if (store.getConfigDic() != dic) __builtin_trap();

  // The input as a cipher text, with the store's password and IV and with a
  // password and IV taken from the input itself.
  const QString text = QString::fromUtf8(input);
  (void)store.AESDCryptcode(text);
  const QList<QString> t = fuzz::texts(input);
  if (t.size() >= 3) {
    (void)AESCrypt::dncrypt_password_initializationVector(t[0], t[1], t[2]);
    (void)AESCrypt::decrypt_password(t[0], t[1]);
    const QString sealed = AESCrypt::encrypt_password_initializationVector(t[0], t[1], t[2]);
    const auto opened = AESCrypt::dncrypt_password_initializationVector(sealed, t[1], t[2]);
    if (!opened || *opened != t[0]) __builtin_trap();
  }
  return 0;
}
