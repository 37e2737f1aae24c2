#pragma once
// A logged-in customer of the sandbox and my applications on a stack.
#include "loans/QZMyapplyViewController.h"
#include "tests/common/ScreenTest.h"

class ApplicationsTest : public ScreenTest {
 protected:
  // Logs in the sandbox customer (by id) in the session and the store.
  void loginAs(const QString& mobile) {
    GloablConfig::shared()->isLogin = true;
    GloablConfig::shared()->userId = server().userIdOf(mobile);
    setStore({{"username", mobile}, {"userId", GloablConfig::shared()->userId}, {"isLogin", "1"}});
  }
  QZMyapplyViewController* openList(const QString& mobile = QStringLiteral("13800138000")) {
    loginAs(mobile);
    list = new QZMyapplyViewController;
    nav = showInStack(new BaseViewController);
    nav->pushViewController(list, false);
    EXPECT_TRUE(settled(list));
    return list;
  }
  // Waits until every request of a screen has ended (answered or failed).
  bool settled(BaseViewController* vc) {
    return waitUntil([vc] {
      for (const auto& r : vc->arrayRequest)
        if (r && r->isStarted() && !r->isFinished() && !r->isCancelled()) return false;
      return true;
    });
  }
  QStringList orderIds() const {
    QStringList ids;
    for (const auto& r : list->fakeData) ids << r["order_id"].toText();
    return ids;
  }
  lumo::NavigationController* nav = nullptr;
  QZMyapplyViewController* list = nullptr;
};
