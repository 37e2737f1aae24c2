/*
 * Reads and writes the config property list through libplist, enciphering each value with AES
 * whose password and IV texts come from SHA-1 hex of the store id and device model. Each call
 * reads the file anew and keeps no cached state. getConfigDic parses the root, makes sure
 * "configDic" is a dictionary and deciphers every string in it. saveConfigDic rebuilds "configDic"
 * from the map and writes the root back, leaving the root's other entries in place.
 */
#include "core/ConfigStore.h"

#include <plist/plist.h>

#include <QFile>
#include <QLocale>
#include <QtGlobal>
#include <cstdlib>
#include <memory>

#include "core/AESCrypt.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace {

constexpr const char* kConfigDic = "configDic";
constexpr char kStoreFileName[] = "AppConfig.plist";
const lumo::paths::SavePlace kStoreFile(lumo::paths::kDocumentsFolder, kStoreFileName);
// The password text is two 15-character halves (30 characters); the IV text is one half.
constexpr int kCipherTextLength = 15;

// Lets the unique_ptr free a parsed plist tree on every return path.
struct PlistFree {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// The root dictionary of the file, or nothing when there is no file or it is
// not a property list with a dictionary at its root.
Plist readRoot(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray data = file.readAll();
  if (data.isEmpty()) return nullptr;
  plist_t root = nullptr;
  plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
  // Ownership is taken before the type check, so a root that is not a dictionary is still freed
  // when nullptr is returned.
  Plist owned(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) return nullptr;
  return owned;
}

bool writeRoot(const QString& path, plist_t root) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  // A null buffer means serialization failed; nothing is written and the caller logs.
  if (!xml) return false;
  const QByteArray data(xml, static_cast<qsizetype>(length));
  plist_to_xml_free(xml);

  return lumo::paths::writeOwnerOnlyFile(path, data);
}

void writeOrLog(const QString& path, plist_t root) {
  if (!writeRoot(path, root)) lumo::systemLog(QStringLiteral("数据库保存失败"));
}

}  // namespace

ConfigStore::ConfigStore(const QString& filePath, const QString& storeId, const QString& modelName)
    : m_path(filePath), m_storeId(storeId), m_model(modelName) {}

ConfigStore ConfigStore::standard() {
  const auto& s = lumo::Settings::instance();
  lumo::paths::documents();
  return ConfigStore(kStoreFile.filePath(QLatin1String(kStoreFileName)), s.appStoreId(), s.deviceModel());
}

QString ConfigStore::cipherIVText(const QString& modelName) {
  return AESCrypt::getSha1String(modelName).left(kCipherTextLength);
}

QString ConfigStore::cipherPasswordText(const QString& storeId, const QString& modelName) {
  // With storeId "A" and model "M", the halves come from sha1("AM") and sha1("MA"), so the two
  // halves differ.
  return AESCrypt::getSha1String(storeId + modelName).left(kCipherTextLength) +
         AESCrypt::getSha1String(modelName + storeId).left(kCipherTextLength);
}

QString ConfigStore::AESCryptcode(const QString& text) const {
  return AESCrypt::encrypt_password_initializationVector(text, cipherPasswordText(m_storeId, m_model),
                                                         cipherIVText(m_model));
}

std::optional<QString> ConfigStore::AESDCryptcode(const QString& base64) const {
  return AESCrypt::dncrypt_password_initializationVector(base64, cipherPasswordText(m_storeId, m_model),
                                                         cipherIVText(m_model));
}

QString ConfigStore::valueText(const QVariant& value) {
  // true gives "1"; the double 0.1 gives "0.1" (shortest round-trip form); signed types go through
  // toLongLong (-5 gives "-5") and unsigned ones through toULongLong, so large unsigned values
  // keep their sign; other types use toString.
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float: return QString::number(value.toFloat(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char: return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: return QString::number(value.toULongLong());
    default: return value.toString();
  }
}

QVariantMap ConfigStore::getConfigDic() const {
  Plist root = readRoot(m_path);
  // No file, or not a property list with a dictionary root: start from an
  // empty root; it is written below together with its empty "configDic".
  if (!root) root.reset(plist_new_dict());
  plist_t dic = plist_dict_get_item(root.get(), kConfigDic);
  if (!dic || plist_get_node_type(dic) != PLIST_DICT) {
    // A dictionary root read from the file keeps its other entries; only "configDic" is set.
    plist_dict_set_item(root.get(), kConfigDic, plist_new_dict());
    writeOrLog(m_path, root.get());
    return {};
  }

  QVariantMap result;
  bool bad = false;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(dic, &it);
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(dic, it, &key, &item);
    // A null key ends the iteration; each key is allocated by libplist and freed once copied.
    if (!key) break;
    const QString name = QString::fromUtf8(key);
    std::free(key);
    std::optional<QString> text;
    // A non-string item, or a string that fails to decipher, leaves text empty.
    if (item && plist_get_node_type(item) == PLIST_STRING) {
      uint64_t length = 0;
      const char* s = plist_get_string_ptr(item, &length);
      if (s) text = AESDCryptcode(QString::fromUtf8(s, static_cast<qsizetype>(length)));
    }
    // The first bad value stops the loop; values already deciphered are discarded with it.
    if (!text) {
      bad = true;
      break;
    }
    result.insert(name, *text);
  }
  std::free(it);

  if (bad) {
    // The whole "configDic" is replaced by an empty one on disk, so the next read starts empty.
    plist_dict_set_item(root.get(), kConfigDic, plist_new_dict());
    writeOrLog(m_path, root.get());
    return {};
  }
  return result;
}

void ConfigStore::saveConfigDic(const QVariantMap& dic) const {
  Plist root = readRoot(m_path);
  if (!root) root.reset(plist_new_dict());
  // A fresh dictionary replaces the old "configDic", so keys missing from dic disappear from the
  // file.
  plist_t copy = plist_new_dict();
  for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
    const QVariant& value = it.value();
    // Null and invalid values are left out rather than written as empty text.
    if (!value.isValid() || value.isNull()) continue;
    const QByteArray cipher = AESCryptcode(valueText(value)).toUtf8();
    plist_dict_set_item(copy, it.key().toUtf8().constData(), plist_new_string(cipher.constData()));
  }
  // The root takes the new dictionary, and the root is freed by its Plist owner when the function
  // returns.
  plist_dict_set_item(root.get(), kConfigDic, copy);
  writeOrLog(m_path, root.get());
}
