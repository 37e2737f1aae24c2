#include "account/AccountScreens.h"

#include "account/QZMineViewController.h"

void registerAccountScreens() {
  screens::registerFactory(QStringLiteral("QZMineViewController"), [] { return new QZMineViewController; });
}
