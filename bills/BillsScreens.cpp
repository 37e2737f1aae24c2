#include "bills/BillsScreens.h"

#include "bills/QZBillXQViewController.h"
#include "bills/QZElsePayViewController.h"
#include "bills/QZNewMybillViewController.h"
#include "bills/QZOnlinebackViewController.h"
#include "bills/QZRecordbankViewController.h"
#include "bills/QZZjbankCardViewController.h"
#include "core/ScreenFactory.h"

void registerBillsScreens() {
  screens::registerFactory(QStringLiteral("QZNewMybillViewController"), [] { return new QZNewMybillViewController; });
  screens::registerFactory(QStringLiteral("QZBillXQViewController"), [] { return new QZBillXQViewController; });
  screens::registerFactory(QStringLiteral("QZZjbankCardViewController"), [] { return new QZZjbankCardViewController; });
  screens::registerFactory(QStringLiteral("QZElsePayViewController"), [] { return new QZElsePayViewController; });
  screens::registerFactory(QStringLiteral("QZOnlinebackViewController"), [] { return new QZOnlinebackViewController; });
  screens::registerFactory(QStringLiteral("QZRecordbankViewController"), [] { return new QZRecordbankViewController; });
}
