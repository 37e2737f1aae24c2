#include "app/AppScreens.h"

#include "account/AccountScreens.h"
#include "bills/BillsScreens.h"
#include "bills/CardScreens.h"
#include "loans/ApplicationScreens.h"
#include "loans/LoanScreens.h"
#include "loans/MessageScreens.h"
#include "loans/ProductScreens.h"

void registerAppScreens() {
  registerAccountScreens();
  registerLoanScreens();
  registerApplicationScreens();
  registerBillsScreens();
  registerProductScreens();
  registerMessageScreens();
  registerCardScreens();
}
