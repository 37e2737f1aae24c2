/*
 * Registers the account screens in two ways: typed routes, whose builders read the route value and
 * preset fields on a fresh screen, and a name-keyed factory table whose entries each build a
 * default-constructed screen. Every builder and factory allocates a new instance per call and
 * hands it back unowned. Only the factory keys spell the class names, so a lookup by name must use
 * exactly these strings. The function has to run before any route or name is resolved.
 */
#include "account/AccountScreens.h"

#include "account/gesture/QZGesturePWViewController.h"
#include "account/login/QZLoginViewController.h"
#include "account/login/QZRegiserViewController.h"
#include "account/login/QZRegisterAndloginViewController.h"
#include "account/login/VeryfyViewController.h"
#include "account/passwords/QZAlterloginpasswdViewController.h"
#include "account/passwords/QZPasswordViewController.h"
#include "account/passwords/QZResettradecodeViewController.h"
#include "account/passwords/QZRestLogpasswdViewController.h"
#include "account/passwords/QZRestpasswordViewController.h"
#include "account/profile/QZAddressViewController.h"
#include "account/profile/QZMineViewController.h"
#include "account/profile/QZPersonaldetailsViewController.h"
#include "account/profile/QZPhonenumberViewController.h"
#include "account/profile/QZTjadressViewController.h"
#include "account/profile/QZTjphoneViewController.h"
#include "account/settings/QZAboutViewController.h"
#include "account/settings/QZSafesetViewController.h"
#include "account/settings/QZSetViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"

void registerAccountScreens() {
  // Builds a bare entry with isGuesture false, the same preset that login::showLoginEntry uses,
  // but leaves presenting it to the route's caller.
  routes::fill<routes::LoginEntry>([](const routes::LoginEntry&) {
    auto* entry = new QZRegisterAndloginViewController;
    entry->isGuesture = false;
    return entry;
  });
  // This route resolves to QZRestpasswordViewController, not QZResettradecodeViewController, which
  // is reachable only through its factory name.
  routes::fill<routes::TradePasswordReset>(
      [](const routes::TradePasswordReset&) { return new QZRestpasswordViewController; });
  // The only route that reads its argument: the route's fromWhere is copied onto the screen before
  // it is returned, so the caller's value is in place before the screen loads.
  routes::fill<routes::TradePasswordSetting>([](const routes::TradePasswordSetting& to) {
    auto* set = new QZPasswordViewController;
    set->fromWhere = to.fromWhere;
    return set;
  });
  // Each key is passed as a QStringLiteral equal to the class name, so a screen's name-based
  // lookup and its objectName (as set in EntryListScreens.cpp) can match.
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
