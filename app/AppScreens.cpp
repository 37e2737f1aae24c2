#include "app/AppScreens.h"

#include "account/AccountScreens.h"
#include "bills/BillsScreens.h"
#include "bills/CardScreens.h"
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
