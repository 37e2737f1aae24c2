// Tour scenes of my bank cards and the no-card page.
#include "bills/cards/QZMybankcardViewController.h"
#include "bills/cards/QZNoCarViewController.h"
#include "core/ScreenFactory.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Bank cards of the kZhangId customer, logged in through config only. Shots wait until Tarr is
// filled and, after row 1's button is clicked, until BankArr is filled; the second half is skipped
// if row 1 has no cell.
const tour::Scene cards(QStringLiteral("QZMybankcardViewController"), {}, [](tour::Stage& st) {
  st.config().isLogin = true;
  st.config().userId = QString::number(sandbox::kZhangId);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("我的账户")));
  auto* vc = new QZMybankcardViewController;
  nav->pushViewController(vc, false);
  st.waitUntil([&] { return !vc->Tarr.isEmpty(); });
  st.settle();  // the banks' icons
  st.shot(QStringLiteral("sections"));
  if (TableViewCell* cell = vc->tableView->cellForRow({0, 1})) {
    vc->click(cell->button(1006));
    st.waitUntil([&] { return !vc->BankArr.isEmpty(); });
    st.settle();
    st.advance(300);
    vc->XtableView->tapRow({0, 2});
    st.shot(QStringLiteral("change-panel"));
  }
});

// The answer is set before the push, so the screen's first MeBankCardInfo request gets this single
// card.
const tour::Scene oneSection(QStringLiteral("QZMybankcardViewController"), {}, [](tour::Stage& st) {
  st.config().isLogin = true;
  st.config().userId = QString::number(sandbox::kWangId);
  // One card that no contract is debited from: the list has its second
  // section only.
  const QString icon = st.server().baseUrl() + QStringLiteral("/pages/bank_CCB.png");
  // card_icon is built on the sandbox server's base URL and filled in as %1, so the icon loads
  // from the sandbox.
  st.server().answerJson("MeBankCardInfo",
                         QStringLiteral(R"({"result":0,"card_holder":"王芳","idcard_no_mask":"110101********1023",)"
                                        R"("items":[{"id":"3301","bank_id":"3301","bank_name":"中国建设银行",)"
                                        R"("bank_code":"CCB","card_no":"6217000010001234562","card_no_4":"4562",)"
                                        R"("card_icon":"%1","card_default":"1"}]})")
                             .arg(icon)
                             .toUtf8(),
                         1);
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("我的账户")));
  auto* vc = new QZMybankcardViewController;
  nav->pushViewController(vc, false);
  st.waitUntil([&] { return !vc->Tarr.isEmpty(); });
  st.settle();
  st.shot(QStringLiteral("one-section"));
});

// No login is set up; go is called with goButton directly, and the "notice" shot shows what it
// brings up.
const tour::Scene noCard(QStringLiteral("QZNoCarViewController"), {}, [](tour::Stage& st) {
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("我的账户")));
  auto* vc = new QZNoCarViewController;
  nav->pushViewController(vc, false);
  st.shot(QStringLiteral("page"));
  vc->go(vc->goButton);
  st.shot(QStringLiteral("notice"));
});

}  // namespace
