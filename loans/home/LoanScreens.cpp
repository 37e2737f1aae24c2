/*
 * Registers the home page and the booking screen under their class names, so other code can create
 * either by name.
 */
#include "loans/home/LoanScreens.h"

#include "loans/booking/QZZaqorderViewController.h"
#include "loans/home/QZHomepageViewController.h"

void registerLoanScreens() {
  screens::registerFactory(QStringLiteral("QZHomepageViewController"), [] { return new QZHomepageViewController; });
  screens::registerFactory(QStringLiteral("QZZaqorderViewController"), [] { return new QZZaqorderViewController; });
}
