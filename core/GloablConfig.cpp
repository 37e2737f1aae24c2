#include "core/GloablConfig.h"

#include "core/Validators.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/views/AlertView.h"

namespace {
GloablConfig*& instance() {
  static GloablConfig* c = nullptr;
  return c;
}
}  // namespace

GloablConfig::GloablConfig() {
  appVersion = lumo::device::bundleVersion();
  systemVersion = lumo::device::systemVersion();
  modelName = lumo::device::modelName();
  // Copies that saves ended by a kill before their rename left in the places
  // the program saves to (the store, the avatar, the kept answers and
  // pictures, ...): each holds a whole file, a customer's photo or pages.
  lumo::paths::removeLeftoverSaves();
  userId = store().getConfigDic().value(QStringLiteral("userId")).toString();
}

GloablConfig* GloablConfig::shared() {
  if (!instance()) instance() = new GloablConfig;
  return instance();
}

void GloablConfig::setShared(GloablConfig* config) {
  // The instance it replaces belongs to nobody else.
  if (instance() != config) delete instance();
  instance() = config;
}

void GloablConfig::resetShared() {
  delete instance();
  instance() = nullptr;
}

ConfigStore GloablConfig::store() const { return ConfigStore::standard(); }
QVariantMap GloablConfig::getConfigDic() const { return store().getConfigDic(); }
void GloablConfig::saveConfigDic(const QVariantMap& dic) const { store().saveConfigDic(dic); }

void GloablConfig::storeUserData(const lumo::JsonValue& record) {
  user = record;
  userId = record["id"].toText();
}

QString GloablConfig::AESCryptcode(const QString& text) const { return store().AESCryptcode(text); }
std::optional<QString> GloablConfig::AESDCryptcode(const QString& base64) const {
  return store().AESDCryptcode(base64);
}

bool GloablConfig::fitToMobileNumberWithString(const QString& t) const {
  return validators::fitToMobileNumberWithString(t);
}
bool GloablConfig::fitToChineseIDWith15String(const QString& t) const {
  return validators::fitToChineseIDWith15String(t);
}
bool GloablConfig::fitToChineseIDWith18String(const QString& t) const {
  return validators::fitToChineseIDWith18String(t);
}
bool GloablConfig::fitToBankCard(const QString& t) const { return validators::fitToBankCard(t); }

QString GloablConfig::md5(const QString& text) {
  if (text.isNull()) return QString();
  return lumo::md5Hex(text.toUtf8());
}

void GloablConfig::simpleAlert_withView(const QString& text, QWidget* view) {
  lumo::TextHud::show(view, text, 10, 2.0);
}
