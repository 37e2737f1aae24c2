#include "app/AppScreens.h"

#include "account/AccountScreens.h"
#include "bills/cards/CardScreens.h"
#include "bills/statements/BillsScreens.h"
#include "loans/applications/ApplicationScreens.h"
#include "loans/home/LoanScreens.h"
#include "loans/messages/MessageScreens.h"
#include "loans/products/ProductScreens.h"

void registerAppScreens() {
  registerAccountScreens();
  registerLoanScreens();
  registerApplicationScreens();
  registerBillsScreens();
  registerProductScreens();
  registerMessageScreens();
  registerCardScreens();
}
