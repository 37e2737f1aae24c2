/*
 * Helpers shared by the detail screens: the product context, taken from the flags and the selected
 * tab, and the bar with a back icon.
 */
#include "loans/applications/ApplicationDetail.h"

#include "core/AppDelegate.h"

ApplicationDetail::Product ApplicationDetail::productContext() const {
  const AppDelegate* app = AppDelegate::shared();
  // Without an app delegate or tab bar, only the flags decide.
  const bool bookingTab = app && app->tabbar && app->tabbar->selectedIndex() == 1;
  if (isPOS || bookingTab) return Product::ELoan;
  if (isCAR) return Product::DrivingSchool;
  return Product::CashLoan;
}

void ApplicationDetail::buildBar(const QString& title) {
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(title, QStringLiteral("Back---Icon"), QStringLiteral("Back---Icon"));
}
