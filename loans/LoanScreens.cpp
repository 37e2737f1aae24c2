#include "loans/LoanScreens.h"

void registerLoanScreens() {
  screens::registerFactory(QStringLiteral("QZHomepageViewController"), [] { return new QZHomepageViewController; });
  screens::registerFactory(QStringLiteral("QZZaqorderViewController"), [] { return new QZZaqorderViewController; });
}
