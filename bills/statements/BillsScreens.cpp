/*
 * Registers each bills screen's constructor with the screen factory under its class name. It also
 * fills the typed bills-list route with a constructor of the new bills list. Every factory and the
 * route make a fresh screen on each call.
 */
#include "bills/statements/BillsScreens.h"

#include "bills/repayment/QZElsePayViewController.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/statements/QZAllretrundetailsViewController.h"
#include "bills/statements/QZBillXQViewController.h"
#include "bills/statements/QZMybillViewController.h"
#include "bills/statements/QZNewMybillViewController.h"
#include "bills/statements/QZOverfuseViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"

void registerBillsScreens() {
  // The route ignores its argument and always opens QZNewMybillViewController.
  routes::fill<routes::BillsList>([](const routes::BillsList&) { return new QZNewMybillViewController; });
  screens::registerFactory(QStringLiteral("QZNewMybillViewController"), [] { return new QZNewMybillViewController; });
  // Each key is the class name written as a string literal, so renaming a class does not change
  // its key.
  screens::registerFactory(QStringLiteral("QZBillXQViewController"), [] { return new QZBillXQViewController; });
  screens::registerFactory(QStringLiteral("QZElsePayViewController"), [] { return new QZElsePayViewController; });
  screens::registerFactory(QStringLiteral("QZOnlinebackViewController"), [] { return new QZOnlinebackViewController; });
  screens::registerFactory(QStringLiteral("QZRecordbankViewController"), [] { return new QZRecordbankViewController; });
  // The older bills screens; nothing in the program opens the first.
  screens::registerFactory(QStringLiteral("QZMybillViewController"), [] { return new QZMybillViewController; });
  screens::registerFactory(QStringLiteral("QZOverfuseViewController"), [] { return new QZOverfuseViewController; });
  screens::registerFactory(QStringLiteral("QZAllretrundetailsViewController"),
                           [] { return new QZAllretrundetailsViewController; });
}
