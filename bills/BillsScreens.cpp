/*
 * Registers the bills screens with the screen factory under their class names and fills the
 * BillsList route. Each factory lambda builds a new screen with its default constructor on every
 * call, so a caller gets a distinct object for every creation. The route always opens the newer
 * bills list.
 */
#include "bills/BillsScreens.h"

#include "bills/QZAllretrundetailsViewController.h"
#include "bills/QZBillXQViewController.h"
#include "bills/QZMybillViewController.h"
#include "bills/QZElsePayViewController.h"
#include "bills/QZNewMybillViewController.h"
#include "bills/QZOnlinebackViewController.h"
#include "bills/QZRecordbankViewController.h"
#include "bills/QZOverfuseViewController.h"
#include "bills/QZZjbankCardViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"

void registerBillsScreens() {
  // The route's own fields are ignored, so every BillsList route yields a new
  // QZNewMybillViewController.
  routes::fill<routes::BillsList>([](const routes::BillsList&) { return new QZNewMybillViewController; });
  screens::registerFactory(QStringLiteral("QZNewMybillViewController"), [] { return new QZNewMybillViewController; });
  screens::registerFactory(QStringLiteral("QZBillXQViewController"), [] { return new QZBillXQViewController; });
  screens::registerFactory(QStringLiteral("QZZjbankCardViewController"), [] { return new QZZjbankCardViewController; });
  screens::registerFactory(QStringLiteral("QZElsePayViewController"), [] { return new QZElsePayViewController; });
  screens::registerFactory(QStringLiteral("QZOnlinebackViewController"), [] { return new QZOnlinebackViewController; });
  screens::registerFactory(QStringLiteral("QZRecordbankViewController"), [] { return new QZRecordbankViewController; });
  // The older bills screens; nothing in the program opens the first.
  screens::registerFactory(QStringLiteral("QZMybillViewController"), [] { return new QZMybillViewController; });
  screens::registerFactory(QStringLiteral("QZOverfuseViewController"), [] { return new QZOverfuseViewController; });
  screens::registerFactory(QStringLiteral("QZAllretrundetailsViewController"),
                           [] { return new QZAllretrundetailsViewController; });
}
