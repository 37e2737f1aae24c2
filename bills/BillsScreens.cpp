#include "bills/BillsScreens.h"

#include "core/ScreenFactory.h"

void registerBillsScreens() {
}
