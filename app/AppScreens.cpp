#include "app/AppScreens.h"

#include "account/AccountScreens.h"
#include "bills/cards/CardScreens.h"
#include "bills/statements/BillsScreens.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "loans/applications/ApplicationScreens.h"
#include "loans/home/LoanScreens.h"
#include "loans/messages/MessageScreens.h"
#include "loans/products/ProductScreens.h"

// Registers every feature's screens with the screen factory, one feature after another, and then
// registers the shared web-page screen under its type name.
void registerAppScreens() {
  registerAccountScreens();
  registerLoanScreens();
  registerApplicationScreens();
  registerBillsScreens();
  registerProductScreens();
  registerMessageScreens();
  registerCardScreens();
  // The one screen of core/: every feature opens it by type.
  screens::registerFactory(QStringLiteral("QZWebViewController"), [] { return new QZWebViewController; });
}
