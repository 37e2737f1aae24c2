#include "loans/home/LoanScreens.h"

#include "loans/home/QZHomepageViewController.h"
#include "loans/booking/QZZaqorderViewController.h"

void registerLoanScreens() {
  screens::registerFactory(QStringLiteral("QZHomepageViewController"), [] { return new QZHomepageViewController; });
  screens::registerFactory(QStringLiteral("QZZaqorderViewController"), [] { return new QZZaqorderViewController; });
}
