/*
 * Finishes a login in two steps. storeLogin copies the reply's user record into the session and
 * the config dictionary and reports whether the device check is needed. completeLogin marks the
 * session logged in and picks the next screen, depending on whether the stored gesture belongs to
 * this number. Both read-modify-write the whole dictionary, so keys they do not touch persist.
 */
#include "account/login/LoginCompletion.h"

#include "account/gesture/QZGesturePWViewController.h"
#include "account/settings/Logout.h"
#include "core/AppDelegate.h"
#include "core/BaseViewController.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "platform/views/Screen.h"

using lumo::JsonValue;

namespace login {

namespace {
void putIfPresent(QVariantMap& dic, const char* key, const JsonValue& value) {
  // An absent field leaves any previous stored value in place; only headimage is removed when
  // absent.
  if (value.isPresent()) dic.insert(QString::fromLatin1(key), value.toText());
}
}  // namespace

bool storeLogin(const JsonValue& user, const QString& phone) {
  GloablConfig* config = GloablConfig::shared();
  config->storeUserData(user);

  QVariantMap dic = config->getConfigDic();
  // Only the exact text "1" asks for the device check.
  const bool deviceCheck = user["devable"].toText() == QLatin1String("1");
  // The comparison uses the stored username before it is overwritten a few lines below.
  if (dic.value(QStringLiteral("username")).toString() != phone) {
    // Another customer: the previous one's pages must not show.
    logout::forgetCustomerPages();
  }
  putIfPresent(dic, "userId", user["id"]);
  putIfPresent(dic, "realname", user["realname"]);
  dic.insert(QStringLiteral("username"), phone);
  putIfPresent(dic, "buyable", user["buyable"]);
  if (user["headimage"].isPresent())
    dic.insert(QStringLiteral("headimage"), user["headimage"].toText());
  else
    dic.remove(QStringLiteral("headimage"));
  // With the device check pending, the store stays logged out until the check completes.
  dic.insert(QStringLiteral("isLogin"), deviceCheck ? QStringLiteral("0") : QStringLiteral("1"));
  config->saveConfigDic(dic);

  if (user["credit_limit"].isPresent()) config->zaqch_limit = user["credit_limit"];
  return deviceCheck;
}

void pushGestureSetup(const QString& phone, lumo::NavigationController* nav) {
  auto* gesture = new QZGesturePWViewController;
  gesture->isset = true;
  gesture->pw = QString();
  gesture->userMobileNumber = phone;
  // With no stack the screen is scheduled for deletion, since nothing else owns it.
  if (nav)
    nav->pushViewController(gesture, true);
  else
    gesture->deleteLater();
}

void completeLogin(const QString& phone, bool fromGesture, lumo::NavigationController* nav, bool markStoreLoggedIn) {
  GloablConfig* config = GloablConfig::shared();
  config->isLogin = true;
  QVariantMap dic = config->getConfigDic();
  if (markStoreLoggedIn) dic.insert(QStringLiteral("isLogin"), QStringLiteral("1"));
  // A match means the gesture record, whether a pattern or a skip, was made for this number.
  if (dic.value(QStringLiteral("GESTUREPHONE")).toString() == phone) {
    const QVariant pattern = dic.value(QStringLiteral("GESTUREPWD"));
    // A key that exists but holds a null value counts as no pattern.
    const bool hasPattern = dic.contains(QStringLiteral("GESTUREPWD")) && !pattern.isNull();
    dic.insert(QStringLiteral("isGesture"), hasPattern ? QStringLiteral("1") : QStringLiteral("0"));
    config->saveConfigDic(dic);
    // With fromGesture the set-up is pushed even when a pattern is already stored.
    if (fromGesture)
      pushGestureSetup(phone, nav);
    else if (AppDelegate* d = AppDelegate::shared())
      d->returnToTabBar();
    HintView::show(QStringLiteral("登录成功"), QStringLiteral("pop_r01"), {});
    return;
  }
  dic.insert(QStringLiteral("isGesture"), QStringLiteral("0"));
  config->saveConfigDic(dic);
  pushGestureSetup(phone, nav);
}

}  // namespace login
