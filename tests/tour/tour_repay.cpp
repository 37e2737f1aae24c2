// Tour scenes: the online repayment (QZOnlinebackViewController) and the
// withholding booking (QZRecordbankViewController).
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/repayment/RepaySheets.h"
#include "bills/statements/QZBillXQViewController.h"
#include "components/DatePickerPanel.h"
#include "components/TradePasswordSheet.h"
#include "core/ScreenFactory.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// The user id is fetched once and used both in the store and in the shared config, so the two
// agree.
void login(tour::Stage& st) {
  const QString id = st.server().userIdOf(QString(sandbox::kZhangMobile));
  // buyable is stored as "1" next to the login keys.
  st.setStore({{"isLogin", "1"}, {"username", sandbox::kZhangMobile}, {"userId", id}, {"buyable", "1"}});
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = id;
}

// The bill details of C1 with the screen the given action opens on top.
template <typename T>
T* openFromDetails(tour::Stage& st, const std::function<void(QZBillXQViewController*)>& act) {
  // Builds the bill details for the contract with prepay_flag 1, under a QZNewMybillViewController
  // root, and waits for its plan request before the action runs.
  auto* details = new QZBillXQViewController;
  details->contract_id = QStringLiteral("2025030100123");
  details->dic = *JsonValue::parse(R"({"prepay_flag":1})");
  auto* nav = st.showInStack(screens::create(QStringLiteral("QZNewMybillViewController")));
  nav->pushViewController(details, false);
  st.waitForRequests(QStringLiteral("MePlanBillV1"));
  st.settle();
  // The action taps the details' buttons. RepaymentInto is then awaited, on the assumption that
  // the action opens a repayment screen.
  act(details);
  st.waitForRequests(QStringLiteral("RepaymentInto"));
  st.settle();
  st.advance(400);
  // Null if the screen on top is not a T. Every caller returns early in that case.
  return dynamic_cast<T*>(nav->topViewController());
}

// Through Tbtn and then firstbtnButton. The flow covers settlement, card choice, the fee sheet, a
// wrong password, a retry and a failed kit outcome.
const tour::Scene online(QStringLiteral("QZOnlinebackViewController"), {}, [](tour::Stage& st) {
  login(st);
  auto* vc = openFromDetails<QZOnlinebackViewController>(st, [&st](QZBillXQViewController* d) {
    st.tap(d->Tbtn);
    st.tap(d->firstbtnButton);
  });
  if (!vc) return;
  st.shot(QStringLiteral("settlement"));
  // GHbtn opens the card sheet, and it is shot after MeBankCardInfo and a short advance.
  st.tap(vc->GHbtn);
  st.waitForRequests(QStringLiteral("MeBankCardInfo"));
  st.settle();
  st.advance(300);
  st.shot(QStringLiteral("card-sheet"));
  vc->cardSheet->tabelView->tapRow({0, 0});
  st.advance(300);
  st.shot(QStringLiteral("card-chosen"));
  // dian shows the fee sheet for its shot, and blcakBtn closes it before surebtn opens the
  // password entry.
  vc->dian();
  st.shot(QStringLiteral("fee-sheet"));
  vc->blcakBtn();
  st.tap(vc->surebtn);
  st.advance(300);
  // Three keys alone leave a partial entry for the dots shot. The Repayment request is awaited
  // only after the next three.
  st.keys(QStringLiteral("123"));
  st.shot(QStringLiteral("password-dots"));
  st.keys(QStringLiteral("999"));
  st.waitForRequests(QStringLiteral("Repayment"));
  st.settle();
  st.shot(QStringLiteral("wrong-password"));
  // The retry button is found by its title. The failed outcome is queued before the real password
  // is keyed, so the kit reports failure.
  st.tap(findButton(vc->myAlertView, QStringLiteral("重试")));
  paymentkit::queueOutcome(paymentkit::Outcome::failed());
  st.keys(QString(sandbox::kTradePassword));
  // The count of 2 waits for the second Repayment request, the one after the retry.
  st.waitForRequests(QStringLiteral("Repayment"), 2);
  st.waitUntil([vc] { return vc->sheet->tickLayer() != nullptr; });
  // The 500, 200 and 300 advances split the wait after the tick appears, so the tick shot falls
  // inside that run.
  st.advance(500);
  st.shot(QStringLiteral("tick"));
  st.advance(200);
  st.advance(300);
  st.waitForRequests(QStringLiteral("CallBack"));
  st.settle();
  st.shot(QStringLiteral("payment-failed"));
  // Clears the outcomes at the end, so none queued here is left for another scene.
  paymentkit::clearOutcomes();
});

// Through Tbtn and then sencondbtn. The flow covers the booking form, its date picker, the fee
// sheet, the card sheet and the notice after confirming.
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
  // quxiao closes the date picker before dianBtn_ opens the fee sheet.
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
  // The sure tap after a card is chosen gives the default-card notice shot.
  st.tap(vc->surebtn);
  st.shot(QStringLiteral("default-card-notice"));

  // View mode: the booked withholding of C3.
  auto* view = new QZRecordbankViewController;
  // A second, new screen in view mode. isAready and mdic are set before the push, on a
  // QZBillXQViewController root.
  view->isAready = true;
  view->mdic = *JsonValue::parse(
      R"({"book_date":"2025-07-10","book_amount":6123.45,"book_bank_name":"中国建设银行","book_bank_card_4":"0138"})");
  auto* nav = st.showInStack(screens::create(QStringLiteral("QZBillXQViewController")));
  nav->pushViewController(view, false);
  st.settle();
  st.shot(QStringLiteral("view-mode"));
});

// Seven-digit amounts and a long bank name at the narrowest screen.
constexpr const char* kLongEntry =
    R"({"pay_on":true,"repay_date":"2025-07-10","amount":"1234567.89","sur_balance":"9876543.21",)"
    R"("prepay_fee":"123456.78","residue_fee":"1234567.89","overdue_amount":"7654321.09",)"
    R"("bank_name":"中国邮政储蓄银行","card_no_4":"1357","card_no":"6221880000001357"})";
// Two cards: the first has a long bank name and card_default "0", the second has "1". Row {0, 0}
// picks the long one.
constexpr const char* kLongCards =
    R"({"result":0,"items":[{"id":"302","bank_name":"中国邮政储蓄银行股份有限公司北京分行",)"
    R"("card_no":"6221880000002468","card_no_4":"2468","card_default":"0"},)"
    R"({"id":"303","bank_name":"上海浦东发展银行","card_no":"6225210000003579","card_no_4":"3579","card_default":"1"}]})";

// Built directly rather than through openFromDetails. IntoDic comes from kLongEntry, so no
// RepaymentInto request is involved.
const tour::Scene onlineLong(QStringLiteral("QZOnlinebackViewController"), {QStringLiteral("320x480@2")},
                             [](tour::Stage& st) {
                               login(st);
                               auto* nav = st.showInStack(screens::create(QStringLiteral("QZBillXQViewController")));
                               auto* vc = new QZOnlinebackViewController;
                               vc->listType = 1;
                               vc->isAllrepay = true;
                               vc->contract_id = QStringLiteral("2025030100123");
                               vc->IntoDic = *JsonValue::parse(kLongEntry);
                               nav->pushViewController(vc, false);
                               st.settle();
                               st.shot(QStringLiteral("long-amounts"));
                               vc->dian();
                               st.shot(QStringLiteral("long-fee-sheet"));
                               vc->blcakBtn();
                               // The canned answer is set before GHbtn is tapped, so the card
                               // request receives kLongCards.
                               st.server().answerJson(QStringLiteral("MeBankCardInfo"), kLongCards);
                               st.tap(vc->GHbtn);
                               st.waitForRequests(QStringLiteral("MeBankCardInfo"));
                               st.settle();
                               st.advance(300);
                               st.shot(QStringLiteral("long-card-sheet"));
                               vc->cardSheet->tabelView->tapRow({0, 0});
                               st.advance(300);
                               st.shot(QStringLiteral("long-card-chosen"));
                             });

// The booking screen on the same long entry, shot with and without its fee sheet.
const tour::Scene bookingLong(QStringLiteral("QZRecordbankViewController"), {QStringLiteral("320x480@2")},
                              [](tour::Stage& st) {
                                login(st);
                                auto* nav = st.showInStack(screens::create(QStringLiteral("QZBillXQViewController")));
                                auto* vc = new QZRecordbankViewController;
                                vc->contract_id = QStringLiteral("2025030100123");
                                vc->IntoDic = *JsonValue::parse(kLongEntry);
                                nav->pushViewController(vc, false);
                                st.settle();
                                st.shot(QStringLiteral("long-amounts"));
                                vc->dianBtn_();
                                st.shot(QStringLiteral("long-fee-sheet"));
                              });

}  // namespace

namespace {

// Chosen instalments paid in the kit, whose notice is answered by a gateway's
// error page: the kit cannot tell whether the payment went through, and the
// screen says it is processing instead of failed.
const tour::Scene onlineProcessing(QStringLiteral("QZOnlinebackViewController"),
                                   {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                                     // Opened through repayBtn. The password is keyed with no
                                     // outcome queued, and the kit screen must be presented or the
                                     // scene stops.
                                     login(st);
                                     auto* vc = openFromDetails<QZOnlinebackViewController>(
                                         st, [&st](QZBillXQViewController* d) { st.tap(d->repayBtn); });
                                     if (!vc) return;
                                     st.tap(vc->surebtn);
                                     st.advance(300);
                                     st.keys(QString(sandbox::kTradePassword));
                                     st.waitForRequests(QStringLiteral("Repayment"));
                                     st.waitUntil([vc] { return vc->sheet->tickLayer() != nullptr; });
                                     st.advance(700);
                                     st.advance(300);
                                     auto* kit = StandInPaymentController::presented();
                                     if (!kit) return;
                                     // The non-JSON answer for kitpay is set before the pay button
                                     // is tapped, so the notice gets it.
                                     st.server().answerNonJson(QStringLiteral("kitpay"), 1);
                                     st.tap(kit->payButton());
                                     // The processing shot waits for the CallBack request and a
                                     // settle.
                                     st.waitForRequests(QStringLiteral("CallBack"));
                                     st.settle();
                                     st.shot(QStringLiteral("payment-processing"));
                                   });

}  // namespace
