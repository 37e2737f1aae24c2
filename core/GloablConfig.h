#pragma once
// The session object: what the running program knows about the device and the
// logged-in customer. One process-wide instance, created at launch before any
// screen; it owns the config store and carries the validators, `md5` and the
// two-second text toast.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/ConfigStore.h"
#include "platform/foundation/Json.h"

class QWidget;

class GloablConfig : public QObject {
  Q_OBJECT
 public:
  GloablConfig();

  // The process-wide instance (created on first use when the launch has not
  // made it yet).
  static GloablConfig* shared();
  // Takes the instance; the one it replaces is deleted.
  static void setShared(GloablConfig* config);
  // Drops the instance (tests start a new "process").
  static void resetShared();

  bool isLogin = false;
  QString userId;
  lumo::JsonValue user;
  lumo::JsonValue zaqch_limit;
  int msg_person = 0;
  int msg_notice = 0;
  QString userGesturepw;
  QString appVersion;
  QString systemVersion;
  QString modelName;

  QVariantMap getConfigDic() const;
  void saveConfigDic(const QVariantMap& dic) const;
  // `user` = the record; `userId` = the text form of its `id`.
  void storeUserData(const lumo::JsonValue& record);
  QString AESCryptcode(const QString& text) const;
  std::optional<QString> AESDCryptcode(const QString& base64) const;
  ConfigStore store() const;

  bool fitToMobileNumberWithString(const QString& text) const;
  bool fitToChineseIDWith15String(const QString& text) const;
  bool fitToChineseIDWith18String(const QString& text) const;
  bool fitToBankCard(const QString& text) const;

  // Lower-case hex MD5 of the UTF-8 bytes; nothing (a null text) for nothing.
  static QString md5(const QString& text);
  // The two-second text toast over a view.
  static void simpleAlert_withView(const QString& text, QWidget* view);
};
