/*
 * Registers the card screens by class name and fills the BankCards route, which picks its screen
 * from the route's bound flag.
 */
#include "bills/cards/CardScreens.h"

#include "bills/cards/QZMybankcardViewController.h"
#include "bills/cards/QZNoCarViewController.h"
#include "bills/cards/QZZjbankCardViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"

void registerCardScreens() {
  routes::fill<routes::BankCards>([](const routes::BankCards& to) -> BaseViewController* {
    // A route with bound true opens the card list; a route with bound false opens the no-card
    // page.
    if (to.bound) return new QZMybankcardViewController;
    return new QZNoCarViewController;
  });
  screens::registerFactory(QStringLiteral("QZMybankcardViewController"), [] { return new QZMybankcardViewController; });
  screens::registerFactory(QStringLiteral("QZNoCarViewController"), [] { return new QZNoCarViewController; });
  screens::registerFactory(QStringLiteral("QZZjbankCardViewController"), [] { return new QZZjbankCardViewController; });
}
