#include "account/AccountScreens.h"

#include "account/QZAboutViewController.h"
#include "account/QZAlterloginpasswdViewController.h"
#include "account/QZAddressViewController.h"
#include "account/QZGesturePWViewController.h"
#include "account/QZPersonaldetailsViewController.h"
#include "account/QZPhonenumberViewController.h"
#include "account/QZTjadressViewController.h"
#include "account/QZTjphoneViewController.h"
#include "account/QZLoginViewController.h"
#include "account/QZMineViewController.h"
#include "account/QZPasswordViewController.h"
#include "account/QZRegiserViewController.h"
#include "account/QZRegisterAndloginViewController.h"
#include "account/QZResettradecodeViewController.h"
#include "account/QZRestLogpasswdViewController.h"
#include "account/QZRestpasswordViewController.h"
#include "account/QZSafesetViewController.h"
#include "account/QZSetViewController.h"
#include "account/VeryfyViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"

void registerAccountScreens() {
  routes::fill<routes::LoginEntry>([](const routes::LoginEntry&) {
    auto* entry = new QZRegisterAndloginViewController;
    entry->isGuesture = false;
    return entry;
  });
  routes::fill<routes::TradePasswordReset>(
      [](const routes::TradePasswordReset&) { return new QZRestpasswordViewController; });
  routes::fill<routes::TradePasswordSetting>([](const routes::TradePasswordSetting& to) {
    auto* set = new QZPasswordViewController;
    set->fromWhere = to.fromWhere;
    return set;
  });
  screens::registerFactory(QStringLiteral("QZMineViewController"), [] { return new QZMineViewController; });
  screens::registerFactory(QStringLiteral("QZGesturePWViewController"), [] { return new QZGesturePWViewController; });
  screens::registerFactory(QStringLiteral("QZRegiserViewController"), [] { return new QZRegiserViewController; });
  screens::registerFactory(QStringLiteral("QZPasswordViewController"), [] { return new QZPasswordViewController; });
  screens::registerFactory(QStringLiteral("QZRestpasswordViewController"),
                           [] { return new QZRestpasswordViewController; });
  screens::registerFactory(QStringLiteral("QZResettradecodeViewController"),
                           [] { return new QZResettradecodeViewController; });
  screens::registerFactory(QStringLiteral("QZRegisterAndloginViewController"),
                           [] { return new QZRegisterAndloginViewController; });
  screens::registerFactory(QStringLiteral("QZLoginViewController"), [] { return new QZLoginViewController; });
  screens::registerFactory(QStringLiteral("VeryfyViewController"), [] { return new VeryfyViewController; });
  screens::registerFactory(QStringLiteral("QZPersonaldetailsViewController"),
                           [] { return new QZPersonaldetailsViewController; });
  screens::registerFactory(QStringLiteral("QZTjphoneViewController"), [] { return new QZTjphoneViewController; });
  screens::registerFactory(QStringLiteral("QZTjadressViewController"), [] { return new QZTjadressViewController; });
  screens::registerFactory(QStringLiteral("QZPhonenumberViewController"),
                           [] { return new QZPhonenumberViewController; });
  screens::registerFactory(QStringLiteral("QZAddressViewController"), [] { return new QZAddressViewController; });
  screens::registerFactory(QStringLiteral("QZRestLogpasswdViewController"),
                           [] { return new QZRestLogpasswdViewController; });
  screens::registerFactory(QStringLiteral("QZAlterloginpasswdViewController"),
                           [] { return new QZAlterloginpasswdViewController; });
  screens::registerFactory(QStringLiteral("QZSetViewController"), [] { return new QZSetViewController; });
  screens::registerFactory(QStringLiteral("QZSafesetViewController"), [] { return new QZSafesetViewController; });
  screens::registerFactory(QStringLiteral("QZAboutViewController"), [] { return new QZAboutViewController; });
}
