#include "account/AccountScreens.h"

#include "account/QZGesturePWViewController.h"
#include "account/QZMineViewController.h"
#include "account/QZPasswordViewController.h"

void registerAccountScreens() {
  screens::registerFactory(QStringLiteral("QZMineViewController"), [] { return new QZMineViewController; });
  screens::registerFactory(QStringLiteral("QZGesturePWViewController"), [] { return new QZGesturePWViewController; });
  screens::registerFactory(QStringLiteral("QZPasswordViewController"), [] { return new QZPasswordViewController; });
}
