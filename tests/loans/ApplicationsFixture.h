#pragma once
// A logged-in customer of the sandbox and my applications on a stack.
#include "core/AppDelegate.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

class ApplicationsTest : public ScreenTest {
 protected:
  QZMyapplyViewController* openList(const QString& mobile = QString(sandbox::kZhangMobile)) {
    loginAs(mobile);
    list = new QZMyapplyViewController;
    nav = showInStack(new BaseViewController);
    nav->pushViewController(list, false);
    EXPECT_TRUE(settled(list));
    return list;
  }
  // As the booking pushes it: on the booking tab, with the tab bar showing,
  // at a screen profile.
  QZMyapplyViewController* openListOnBookingTab(const char* profile) {
    useScreen(profile);
    loginAs(QString(sandbox::kZhangMobile));
    delegate().inittabar();
    delegate().tabbar->tapItem(1);
    nav = qobject_cast<lumo::NavigationController*>(delegate().tabbar->selectedViewController());
    if (!nav) return nullptr;
    list = new QZMyapplyViewController;
    nav->pushViewController(list, false);
    EXPECT_TRUE(settled(list));
    return list;
  }
  QStringList orderIds() const {
    QStringList ids;
    for (const auto& r : list->fakeData) ids << r["order_id"].toText();
    return ids;
  }
  lumo::NavigationController* nav = nullptr;
  QZMyapplyViewController* list = nullptr;
};
