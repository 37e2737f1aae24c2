#include "account/AccountScreens.h"

#include "account/QZGesturePWViewController.h"
#include "account/QZMineViewController.h"

void registerAccountScreens() {
  screens::registerFactory(QStringLiteral("QZMineViewController"), [] { return new QZMineViewController; });
  screens::registerFactory(QStringLiteral("QZGesturePWViewController"), [] { return new QZGesturePWViewController; });
}
