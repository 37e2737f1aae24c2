#include "account/AccountScreens.h"

#include "account/QZGesturePWViewController.h"
#include "account/QZMineViewController.h"
#include "account/QZPasswordViewController.h"
#include "account/QZRegiserViewController.h"
#include "account/QZRestpasswordViewController.h"

void registerAccountScreens() {
  screens::registerFactory(QStringLiteral("QZMineViewController"), [] { return new QZMineViewController; });
  screens::registerFactory(QStringLiteral("QZGesturePWViewController"), [] { return new QZGesturePWViewController; });
  screens::registerFactory(QStringLiteral("QZRegiserViewController"), [] { return new QZRegiserViewController; });
  screens::registerFactory(QStringLiteral("QZPasswordViewController"), [] { return new QZPasswordViewController; });
  screens::registerFactory(QStringLiteral("QZRestpasswordViewController"),
                           [] { return new QZRestpasswordViewController; });
}
