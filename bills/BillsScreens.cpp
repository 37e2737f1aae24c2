#include "bills/BillsScreens.h"

#include "bills/QZBillXQViewController.h"
#include "bills/QZNewMybillViewController.h"
#include "core/ScreenFactory.h"

void registerBillsScreens() {
  screens::registerFactory(QStringLiteral("QZNewMybillViewController"), [] { return new QZNewMybillViewController; });
  screens::registerFactory(QStringLiteral("QZBillXQViewController"), [] { return new QZBillXQViewController; });
}
