#include "loans/LoanScreens.h"

#include "loans/QZZaqorderViewController.h"

void registerLoanScreens() {
  screens::registerFactory(QStringLiteral("QZHomepageViewController"),
                           [] { return new NamedScreen(QStringLiteral("QZHomepageViewController"), QStringLiteral("首页")); });
  screens::registerFactory(QStringLiteral("QZZaqorderViewController"), [] { return new QZZaqorderViewController; });
}
