/*
 * Registers the home-page and store-booking screens with the name factory under their class names.
 */
#include "loans/LoanScreens.h"

#include "loans/QZHomepageViewController.h"
#include "loans/QZZaqorderViewController.h"

void registerLoanScreens() {
  screens::registerFactory(QStringLiteral("QZHomepageViewController"), [] { return new QZHomepageViewController; });
  screens::registerFactory(QStringLiteral("QZZaqorderViewController"), [] { return new QZZaqorderViewController; });
}
