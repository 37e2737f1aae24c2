#pragma once
// Fixture of the bills screens: the customer 13800138000 logged in, a stack
// with a named screen below the screen under test.
#include "bills/BillsViews.h"
#include "core/ScreenFactory.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

class BillsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    login();
  }
  void login(const QString& mobile = QString(sandbox::kZhangMobile)) {
    const QString id = server().userIdOf(mobile);
    setStore({{"isLogin", "1"}, {"username", mobile}, {"userId", id}, {"buyable", "1"}});
    GloablConfig::shared()->isLogin = true;
    GloablConfig::shared()->userId = id;
  }
  // Shows `vc` pushed over a named screen; answers it.
  template <typename T>
  T* open(T* vc, const QString& below = QStringLiteral("QZMineViewController")) {
    nav = showInStack(stackScreen(below));
    nav->pushViewController(vc, false);
    return vc;
  }
  // The names of a recorded request's fields before the common fields.
  static QStringList ownFieldNames(const sandbox::Recorded& r) {
    QStringList names;
    for (const auto& f : r.fields) {
      if (f.first == QLatin1String("c")) break;
      names << f.first;
    }
    return names;
  }
  lumo::TableViewCell* cell(lumo::TableView* t, int row) {
    t->scrollToRow({0, row}, lumo::TableView::ScrollPosition::Middle);
    return t->cellForRow({0, row});
  }
  lumo::NavigationController* nav = nullptr;
};
