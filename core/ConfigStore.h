#pragma once
// The config store: a small key-value file that keeps the login and the
// gesture settings across launches. The file is an XML property list whose
// root dictionary holds "configDic", a dictionary from key to the Base64 text
// of the enciphered value text. The cipher texts are built from the store
// identifier and the device model, so a file written for one model (or one
// identifier) cannot be read with another and is then emptied.
//
// Values never reach the log.
#include <QString>
#include <QVariantMap>
#include <optional>

class ConfigStore {
 public:
  ConfigStore(const QString& filePath, const QString& storeId, const QString& modelName);

  // Documents/AppConfig.plist under the home, with the settings' store id and
  // device model.
  static ConfigStore standard();

  QString filePath() const { return m_path; }
  QString storeId() const { return m_storeId; }
  QString modelName() const { return m_model; }

  // The deciphered texts (QString values), read anew at every call. A missing
  // or unreadable file, or a root without "configDic", is replaced on disk by
  // an empty store; one value that cannot be deciphered empties the whole store.
  QVariantMap getConfigDic() const;

  // Enciphers every value and rewrites the whole file atomically (owner
  // read/write only). Booleans are written as "1"/"0", numbers as their decimal
  // text; null or invalid values are left out. A failed write only logs.
  void saveConfigDic(const QVariantMap& dic) const;

  // The store cipher on one value text.
  QString AESCryptcode(const QString& text) const;
  std::optional<QString> AESDCryptcode(const QString& base64) const;

  // IV text: the first 15 characters of sha1hex(model).
  static QString cipherIVText(const QString& modelName);
  // Password text: the first 15 of sha1hex(storeId + model), then the first 15
  // of sha1hex(model + storeId).
  static QString cipherPasswordText(const QString& storeId, const QString& modelName);

  // How a value is written as text before it is enciphered.
  static QString valueText(const QVariant& value);

 private:
  QString m_path;
  QString m_storeId;
  QString m_model;
};
