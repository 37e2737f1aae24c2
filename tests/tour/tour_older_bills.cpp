// Tour scenes: the older bills screen, the overdue list and the plan detail.
#include "bills/statements/QZAllretrundetailsViewController.h"
#include "bills/statements/QZMybillViewController.h"
#include "bills/statements/QZOverfuseViewController.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Sets the login flags directly on the shared config, without a store, using the server's user id
// for the Zhang sandbox customer.
void logIn(tour::Stage& st) {
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = st.server().userIdOf(QString(sandbox::kZhangMobile));
}

const tour::Scene month(QStringLiteral("QZMybillViewController"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  logIn(st);
  auto* vc = new QZMybillViewController;
  st.showInStack(vc);
  st.waitForRequests(QStringLiteral("MeContractBill"));
  // Waiting for the request alone is not enough. The scene also holds until Qzdic is present, so
  // the month is drawn with its data.
  st.waitUntil([&] { return vc->Qzdic.isPresent(); });
  st.shot(QStringLiteral("month"));
  // isall ticks every bill. allreturn starts the strip moving, and the two 100 advances catch it
  // mid-slide and then settled on the contracts.
  vc->isall();
  st.shot(QStringLiteral("all-ticked"));
  vc->allreturn();
  st.advance(100);
  st.shot(QStringLiteral("strip-sliding"));
  st.advance(100);
  st.shot(QStringLiteral("contracts"));
});

// The overdue list has no entry of its own here. It is reached from the month page by tapping row
// {0, 0} once Qzdic is present.
const tour::Scene overdue(QStringLiteral("QZOverfuseViewController"), {QStringLiteral("320x568@2")},
                          [](tour::Stage& st) {
                            logIn(st);
                            auto* vc = new QZMybillViewController;
                            st.showInStack(vc);
                            st.waitUntil([&] { return vc->Qzdic.isPresent(); });
                            vc->tableView->tapRow({0, 0});
                            st.shot(QStringLiteral("list"));
                          });

const tour::Scene plan(QStringLiteral("QZAllretrundetailsViewController"), {QStringLiteral("320x568@2")},
                       [](tour::Stage& st) {
                         logIn(st);
                         auto* vc = new QZAllretrundetailsViewController;
                         // The contract id and the repaying flag are set before showInStack, so
                         // they are in place when the screen loads.
                         vc->contract_id = QStringLiteral("2025030100123");
                         vc->isrepaying = true;
                         st.showInStack(vc);
                         // Holds until dataArr has rows, so the plan shot is not taken empty.
                         st.waitUntil([&] { return !vc->dataArr.empty(); });
                         st.shot(QStringLiteral("plan"));
                         // btn opens the choice panel shown in the next shot.
                         vc->btn();
                         st.shot(QStringLiteral("choice-panel"));
                       });

}  // namespace
