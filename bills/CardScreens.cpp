/*
 * Registers the bank-card list and the no-card page with the screen factory under their class
 * names, creating a new screen on each call.
 */
#include "bills/CardScreens.h"

#include "bills/QZMybankcardViewController.h"
#include "bills/QZNoCarViewController.h"
#include "core/ScreenFactory.h"

void registerCardScreens() {
  screens::registerFactory(QStringLiteral("QZMybankcardViewController"), [] { return new QZMybankcardViewController; });
  screens::registerFactory(QStringLiteral("QZNoCarViewController"), [] { return new QZNoCarViewController; });
}
