// Tour scenes: the online repayment (QZOnlinebackViewController) and the
// withholding booking (QZRecordbankViewController).
#include "bills/QZBillXQViewController.h"
#include "bills/QZOnlinebackViewController.h"
#include "bills/QZRecordbankViewController.h"
#include "bills/RepaySheets.h"
#include "core/ScreenFactory.h"
#include "loans/PickerPanels.h"
#include "loans/TradePasswordSheet.h"
#include "platform/PaymentKit.h"
#include "platform/TableView.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

void login(tour::Stage& st) {
  const QString id = st.server().userIdOf(QStringLiteral("13800138000"));
  st.setStore({{"isLogin", "1"}, {"username", "13800138000"}, {"userId", id}, {"buyable", "1"}});
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = id;
}

// The bill details of C1 with the screen the given action opens on top.
template <typename T>
T* openFromDetails(tour::Stage& st, const std::function<void(QZBillXQViewController*)>& act) {
  auto* details = new QZBillXQViewController;
  details->contract_id = QStringLiteral("2025030100123");
  details->dic = *JsonValue::parse(R"({"prepay_flag":1})");
  auto* nav = st.showInStack(screens::create(QStringLiteral("QZNewMybillViewController")));
  nav->pushViewController(details, false);
  st.waitForRequests(QStringLiteral("MePlanBillV1"));
  st.settle();
  act(details);
  st.waitForRequests(QStringLiteral("RepaymentInto"));
  st.settle();
  st.advance(400);
  return dynamic_cast<T*>(nav->topViewController());
}

const tour::Scene online(QStringLiteral("QZOnlinebackViewController"), {}, [](tour::Stage& st) {
  login(st);
  auto* vc = openFromDetails<QZOnlinebackViewController>(st, [&st](QZBillXQViewController* d) {
    st.tap(d->Tbtn);
    st.tap(d->firstbtnButton);
  });
  if (!vc) return;
  st.shot(QStringLiteral("settlement"));
  st.tap(vc->GHbtn);
  st.waitForRequests(QStringLiteral("MeBankCardInfo"));
  st.settle();
  st.advance(300);
  st.shot(QStringLiteral("card-sheet"));
  vc->cardSheet->tabelView->tapRow({0, 0});
  st.advance(300);
  st.shot(QStringLiteral("card-chosen"));
  vc->dian();
  st.shot(QStringLiteral("fee-sheet"));
  vc->blcakBtn();
  st.tap(vc->surebtn);
  st.advance(300);
  st.keys(QStringLiteral("123"));
  st.shot(QStringLiteral("password-dots"));
  st.keys(QStringLiteral("999"));
  st.waitForRequests(QStringLiteral("Repayment"));
  st.settle();
  st.shot(QStringLiteral("wrong-password"));
  st.tap(findButton(vc->myAlertView, QStringLiteral("重试")));
  paymentkit::queueOutcome(paymentkit::Outcome::failed());
  st.keys(QStringLiteral("123456"));
  st.waitForRequests(QStringLiteral("Repayment"), 2);
  st.waitUntil([vc] { return vc->sheet->tickLayer() != nullptr; });
  st.advance(500);
  st.shot(QStringLiteral("tick"));
  st.advance(200);
  st.advance(300);
  st.waitForRequests(QStringLiteral("CallBack"));
  st.settle();
  st.shot(QStringLiteral("payment-failed"));
  paymentkit::clearOutcomes();
});

const tour::Scene booking(QStringLiteral("QZRecordbankViewController"), {}, [](tour::Stage& st) {
  login(st);
  auto* vc = openFromDetails<QZRecordbankViewController>(st, [&st](QZBillXQViewController* d) {
    st.tap(d->Tbtn);
    st.tap(d->sencondbtn);
  });
  if (!vc) return;
  st.shot(QStringLiteral("booking"));
  vc->selectime();
  st.shot(QStringLiteral("date-picker"));
  vc->quxiao();
  vc->dianBtn_();
  st.shot(QStringLiteral("fee-sheet"));
  vc->blcakBtn();
  st.tap(vc->GHbtn);
  st.waitForRequests(QStringLiteral("MeBankCardInfo"));
  st.settle();
  st.advance(300);
  st.shot(QStringLiteral("card-sheet"));
  vc->cardSheet->tabelView->tapRow({0, 0});
  st.advance(300);
  st.tap(vc->surebtn);
  st.shot(QStringLiteral("default-card-notice"));

  // View mode: the booked withholding of C3.
  auto* view = new QZRecordbankViewController;
  view->isAready = true;
  view->mdic = *JsonValue::parse(
      R"({"book_date":"2025-07-10","book_amount":6123.45,"book_bank_name":"中国建设银行","book_bank_card_4":"0138"})");
  auto* nav = st.showInStack(screens::create(QStringLiteral("QZBillXQViewController")));
  nav->pushViewController(view, false);
  st.settle();
  st.shot(QStringLiteral("view-mode"));
});

}  // namespace
